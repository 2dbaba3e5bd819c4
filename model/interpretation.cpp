#include "model/interpretation.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>

#include "model/branches.h"
#include "model/time_terms.h"

namespace model {
namespace {

constexpr int MaxLayers = 3;
// The fewest layers whose misfit is within this many noise deviations stand.
constexpr double NoiseMisfitFactor = 1.5;
// One more layer must cut the misfit to this fraction of the simpler model's to be kept.
constexpr double LayerGainFactor = 0.7;
// The thinnest a layer may be where a refractor came out above the one over it: the model
// text holds depths to the centimetre.
constexpr double ThinnestLayer = 0.01;
constexpr double NoPosition = std::numeric_limits<double>::quiet_NaN();
// The least noise the picks are taken to have: times are rounded to a tenth of a
// millisecond in many files, and a noise of 0 would weigh the branches infinitely.
constexpr double NoiseFloor = 5e-5;

// One pick, placed on the stations.
struct PlacedPick {
  std::size_t Shot = 0;
  std::size_t Trace = 0;
  std::size_t Source = 0;   // station
  std::size_t Receiver = 0; // station
  double Distance = 0.0;    // horizontal, metres
  double Slant = 0.0;       // along the surface's chord, metres
  double Time = 0.0;
  int Layer = 0; // 1-based; 0 while unassigned
};

struct Side {
  std::size_t Shot = 0;
  std::vector<std::size_t> Picks; // into the placed picks, by distance
  std::vector<SidePick> Curve;
};

struct Survey {
  std::vector<double> X;
  std::vector<bool> IsReceiver;
  std::vector<double> SurfaceDepth;
  bool FromElevations = false;
  double Datum = 0.0;
  std::vector<PlacedPick> Picks;
  std::vector<Side> Sides;
  double Noise = 0.0;
};

std::size_t StationOf(const std::vector<double>& x, double position) {
  const auto it = std::lower_bound(x.begin(), x.end(), position - StationTolerance);
  return static_cast<std::size_t>(it - x.begin());
}

double Interpolate(std::span<const double> x, std::span<const double> y, double at) {
  if (at <= x.front())
    return y.front();
  if (at >= x.back())
    return y.back();
  const auto it = std::upper_bound(x.begin(), x.end(), at);
  const std::size_t j = static_cast<std::size_t>(it - x.begin());
  const double w = (at - x[j - 1]) / (x[j] - x[j - 1]);
  return y[j - 1] + w * (y[j] - y[j - 1]);
}

// Fills the values where `known` is false: linear between known neighbours, constant beyond.
void FillGaps(std::span<const double> x, std::vector<double>& values,
              const std::vector<bool>& known) {
  std::vector<double> kx;
  std::vector<double> ky;
  for (std::size_t i = 0; i < x.size(); ++i)
    if (known[i]) {
      kx.push_back(x[i]);
      ky.push_back(values[i]);
    }
  if (kx.empty())
    return;
  for (std::size_t i = 0; i < x.size(); ++i)
    if (!known[i])
      values[i] = Interpolate(kx, ky, x[i]);
}

[[nodiscard]] InterpretOutcome PlaceSurvey(std::span<const picking::ShotPicks> shots,
                                           Survey& survey) {
  std::vector<double> positions;
  bool anyPick = false;
  bool elevations = true;
  for (const picking::ShotPicks& shot : shots) {
    bool shotPicked = false;
    for (std::size_t t = 0; t < shot.Picks.size() && t < shot.Geometry.size(); ++t)
      if (shot.Picks[t].Picked) {
        positions.push_back(shot.Geometry[t].SourceX);
        positions.push_back(shot.Geometry[t].ReceiverX);
        shotPicked = true;
      }
    anyPick = anyPick || shotPicked;
    if (shotPicked && shot.ReceiverZ.size() != shot.Geometry.size())
      elevations = false;
  }
  if (!anyPick)
    return {InterpretStatus::NoPicks};
  std::sort(positions.begin(), positions.end());
  for (double p : positions)
    if (survey.X.empty() || p - survey.X.back() > StationTolerance)
      survey.X.push_back(p);
  const std::size_t stations = survey.X.size();
  if (stations > MaxStations)
    return {InterpretStatus::TooManyStations};
  survey.IsReceiver.assign(stations, false);

  std::vector<double> zSum(stations, 0.0);
  std::vector<double> zCount(stations, 0.0);
  std::vector<std::size_t> sourceStations;
  for (std::size_t s = 0; s < shots.size(); ++s) {
    const picking::ShotPicks& shot = shots[s];
    bool placed = false;
    bool any = false;
    for (std::size_t t = 0; t < shot.Picks.size() && t < shot.Geometry.size(); ++t) {
      if (!shot.Picks[t].Picked)
        continue;
      any = true;
      const picking::TraceGeometry& g = shot.Geometry[t];
      PlacedPick pick;
      pick.Shot = s;
      pick.Trace = t;
      pick.Source = StationOf(survey.X, g.SourceX);
      pick.Receiver = StationOf(survey.X, g.ReceiverX);
      pick.Time = shot.Picks[t].Time;
      survey.IsReceiver[pick.Receiver] = true;
      sourceStations.push_back(pick.Source);
      if (elevations) {
        zSum[pick.Receiver] += shot.ReceiverZ[t];
        zCount[pick.Receiver] += 1.0;
      }
      if (pick.Source == pick.Receiver)
        continue; // at the source: no distance to learn from
      placed = true;
      survey.Picks.push_back(pick);
    }
    if (any && !placed)
      return {InterpretStatus::NoGeometry, s};
  }
  std::sort(sourceStations.begin(), sourceStations.end());
  if (std::unique(sourceStations.begin(), sourceStations.end()) - sourceStations.begin() < 2)
    return {InterpretStatus::SingleShot};

  std::vector<double> z(stations, 0.0);
  if (elevations) {
    std::vector<bool> known(stations, false);
    for (std::size_t i = 0; i < stations; ++i)
      if (zCount[i] > 0.0) {
        z[i] = zSum[i] / zCount[i];
        known[i] = true;
      }
    FillGaps(survey.X, z, known); // sources between receivers stand on the surface
    survey.FromElevations = true;
    survey.Datum = *std::max_element(z.begin(), z.end());
  }
  survey.SurfaceDepth.resize(stations);
  for (std::size_t i = 0; i < stations; ++i)
    survey.SurfaceDepth[i] = survey.Datum - z[i];

  for (PlacedPick& p : survey.Picks) {
    p.Distance = std::abs(survey.X[p.Receiver] - survey.X[p.Source]);
    const double dz = survey.SurfaceDepth[p.Receiver] - survey.SurfaceDepth[p.Source];
    p.Slant = std::hypot(p.Distance, dz);
  }
  // Sides: one shot's picks left and right of its source, nearest first.
  for (std::size_t s = 0; s < shots.size(); ++s)
    for (int direction : {-1, 1}) {
      Side side;
      side.Shot = s;
      for (std::size_t i = 0; i < survey.Picks.size(); ++i) {
        const PlacedPick& p = survey.Picks[i];
        if (p.Shot == s && (survey.X[p.Receiver] - survey.X[p.Source]) * direction > 0.0)
          side.Picks.push_back(i);
      }
      if (side.Picks.empty())
        continue;
      std::stable_sort(side.Picks.begin(), side.Picks.end(), [&](std::size_t a, std::size_t b) {
        return survey.Picks[a].Distance < survey.Picks[b].Distance;
      });
      for (std::size_t i : side.Picks)
        side.Curve.push_back({survey.Picks[i].Distance, survey.Picks[i].Time});
      survey.Sides.push_back(std::move(side));
    }
  std::vector<std::vector<SidePick>> curves;
  for (const Side& side : survey.Sides)
    curves.push_back(side.Curve);
  survey.Noise = PickNoise(curves);

  // A shot's times must grow away from its source, or its picks are no travel-time curve.
  for (std::size_t s = 0; s < shots.size(); ++s) {
    std::size_t picks = 0;
    for (const Side& side : survey.Sides)
      if (side.Shot == s) {
        picks += side.Curve.size();
        const SideFit line = FitBranches(side.Curve, 1);
        if (!line.Branches.empty() && line.Branches[0].Slowness <= 0.0)
          return {InterpretStatus::NoBranches, s};
      }
    bool anyPicked = false;
    for (const picking::Pick& pick : shots[s].Picks)
      anyPicked = anyPicked || pick.Picked;
    if (anyPicked && picks < MinBranchPicks)
      return {InterpretStatus::NoBranches, s};
  }
  return {};
}

// The optimal split of sorted values into k groups of least weighted squared spread (a
// one-dimensional k-means solved exactly by dynamic programming); the groups' means.
std::vector<double> GroupCentres(std::vector<std::pair<double, double>> values, std::size_t k) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  std::vector<double> w(n + 1, 0.0), wx(n + 1, 0.0), wxx(n + 1, 0.0);
  for (std::size_t i = 0; i < n; ++i) {
    w[i + 1] = w[i] + values[i].second;
    wx[i + 1] = wx[i] + values[i].second * values[i].first;
    wxx[i + 1] = wxx[i] + values[i].second * values[i].first * values[i].first;
  }
  const auto spread = [&](std::size_t a, std::size_t b) {
    const double sw = w[b] - w[a];
    const double sx = wx[b] - wx[a];
    return std::max(0.0, wxx[b] - wxx[a] - sx * sx / sw);
  };
  constexpr double none = std::numeric_limits<double>::infinity();
  std::vector<std::vector<double>> best(k + 1, std::vector<double>(n + 1, none));
  std::vector<std::vector<std::size_t>> cut(k + 1, std::vector<std::size_t>(n + 1, 0));
  best[0][0] = 0.0;
  for (std::size_t g = 1; g <= k; ++g)
    for (std::size_t j = g; j <= n; ++j)
      for (std::size_t i = g - 1; i < j; ++i)
        if (best[g - 1][i] + spread(i, j) < best[g][j]) {
          best[g][j] = best[g - 1][i] + spread(i, j);
          cut[g][j] = i;
        }
  std::vector<double> centre(k);
  std::size_t last = n;
  for (std::size_t g = k; g >= 1; --g) {
    const std::size_t first = cut[g][last];
    centre[g - 1] = (wx[last] - wx[first]) / (w[last] - w[first]);
    last = first;
  }
  return centre;
}

// Layers of picks left out: in a run slower than one before it, in a run whose times fall
// away from the source, far off the model. Every negative layer is left out alike.
constexpr int SlowerRunLayer = -1;
constexpr int NoRunLayer = -2;
// Far off the model: more robust deviations of the residuals than noise makes, and more
// than the picks' rounding and a rugged refractor's detail do.
constexpr double OutlierDeviations = 4.0;
constexpr double OutlierFloor = 1e-3;

// A run slower than one before it on its side: the first arrivals turn up, which no stack
// of faster layers gives.
struct SlowerRun {
  int Layer = 0; // the branch's place in its side's order, as a layer, 1-based
  double Velocity = 0.0;
  double VelocityAbove = 0.0;
  std::size_t Picks = 0;
};

enum class Assignment { Assigned, NoBranches, Slower };

// Layers for the runs of every side. Each side is cut into as many straight runs as its
// picks show (a rugged refractor shows several); the runs of all sides are grouped into the
// layers by log slowness, each group its centre, and every run takes the nearest centre.
// A run whose layer is slower than an earlier run's on its side is a slower branch: kept
// in `slower`, and with `drop` its picks and those beyond it on that side are left out
// (Layer -1), else the assignment stops.
[[nodiscard]] Assignment AssignLayers(Survey& survey, int layers, bool drop, SlowerRun& slower) {
  const auto n = static_cast<std::size_t>(layers);
  constexpr std::size_t extraRuns = 2;
  std::vector<SideFit> fits;
  std::vector<std::pair<double, double>> runs;
  for (const Side& side : survey.Sides) {
    fits.push_back(FitSide(side.Curve, n + extraRuns, survey.Noise));
    for (const Branch& b : fits.back().Branches)
      if (b.Slowness > 0.0)
        runs.push_back({std::log(b.Slowness), static_cast<double>(b.Count)});
  }
  if (runs.size() < n)
    return Assignment::NoBranches;
  std::vector<double> centre = GroupCentres(runs, n);
  std::sort(centre.begin(), centre.end(), std::greater<>()); // slowest (layer 1) first
  const auto nearest = [&](double r) {
    std::size_t best = 0;
    for (std::size_t k = 1; k < n; ++k)
      if (std::abs(r - centre[k]) < std::abs(r - centre[best]))
        best = k;
    return static_cast<int>(best) + 1;
  };

  bool anySlower = false;
  for (std::size_t s = 0; s < survey.Sides.size(); ++s) {
    const std::vector<Branch>& branches = fits[s].Branches;
    std::vector<int> label(branches.size(), 0);
    for (std::size_t b = 0; b < branches.size(); ++b)
      label[b] = branches[b].Slowness > 0.0 ? nearest(std::log(branches[b].Slowness)) : NoRunLayer;
    // The fastest layer from each run on: a slow run that a faster one follows interrupts
    // its branch (a spike, a late pick) and is no slower branch.
    std::vector<int> fastestAfter(branches.size() + 1, 0);
    for (std::size_t b = branches.size(); b-- > 0;)
      fastestAfter[b] = std::max(fastestAfter[b + 1], label[b]);
    int highest = 0;
    int order = 0; // distinct layers met so far, away from the source
    bool dropping = false;
    for (std::size_t b = 0; b < branches.size(); ++b) {
      const Branch& run = branches[b];
      int layer = label[b];
      // Times that fall away from the source are the shot's own burst or noise, no branch.
      if (layer != NoRunLayer && layer < highest && !dropping) {
        if (fastestAfter[b + 1] >= highest) {
          layer = highest;
        } else {
          if (!anySlower || run.Count > slower.Picks)
            slower = {order + 1, 1.0 / std::exp(centre[static_cast<std::size_t>(layer - 1)]),
                      1.0 / std::exp(centre[static_cast<std::size_t>(highest - 1)]), run.Count};
          anySlower = true;
          dropping = true;
        }
      }
      if (layer > highest) {
        highest = layer;
        ++order;
      }
      if (dropping && layer != NoRunLayer)
        layer = SlowerRunLayer;
      for (std::size_t i = run.First; i < run.First + run.Count; ++i)
        survey.Picks[survey.Sides[s].Picks[i]].Layer = layer;
    }
  }
  if (anySlower && !drop)
    return Assignment::Slower;
  // Picks of sides too short to cut: the layer whose centre the pick's own slowness is
  // nearest, from a straight line to the source. The rounds after the first mend them.
  for (PlacedPick& p : survey.Picks)
    if (p.Layer == 0)
      p.Layer = p.Time > 0.0 ? nearest(std::log(p.Time / p.Distance)) : 1;
  return Assignment::Assigned;
}

struct DirectWave {
  double Slowness = 0.0;
  double Error = 0.0;
  std::size_t Picks = 0;
};

// A straight line through picks (distance, time): its slowness, the squared misfit and
// the spread of the distances.
struct LineFit {
  double Slowness = 0.0;
  double Misfit = 0.0;
  double Spread = 0.0; // sum of squared distances from their mean
  std::size_t Picks = 0;
};

LineFit FitLine(const std::vector<std::pair<double, double>>& picks) {
  LineFit fit;
  fit.Picks = picks.size();
  if (picks.size() < 2)
    return fit;
  double d = 0.0, t = 0.0;
  for (const auto& [x, y] : picks) {
    d += x;
    t += y;
  }
  const double n = static_cast<double>(picks.size());
  double dd = 0.0, dt = 0.0, tt = 0.0;
  for (const auto& [x, y] : picks) {
    dd += (x - d / n) * (x - d / n);
    dt += (x - d / n) * (y - t / n);
    tt += (y - t / n) * (y - t / n);
  }
  fit.Spread = dd;
  if (dd > 0.0) {
    fit.Slowness = dt / dd;
    fit.Misfit = std::max(0.0, tt - dt * dt / dd);
  }
  return fit;
}

// The picks of a line that a robust line keeps: of the lines through every pair of picks,
// the one rising away from the source that most picks lie within a few noise deviations of
// (among equals the one nearest the origin), and those picks. Nearly half the picks may be wild
// (the shot's own burst on the nearest traces on both sides).
std::vector<std::pair<double, double>>
RobustInliers(const std::vector<std::pair<double, double>>& picks, double noise) {
  const double band = 3.0 * noise;
  std::size_t bestCount = 0;
  double bestMisfit = 0.0;
  double slope = 0.0, intercept = 0.0;
  for (std::size_t i = 0; i < picks.size(); ++i)
    for (std::size_t j = i + 1; j < picks.size(); ++j) {
      const double dd = picks[j].first - picks[i].first;
      if (std::abs(dd) <= StationTolerance)
        continue;
      const double s = (picks[j].second - picks[i].second) / dd;
      const double a = picks[i].second - s * picks[i].first;
      if (s <= 0.0)
        continue;
      std::size_t count = 0;
      double misfit = 0.0;
      for (const auto& [d, t] : picks) {
        const double r = t - a - s * d;
        if (std::abs(r) <= band) {
          ++count;
          misfit += r * r;
        }
      }
      // Among equals the one nearest the origin: the direct wave leaves at the shot's time.
      misfit = std::abs(a);
      if (count > bestCount || (count == bestCount && misfit < bestMisfit)) {
        bestCount = count;
        bestMisfit = misfit;
        slope = s;
        intercept = a;
      }
    }
  if (bestCount < 2)
    return picks;
  std::vector<std::pair<double, double>> kept;
  for (const auto& pick : picks)
    if (std::abs(pick.second - intercept - slope * pick.first) <= band)
      kept.push_back(pick);
  return kept;
}

// The direct wave's slowness from every shot's picks at once, each shot with an intercept
// of its own (a late trigger or a buried source delays both of its sides alike), each
// shot's picks the ones its robust line keeps.
[[nodiscard]] std::optional<DirectWave> SolveDirectWave(const Survey& survey) {
  std::vector<std::vector<std::pair<double, double>>> shots;
  for (const PlacedPick& p : survey.Picks)
    if (p.Layer == 1) {
      if (p.Shot >= shots.size())
        shots.resize(p.Shot + 1);
      shots[p.Shot].push_back({p.Slant, p.Time});
    }
  const double noise = std::max(survey.Noise, NoiseFloor);
  double sdt = 0.0, sdd = 0.0, misfit = 0.0, freedom = 0.0;
  std::size_t used = 0;
  for (const auto& picks : shots) {
    const LineFit fit = FitLine(RobustInliers(picks, noise));
    if (fit.Spread <= 0.0)
      continue;
    sdt += fit.Slowness * fit.Spread;
    sdd += fit.Spread;
    misfit += fit.Misfit;
    freedom += static_cast<double>(fit.Picks) - 2.0;
    used += fit.Picks;
  }
  if (sdd <= 0.0 || sdt <= 0.0)
    return std::nullopt;
  DirectWave wave;
  wave.Slowness = sdt / sdd;
  // Pooled over the shots; where every fit is exact the noise stands in.
  const double variance = freedom > 0.0 ? misfit / freedom : noise * noise;
  wave.Error = std::sqrt(variance / sdd);
  wave.Picks = used;
  return wave;
}

// A refractor's slowness from its branches alone: each side's straight line, the forward
// and the reverse ones averaged apart and then together, which is the harmonic mean of the
// apparent velocities and cancels a plane dip. Its error comes from the lines' scatter, so
// a rugged refractor makes it weak; none without branches both ways.
[[nodiscard]] std::optional<SlownessPrior> BranchSlowness(const Survey& survey, int layer,
                                                          double noise) {
  std::array<std::vector<double>, 2> slowness;
  std::array<double, 2> formal{0.0, 0.0};
  for (const Side& side : survey.Sides) {
    std::vector<std::pair<double, double>> picks;
    bool forward = false;
    for (std::size_t i : side.Picks) {
      const PlacedPick& p = survey.Picks[i];
      if (p.Layer == layer) {
        picks.push_back({p.Distance, p.Time});
        forward = survey.X[p.Receiver] > survey.X[p.Source];
      }
    }
    if (picks.size() < MinBranchPicks)
      continue;
    const LineFit fit = FitLine(picks);
    if (fit.Spread <= 0.0)
      continue;
    const std::size_t way = forward ? 1 : 0;
    slowness[way].push_back(fit.Slowness);
    formal[way] += noise * noise / fit.Spread;
  }
  if (slowness[0].empty() || slowness[1].empty())
    return std::nullopt;
  double estimate = 0.0;
  double variance = 0.0;
  for (std::size_t way = 0; way < 2; ++way) {
    const std::vector<double>& s = slowness[way];
    const double n = static_cast<double>(s.size());
    double mean = 0.0;
    for (double v : s)
      mean += v / n;
    double scatter = 0.0;
    for (double v : s)
      scatter += (v - mean) * (v - mean);
    // The variance of the mean: from the scatter where there is one, never below the noise's.
    const double ofMean = std::max(n > 1.0 ? scatter / (n - 1.0) / n : 0.0, formal[way] / (n * n));
    estimate += 0.5 * mean;
    variance += 0.25 * ofMean;
  }
  if (!(estimate > 0.0) || !(variance > 0.0))
    return std::nullopt;
  return SlownessPrior{estimate, std::sqrt(variance)};
}

void MakeDepths(const Survey& survey, std::span<const TimeTermSolution> solutions,
                Interpretation& model) {
  const std::size_t stations = survey.X.size();
  const std::size_t refractors = solutions.size();
  std::vector<double> slowness(model.Layers.size());
  for (std::size_t l = 0; l < slowness.size(); ++l)
    slowness[l] = 1.0 / model.Layers[l].Velocity;
  const auto factor = [&](std::size_t upper, std::size_t lower) {
    return std::sqrt(slowness[upper] * slowness[upper] - slowness[lower] * slowness[lower]);
  };
  model.Refractors.assign(refractors, {});
  // Thickness of each layer normal to the refractor below it, station by station.
  std::vector<std::vector<double>> normal(refractors, std::vector<double>(stations, 0.0));
  for (std::size_t r = 0; r < refractors; ++r) {
    RefractorEstimate& refractor = model.Refractors[r];
    refractor.Delay = solutions[r].Delay;
    FillGaps(survey.X, refractor.Delay, solutions[r].Active);
    refractor.Reversed = solutions[r].Reversed;
    const std::size_t below = r + 1;
    for (std::size_t i = 0; i < stations; ++i) {
      double delay = refractor.Delay[i];
      for (std::size_t upper = 0; upper < r; ++upper)
        delay -= normal[upper][i] * factor(upper, below);
      normal[r][i] = std::max(0.0, delay / factor(r, below));
    }
  }
  bool clamped = false;
  std::vector<double> top = survey.SurfaceDepth;
  for (std::size_t r = 0; r < refractors; ++r) {
    RefractorEstimate& refractor = model.Refractors[r];
    std::vector<double> depth(stations);
    for (std::size_t i = 0; i < stations; ++i)
      depth[i] = top[i] + normal[r][i];
    // The refractor's slope gives its dip; the thickness normal to it becomes vertical.
    refractor.Depth.resize(stations);
    for (std::size_t i = 0; i < stations; ++i) {
      const std::size_t a = i >= 2 ? i - 2 : 0;
      const std::size_t b = std::min(stations - 1, i + 2);
      const double slope = b > a ? (depth[b] - depth[a]) / (survey.X[b] - survey.X[a]) : 0.0;
      refractor.Depth[i] = top[i] + normal[r][i] * std::sqrt(1.0 + slope * slope);
      if (refractor.Depth[i] < top[i] + ThinnestLayer && r > 0) {
        refractor.Depth[i] = top[i] + ThinnestLayer;
        clamped = true;
      }
    }
    bool first = true;
    for (std::size_t i = 0; i < stations; ++i)
      if (refractor.Reversed[i]) {
        refractor.MinDepth =
            first ? refractor.Depth[i] : std::min(refractor.MinDepth, refractor.Depth[i]);
        refractor.MaxDepth =
            first ? refractor.Depth[i] : std::max(refractor.MaxDepth, refractor.Depth[i]);
        first = false;
      }
    top = refractor.Depth;
  }
  model.DepthsClamped = clamped;
}

// The time of a pick by one layer's wave: the direct wave (layer 0) or a head wave.
double LayerTime(const Interpretation& model, std::size_t layer, std::size_t source,
                 std::size_t receiver) {
  const double dx = std::abs(model.StationX[receiver] - model.StationX[source]);
  if (layer == 0)
    return std::hypot(dx, model.SurfaceDepth[receiver] - model.SurfaceDepth[source]) /
           model.Layers[0].Velocity;
  const RefractorEstimate& refractor = model.Refractors[layer - 1];
  return refractor.Delay[source] + refractor.Delay[receiver] + dx / model.Layers[layer].Velocity;
}

// The earliest layer's wave at a pick, 1-based.
int FirstArrivalLayer(const Interpretation& model, std::size_t source, std::size_t receiver) {
  std::size_t best = 0;
  for (std::size_t l = 1; l < model.Layers.size(); ++l)
    if (LayerTime(model, l, source, receiver) < LayerTime(model, best, source, receiver))
      best = l;
  return static_cast<int>(best) + 1;
}

// The model of the picks as their layers stand.
[[nodiscard]] InterpretOutcome SolveLayers(const Survey& survey, int layers, double smoothing,
                                           Interpretation& out) {
  for (int l = 1; l <= layers; ++l) {
    const bool any = std::any_of(survey.Picks.begin(), survey.Picks.end(),
                                 [&](const PlacedPick& p) { return p.Layer == l; });
    if (!any)
      return {InterpretStatus::NoBranches, NoShot, l};
  }
  Interpretation model;
  const std::optional<DirectWave> direct = SolveDirectWave(survey);
  if (!direct)
    return {InterpretStatus::NoBranches, NoShot, 1};
  model.Layers.push_back({1.0 / direct->Slowness,
                          direct->Error / (direct->Slowness * direct->Slowness), direct->Picks});

  std::vector<TimeTermSolution> solutions;
  for (int l = 2; l <= layers; ++l) {
    std::vector<HeadWavePick> picks;
    bool fromLeft = false;
    bool fromRight = false;
    for (const PlacedPick& p : survey.Picks)
      if (p.Layer == l) {
        picks.push_back({p.Source, p.Receiver, p.Time});
        (survey.X[p.Source] < survey.X[p.Receiver] ? fromLeft : fromRight) = true;
      }
    if (!fromLeft || !fromRight)
      return {InterpretStatus::Unreversed, NoShot, l};
    TimeTermSolution solution;
    const double noise = std::max(survey.Noise, NoiseFloor);
    const std::optional<SlownessPrior> branches = BranchSlowness(survey, l, noise);
    if (SolveTimeTerms(picks, survey.X, smoothing, noise, branches ? &*branches : nullptr,
                       solution) != TimeTermStatus::Solved ||
        !std::any_of(solution.Reversed.begin(), solution.Reversed.end(), [](bool r) { return r; }))
      return {InterpretStatus::Unresolved, NoShot, l};
    const double above = model.Layers.back().Velocity;
    if (solution.Slowness <= 0.0 || 1.0 / solution.Slowness <= above)
      return {InterpretStatus::SlowerLayer, NoShot, l,
              solution.Slowness > 0.0 ? 1.0 / solution.Slowness : 0.0, above};
    model.Layers.push_back({1.0 / solution.Slowness,
                            solution.SlownessError / (solution.Slowness * solution.Slowness),
                            picks.size()});
    solutions.push_back(std::move(solution));
  }

  model.StationX = survey.X;
  model.IsReceiver = survey.IsReceiver;
  model.SurfaceDepth = survey.SurfaceDepth;
  model.FromElevations = survey.FromElevations;
  model.Datum = survey.Datum;
  model.Noise = survey.Noise;
  MakeDepths(survey, solutions, model);
  double misfit = 0.0;
  for (const PlacedPick& p : survey.Picks) {
    const auto l = static_cast<std::size_t>(FirstArrivalLayer(model, p.Source, p.Receiver) - 1);
    const double r = p.Time - LayerTime(model, l, p.Source, p.Receiver);
    misfit += r * r;
  }
  model.PicksUsed = survey.Picks.size();
  model.DelayTimeMisfit = std::sqrt(misfit / static_cast<double>(survey.Picks.size()));
  out = std::move(model);
  return {};
}

struct Candidate {
  InterpretOutcome Outcome;
  Interpretation Model;
  Survey Labelled; // the survey with the layers of the model's picks
};

constexpr int Rounds = 5;

// The survey without the picks left out (a negative Layer), the others keeping theirs.
Survey WithoutDropped(const Survey& survey) {
  Survey kept = survey;
  kept.Picks.clear();
  std::vector<std::size_t> index(survey.Picks.size(), NoShot);
  for (std::size_t i = 0; i < survey.Picks.size(); ++i)
    if (survey.Picks[i].Layer >= 0) {
      index[i] = kept.Picks.size();
      kept.Picks.push_back(survey.Picks[i]);
    }
  kept.Sides.clear();
  for (const Side& side : survey.Sides) {
    Side s;
    s.Shot = side.Shot;
    for (std::size_t i : side.Picks)
      if (index[i] != NoShot) {
        s.Picks.push_back(index[i]);
        s.Curve.push_back({survey.Picks[i].Distance, survey.Picks[i].Time});
      }
    if (!s.Picks.empty())
      kept.Sides.push_back(std::move(s));
  }
  return kept;
}

// The model of the picks as labelled; then each pick goes to the layer whose wave the model
// has first there, and the model is solved again, until no pick moves (the crossovers
// settle) or the misfit stops falling.
[[nodiscard]] Candidate Settle(const Survey& survey, int layers, double smoothing) {
  Candidate candidate;
  candidate.Outcome = SolveLayers(survey, layers, smoothing, candidate.Model);
  candidate.Labelled = survey;
  if (candidate.Outcome.Status != InterpretStatus::Interpreted)
    return candidate;
  for (int round = 1; round < Rounds; ++round) {
    Survey next = candidate.Labelled;
    bool moved = false;
    for (PlacedPick& p : next.Picks) {
      const int l = FirstArrivalLayer(candidate.Model, p.Source, p.Receiver);
      moved = moved || l != p.Layer;
      p.Layer = l;
    }
    if (!moved)
      break;
    Interpretation model;
    if (SolveLayers(next, layers, smoothing, model).Status != InterpretStatus::Interpreted ||
        model.DelayTimeMisfit >= candidate.Model.DelayTimeMisfit)
      break;
    candidate.Model = std::move(model);
    candidate.Labelled = std::move(next);
  }
  return candidate;
}

// Marks the picks far off the model (Layer -1): a pick on the shot's own burst, on noise or
// on a later phase. Far is OutlierDeviations robust deviations of all residuals, and never
// under OutlierFloor. The count marked.
std::size_t MarkOutliers(const Interpretation& model, Survey& survey) {
  std::vector<double> residual;
  for (const PlacedPick& p : survey.Picks) {
    const auto l = static_cast<std::size_t>(FirstArrivalLayer(model, p.Source, p.Receiver) - 1);
    residual.push_back(p.Time - LayerTime(model, l, p.Source, p.Receiver));
  }
  std::vector<double> size;
  for (double r : residual)
    size.push_back(std::abs(r));
  const auto middle = size.begin() + static_cast<std::ptrdiff_t>(size.size() / 2);
  std::nth_element(size.begin(), middle, size.end());
  const double far = std::max(OutlierDeviations * 1.4826 * *middle, OutlierFloor);
  std::size_t marked = 0;
  for (std::size_t i = 0; i < survey.Picks.size(); ++i)
    if (std::abs(residual[i]) > far) {
      survey.Picks[i].Layer = -1;
      ++marked;
    }
  return marked;
}

constexpr int OutlierPasses = 3;
constexpr double OutlierTolerance = 1.02;
// A residual counts at most this much where models are weighed on every pick: a burst
// picked at the source is no better explained by one more layer.
constexpr double MisfitClip = 3e-3;

double ClippedMisfit(const Interpretation& model, const Survey& survey) {
  double sum = 0.0;
  for (const PlacedPick& p : survey.Picks) {
    const auto l = static_cast<std::size_t>(FirstArrivalLayer(model, p.Source, p.Receiver) - 1);
    const double r =
        std::min(std::abs(p.Time - LayerTime(model, l, p.Source, p.Receiver)), MisfitClip);
    sum += r * r;
  }
  return std::sqrt(sum / static_cast<double>(survey.Picks.size()));
}

// Branches, then the model, then the model again without the picks far off it.
[[nodiscard]] Candidate Solve(Survey survey, int layers, double smoothing, bool drop) {
  Candidate candidate;
  SlowerRun slower;
  switch (AssignLayers(survey, layers, drop, slower)) {
  case Assignment::Assigned:
    break;
  case Assignment::NoBranches:
    candidate.Outcome = {InterpretStatus::NoBranches, NoShot, layers};
    return candidate;
  case Assignment::Slower:
    candidate.Outcome = {InterpretStatus::SlowerLayer, NoShot, slower.Layer, slower.Velocity,
                         slower.VelocityAbove};
    return candidate;
  }
  std::optional<DroppedBranch> dropped;
  if (slower.Layer != 0)
    dropped = DroppedBranch{slower.Layer, slower.Velocity, slower.VelocityAbove,
                            static_cast<std::size_t>(std::count_if(
                                survey.Picks.begin(), survey.Picks.end(),
                                [](const PlacedPick& p) { return p.Layer == SlowerRunLayer; }))};
  const std::size_t placed = survey.Picks.size();
  survey = WithoutDropped(survey);
  std::size_t leftOut = placed - survey.Picks.size() - (dropped ? dropped->Picks : 0);
  candidate = Settle(survey, layers, smoothing);
  if (candidate.Outcome.Status != InterpretStatus::Interpreted)
    return candidate;
  for (int pass = 0; pass < OutlierPasses; ++pass) {
    Survey marked = candidate.Labelled;
    const std::size_t far = MarkOutliers(candidate.Model, marked);
    if (far == 0)
      break;
    Candidate again = Settle(WithoutDropped(marked), layers, smoothing);
    // Only a model that explains all the picks no worse: leaving good picks out of a poor
    // model would feed on itself.
    if (again.Outcome.Status != InterpretStatus::Interpreted ||
        ClippedMisfit(again.Model, survey) >
            OutlierTolerance * ClippedMisfit(candidate.Model, survey))
      break;
    candidate = std::move(again);
    leftOut += far;
  }
  candidate.Model.Dropped = dropped;
  candidate.Model.PicksLeftOut = leftOut;
  std::vector<std::vector<bool>>& used = candidate.Model.Used;
  for (const PlacedPick& p : candidate.Labelled.Picks) {
    if (p.Shot >= used.size())
      used.resize(p.Shot + 1);
    if (p.Trace >= used[p.Shot].size())
      used[p.Shot].resize(p.Trace + 1, false);
    used[p.Shot][p.Trace] = true;
  }
  return candidate;
}

} // namespace

InterpretOutcome InterpretPicks(std::span<const picking::ShotPicks> shots,
                                const InterpretSettings& settings, Interpretation& out) {
  Survey survey;
  if (const InterpretOutcome placed = PlaceSurvey(shots, survey);
      placed.Status != InterpretStatus::Interpreted)
    return placed;
  if (settings.Layers != 0) {
    Candidate fixed =
        Solve(survey, std::clamp(settings.Layers, 2, MaxLayers), settings.Smoothing, false);
    if (fixed.Outcome.Status == InterpretStatus::Interpreted)
      out = std::move(fixed.Model);
    return fixed.Outcome;
  }
  // Left open, a slower branch is dropped (and said to be) rather than refused. The models
  // are weighed on every pick, so that one cannot win by leaving a branch out as outliers.
  Candidate two = Solve(survey, 2, settings.Smoothing, true);
  const double twoMisfit =
      two.Outcome.Status == InterpretStatus::Interpreted ? ClippedMisfit(two.Model, survey) : 0.0;
  if (two.Outcome.Status == InterpretStatus::Interpreted &&
      twoMisfit <= NoiseMisfitFactor * survey.Noise) {
    out = std::move(two.Model);
    return two.Outcome;
  }
  // Three layers whose refractors cross somewhere are no stack of layers the picks show.
  Candidate three = Solve(survey, 3, settings.Smoothing, true);
  if (three.Outcome.Status == InterpretStatus::Interpreted && !three.Model.DepthsClamped &&
      (two.Outcome.Status != InterpretStatus::Interpreted ||
       ClippedMisfit(three.Model, survey) < LayerGainFactor * twoMisfit)) {
    out = std::move(three.Model);
    return three.Outcome;
  }
  if (two.Outcome.Status == InterpretStatus::Interpreted)
    out = std::move(two.Model);
  return two.Outcome;
}

double ModelTime(const Interpretation& model, double sourceX, double receiverX) {
  const std::span<const double> x = model.StationX;
  const double dx = std::abs(receiverX - sourceX);
  const double dz =
      Interpolate(x, model.SurfaceDepth, receiverX) - Interpolate(x, model.SurfaceDepth, sourceX);
  double best = std::hypot(dx, dz) / model.Layers[0].Velocity;
  for (std::size_t r = 0; r < model.Refractors.size(); ++r) {
    const std::span<const double> delay = model.Refractors[r].Delay;
    best = std::min(best, Interpolate(x, delay, sourceX) + Interpolate(x, delay, receiverX) +
                              dx / model.Layers[r + 1].Velocity);
  }
  return best;
}

InterceptStatus InterceptTimeModel(const picking::ShotPicks& shot, int layers,
                                   InterceptModel& out) {
  // The longer side of the shot; a split spread's other side is just as unreversed.
  std::array<std::vector<SidePick>, 2> sides;
  double sourceX = NoPosition;
  for (std::size_t t = 0; t < shot.Picks.size() && t < shot.Geometry.size(); ++t) {
    if (!shot.Picks[t].Picked)
      continue;
    const picking::TraceGeometry& g = shot.Geometry[t];
    sourceX = g.SourceX;
    const double d = g.ReceiverX - g.SourceX;
    if (std::abs(d) > StationTolerance)
      sides[d > 0.0 ? 1 : 0].push_back({std::abs(d), shot.Picks[t].Time});
  }
  std::vector<SidePick>& side = sides[0].size() > sides[1].size() ? sides[0] : sides[1];
  std::sort(side.begin(), side.end(),
            [](const SidePick& a, const SidePick& b) { return a.Distance < b.Distance; });
  const std::vector<std::vector<SidePick>> curves{side};
  const auto faster = [](const SideFit& f) {
    for (std::size_t b = 0; b < f.Branches.size(); ++b)
      if (f.Branches[b].Slowness <= 0.0 ||
          (b > 0 && f.Branches[b].Slowness >= f.Branches[b - 1].Slowness))
        return false;
    return true;
  };
  SideFit fit = layers != 0
                    ? FitBranches(side, static_cast<std::size_t>(std::clamp(layers, 2, MaxLayers)))
                    : FitSide(side, MaxLayers, PickNoise(curves));
  // Left open, a third run that is no faster is the noise of the second: two layers.
  if (layers == 0 && fit.Branches.size() > 2 && !faster(fit))
    fit = FitBranches(side, 2);
  if (fit.Branches.size() < 2)
    return InterceptStatus::NoBranches;
  InterceptModel model;
  model.SourceX = sourceX;
  std::vector<double> slowness;
  for (const Branch& b : fit.Branches) {
    if (b.Slowness <= 0.0 || (!slowness.empty() && b.Slowness >= slowness.back()))
      return InterceptStatus::SlowerLayer;
    slowness.push_back(b.Slowness);
    model.Velocity.push_back(1.0 / b.Slowness);
  }
  std::vector<double> thickness;
  double depth = 0.0;
  for (std::size_t r = 1; r < fit.Branches.size(); ++r) {
    model.Intercept.push_back(fit.Branches[r].Intercept);
    // Half the intercept is the delay under the source, less what the layers above take.
    double delay = 0.5 * fit.Branches[r].Intercept;
    for (std::size_t upper = 0; upper + 1 < r; ++upper)
      delay -= thickness[upper] *
               std::sqrt(slowness[upper] * slowness[upper] - slowness[r] * slowness[r]);
    const double h = std::max(
        0.0, delay / std::sqrt(slowness[r - 1] * slowness[r - 1] - slowness[r] * slowness[r]));
    thickness.push_back(h);
    depth += h;
    model.Depth.push_back(depth);
  }
  out = std::move(model);
  return InterceptStatus::Made;
}

} // namespace model
