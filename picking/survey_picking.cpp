#include "picking/survey_picking.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace picking {
namespace {

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 == 1 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

// One trace of a side: u is the receiver's position along the direction of travel (so that
// times grow with u over the side's head waves, whichever way they run).
struct SideTrace {
  std::size_t Trace = 0;
  double Distance = 0.0;
  double U = 0.0;
};

struct Side {
  std::size_t Shot = 0;
  int Direction = 1;
  std::vector<SideTrace> Traces; // by distance
  // Picks beyond the crossover, by distance (indices into Traces): well-determined ones
  // (a neighbour's slowness), and every onset (the side's own line, which the median of
  // many weak onsets anchors better than a few clear ones).
  std::vector<std::size_t> Head;
  std::vector<std::size_t> Onsets;
};

// The repeated-median slope: each point's median slope to the others, then their median.
std::optional<double> RepeatedMedianSlope(const std::vector<double>& u,
                                          const std::vector<double>& t) {
  std::vector<double> medians;
  for (std::size_t i = 0; i < u.size(); ++i) {
    std::vector<double> slopes;
    for (std::size_t j = 0; j < u.size(); ++j)
      if (j != i && u[j] != u[i])
        slopes.push_back((t[j] - t[i]) / (u[j] - u[i]));
    if (!slopes.empty())
      medians.push_back(Median(std::move(slopes)));
  }
  if (medians.empty())
    return std::nullopt;
  return Median(std::move(medians));
}

std::vector<Side> SidesOf(const std::vector<ShotPicks>& shots, const SurveySettings& settings) {
  std::vector<Side> sides;
  for (std::size_t s = 0; s < shots.size(); ++s) {
    const ShotPicks& shot = shots[s];
    const std::size_t n = std::min(shot.Picks.size(), shot.Geometry.size());
    for (const int direction : {1, -1}) {
      Side side{s, direction, {}, {}, {}};
      for (std::size_t t = 0; t < n; ++t) {
        const TraceGeometry& g = shot.Geometry[t];
        if (!std::isfinite(g.Offset) || !std::isfinite(g.ReceiverX) ||
            std::fabs(g.Offset) <= settings.Reciprocity.PositionTolerance ||
            (g.Offset > 0) != (direction > 0))
          continue;
        side.Traces.push_back({t, std::fabs(g.Offset), direction * g.ReceiverX});
      }
      std::stable_sort(
          side.Traces.begin(), side.Traces.end(),
          [](const SideTrace& a, const SideTrace& b) { return a.Distance < b.Distance; });
      // The direct line from the nearest picks, whatever their quality: near traces are
      // clipped or ringing, and the picker reads them off its own direct line.
      std::vector<double> nearSlowness;
      for (const SideTrace& st : side.Traces) {
        const Pick& p = shot.Picks[st.Trace];
        if (p.Picked && std::isfinite(p.Time) && p.Time > 0.0)
          nearSlowness.push_back(p.Time / st.Distance);
        if (nearSlowness.size() == 4)
          break;
      }
      if (nearSlowness.empty())
        continue;
      const double direct = Median(nearSlowness);
      for (std::size_t k = 0; k < side.Traces.size(); ++k) {
        const Pick& p = shot.Picks[side.Traces[k].Trace];
        if (!p.Picked || !std::isfinite(p.Time) || p.Quality <= LineQuality ||
            p.Time >= direct * side.Traces[k].Distance - settings.TimeTolerance)
          continue;
        side.Onsets.push_back(k);
        if (p.Quality >= WeakPickQuality)
          side.Head.push_back(k);
      }
      if (!side.Onsets.empty())
        sides.push_back(std::move(side));
    }
  }
  return sides;
}

struct Sought {
  std::size_t Shot = 0;
  std::size_t Trace = 0;
  double Near = 0.0;     // the line's time
  bool MayPlace = false; // a neighbour's line spans the receiver
};

// The traces of a side from its trace start outwards to seek again, from the picks as they
// are; false when no line holds there.
bool SeekOnStretch(const Side& whole, std::size_t start, const std::vector<Side>& sides,
                   const std::vector<ShotPicks>& shots, const SurveySettings& settings,
                   std::vector<Sought>& out) {
  Side side = whole;
  std::erase_if(side.Onsets, [&](std::size_t k) { return k < start; });
  std::erase_if(side.Head, [&](std::size_t k) { return k < start; });
  if (side.Onsets.size() < settings.AnchorPicks)
    return false;
  const ShotPicks& shot = shots[side.Shot];
  const SideTrace& first = side.Traces[side.Onsets.front()];
  double lo = first.U, hi = first.U;
  for (std::size_t k = side.Onsets.front(); k < side.Traces.size(); ++k) {
    lo = std::min(lo, side.Traces[k].U);
    hi = std::max(hi, side.Traces[k].U);
  }
  const double fastest = 1.0 / settings.MaximumVelocity;
  const double slowest = 1.0 / settings.MinimumVelocity;
  // Each neighbour's slowness over the receivers beyond this side's crossover.
  struct Neighbour {
    double Slowness, Lo, Hi;
  };
  std::vector<Neighbour> neighbours;
  for (const Side& other : sides) {
    if (other.Shot == side.Shot || other.Direction != side.Direction)
      continue;
    std::vector<double> u, t;
    for (const std::size_t k : other.Head) {
      const SideTrace& st = other.Traces[k];
      if (st.U < lo - settings.Reciprocity.PositionTolerance ||
          st.U > hi + settings.Reciprocity.PositionTolerance)
        continue;
      u.push_back(st.U);
      t.push_back(shots[other.Shot].Picks[st.Trace].Time);
    }
    if (u.size() < settings.NeighbourPicks)
      continue;
    const std::optional<double> s = RepeatedMedianSlope(u, t);
    if (s && *s >= fastest && *s <= slowest)
      neighbours.push_back(
          {*s, *std::min_element(u.begin(), u.end()), *std::max_element(u.begin(), u.end())});
  }
  if (neighbours.empty())
    return false;
  std::vector<double> all;
  for (const Neighbour& n : neighbours)
    all.push_back(n.Slowness);
  const double median = Median(all);
  const auto agrees = [&](double s) {
    return std::fabs(s - median) <= settings.SlownessAgreement * median;
  };
  std::vector<double> agreeing;
  for (const Neighbour& n : neighbours)
    if (agrees(n.Slowness))
      agreeing.push_back(n.Slowness);
  if (2 * agreeing.size() < neighbours.size() + 1 && neighbours.size() > 1)
    return false;
  const double slowness = Median(agreeing);
  // The side's own well-determined picks beyond the crossover must not tell of another
  // refractor.
  std::vector<double> ownU, ownT;
  for (const std::size_t k : side.Head) {
    ownU.push_back(side.Traces[k].U);
    ownT.push_back(shot.Picks[side.Traces[k].Trace].Time);
  }
  if (ownU.size() >= settings.NeighbourPicks) {
    const std::optional<double> own = RepeatedMedianSlope(ownU, ownT);
    if (!own || std::fabs(*own - slowness) > settings.OwnSlownessAgreement * slowness)
      return false;
  }
  ownU.clear();
  ownT.clear();
  for (const std::size_t k : side.Onsets) {
    ownU.push_back(side.Traces[k].U);
    ownT.push_back(shot.Picks[side.Traces[k].Trace].Time);
  }
  // The intercept from the side's own picks; enough of them must lie on the line it makes.
  std::vector<double> intercepts;
  for (std::size_t i = 0; i < ownU.size(); ++i)
    intercepts.push_back(ownT[i] - slowness * ownU[i]);
  const double intercept = Median(intercepts);
  std::size_t anchors = 0;
  for (std::size_t i = 0; i < ownU.size(); ++i)
    anchors += std::fabs(ownT[i] - intercept - slowness * ownU[i]) <= settings.TimeTolerance;
  if (anchors < settings.AnchorPicks)
    return false;
  // How far the side's own onsets stray from the line (a robust standard deviation): a
  // refractor that undulates, or picks that scatter, make a line that says less. A pick is
  // late only beyond three of them, and the line places a time only where that is within
  // the tolerance.
  std::vector<double> residuals;
  for (std::size_t i = 0; i < ownU.size(); ++i)
    residuals.push_back(std::fabs(ownT[i] - intercept - slowness * ownU[i]));
  const double spread = 3.0 * 1.4826 * Median(residuals);
  const double late = std::max(settings.TimeTolerance, spread);
  const bool places = spread <= settings.TimeTolerance;
  for (std::size_t k = side.Onsets.front(); k < side.Traces.size(); ++k) {
    const SideTrace& st = side.Traces[k];
    const Pick& p = shot.Picks[st.Trace];
    const double near = intercept + slowness * st.U;
    if (!(near >= st.Distance * fastest) || (p.Picked && p.Time - near <= late))
      continue;
    bool spanned = false;
    for (const Neighbour& n : neighbours)
      spanned = spanned || (agrees(n.Slowness) && st.U >= n.Lo && st.U <= n.Hi);
    out.push_back({side.Shot, st.Trace, near, places && spanned});
  }
  return true;
}

// A side's refractor lines: over its whole stretch beyond the crossover, else (where a
// deeper refractor takes over) over its outer two thirds or third.
void SeekOnSide(const Side& side, const std::vector<Side>& sides,
                const std::vector<ShotPicks>& shots, const SurveySettings& settings,
                std::vector<Sought>& out) {
  const std::size_t n = side.Onsets.size();
  for (const std::size_t from : {std::size_t{0}, n / 3, 2 * n / 3})
    if (SeekOnStretch(side, side.Onsets[from], sides, shots, settings, out))
      return;
}

} // namespace

RefractorMoves ReconcileRefractors(std::vector<ShotPicks>& shots, const ShotGatherSource& gather,
                                   const SurveySettings& settings) {
  RefractorMoves moves;
  if (shots.size() < 2)
    return moves;
  const std::vector<Side> sides = SidesOf(shots, settings);
  std::vector<Sought> sought;
  for (const Side& side : sides)
    SeekOnSide(side, sides, shots, settings, sought);
  std::stable_sort(sought.begin(), sought.end(),
                   [](const Sought& a, const Sought& b) { return a.Shot < b.Shot; });
  for (std::size_t i = 0; i < sought.size();) {
    const std::size_t s = sought[i].Shot;
    const GatherData* g = gather(s);
    for (; i < sought.size() && sought[i].Shot == s; ++i) {
      const Sought& at = sought[i];
      if (g == nullptr || at.Trace >= g->TraceCount || at.Trace >= g->Dead.size() ||
          g->Dead[at.Trace])
        continue;
      Pick& pick = shots[s].Picks[at.Trace];
      const Pick found = SnapPick(*g, at.Trace, at.Near, settings.TimeTolerance);
      if (found.Picked && std::fabs(found.Time - at.Near) <= settings.TimeTolerance) {
        pick = {true, found.Time,
                pick.Picked ? std::min(pick.Quality, found.Quality) : found.Quality};
        ++moves.Onsets;
      } else if (at.MayPlace) {
        pick = {true, at.Near, pick.Picked ? std::min(pick.Quality, LineQuality) : LineQuality};
        ++moves.Lines;
      }
    }
  }
  return moves;
}

SurveyReconciliation ReconcileSurvey(std::vector<ShotPicks>& shots, const ShotGatherSource& gather,
                                     const SurveySettings& settings) {
  SurveyReconciliation done;
  if (shots.size() < 2)
    return done;
  done.Refractors = ReconcileRefractors(shots, gather, settings);
  done.Reciprocal = ReconcileReciprocalPairs(shots, gather, settings.Reciprocity);
  return done;
}

} // namespace picking
