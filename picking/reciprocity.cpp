#include "picking/reciprocity.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace picking {

ReciprocityReport FindReciprocalPairs(std::span<const TravelTime> times,
                                      const ReciprocitySettings& settings) {
  ReciprocityReport report;
  const double tol = settings.PositionTolerance;
  const auto usable = [&](const TravelTime& t) {
    return std::isfinite(t.SourceX) && std::isfinite(t.ReceiverX) && std::isfinite(t.Time) &&
           std::fabs(t.ReceiverX - t.SourceX) > tol;
  };
  // Indices by source position, so the partners of a time are found by a range search.
  std::vector<std::size_t> bySource;
  for (std::size_t i = 0; i < times.size(); ++i)
    if (usable(times[i]))
      bySource.push_back(i);
  std::stable_sort(bySource.begin(), bySource.end(), [&](std::size_t a, std::size_t b) {
    return times[a].SourceX < times[b].SourceX;
  });
  std::vector<bool> used(times.size(), false);
  for (std::size_t a = 0; a < times.size(); ++a) {
    if (used[a] || !usable(times[a]))
      continue;
    const TravelTime& first = times[a];
    auto it = std::lower_bound(bySource.begin(), bySource.end(), first.ReceiverX - tol,
                               [&](std::size_t i, double x) { return times[i].SourceX < x; });
    std::size_t best = times.size();
    double bestDistance = std::numeric_limits<double>::infinity();
    for (; it != bySource.end() && times[*it].SourceX <= first.ReceiverX + tol; ++it) {
      const std::size_t b = *it;
      const TravelTime& other = times[b];
      if (b == a || used[b] || other.Shot == first.Shot)
        continue;
      const double distance = std::max(std::fabs(other.SourceX - first.ReceiverX),
                                       std::fabs(other.ReceiverX - first.SourceX));
      if (distance > tol)
        continue;
      if (distance < bestDistance || (distance == bestDistance && b < best)) {
        best = b;
        bestDistance = distance;
      }
    }
    if (best == times.size())
      continue;
    used[a] = used[best] = true;
    ReciprocalPair pair{first, times[best], times[best].Time - first.Time, false};
    pair.Agrees = std::fabs(pair.Misfit) <= settings.TimeTolerance;
    report.Pairs.push_back(pair);
  }
  ReciprocitySummary& s = report.Summary;
  s.Pairs = report.Pairs.size();
  double sumAbs = 0.0, sumSquares = 0.0;
  for (std::size_t i = 0; i < report.Pairs.size(); ++i) {
    const double m = std::fabs(report.Pairs[i].Misfit);
    sumAbs += m;
    sumSquares += m * m;
    s.Disagreeing += report.Pairs[i].Agrees ? 0u : 1u;
    if (m > s.LargestMisfit) {
      s.LargestMisfit = m;
      s.Largest = i;
    }
  }
  if (s.Pairs > 0) {
    s.MeanAbsoluteMisfit = sumAbs / static_cast<double>(s.Pairs);
    s.RmsMisfit = std::sqrt(sumSquares / static_cast<double>(s.Pairs));
  }
  return report;
}

std::vector<TravelTime> PickedTravelTimes(std::span<const ShotPicks> shots) {
  std::vector<TravelTime> times;
  for (std::size_t s = 0; s < shots.size(); ++s) {
    const ShotPicks& shot = shots[s];
    const std::size_t n = std::min(shot.Picks.size(), shot.Geometry.size());
    for (std::size_t t = 0; t < n; ++t) {
      if (!shot.Picks[t].Picked)
        continue;
      times.push_back(
          {s, t, shot.Geometry[t].SourceX, shot.Geometry[t].ReceiverX, shot.Picks[t].Time});
    }
  }
  return times;
}

std::size_t ReconcileReciprocalPairs(std::vector<ShotPicks>& shots,
                                     const std::function<const GatherData*(std::size_t)>& gather,
                                     const ReciprocitySettings& settings) {
  const ReciprocityReport report = FindReciprocalPairs(PickedTravelTimes(shots), settings);
  struct Again {
    std::size_t Shot, Trace;
    double Near;
  };
  std::vector<Again> again;
  for (const ReciprocalPair& pair : report.Pairs) {
    if (pair.Agrees)
      continue;
    const float first = shots[pair.First.Shot].Picks[pair.First.Trace].Quality;
    const float second = shots[pair.Second.Shot].Picks[pair.Second.Trace].Quality;
    const bool firstWeaker = first < second;
    const TravelTime& weak = firstWeaker ? pair.First : pair.Second;
    const TravelTime& strong = firstWeaker ? pair.Second : pair.First;
    again.push_back({weak.Shot, weak.Trace, strong.Time});
  }
  std::stable_sort(again.begin(), again.end(),
                   [](const Again& a, const Again& b) { return a.Shot < b.Shot; });
  std::size_t moved = 0;
  for (std::size_t i = 0; i < again.size();) {
    const std::size_t shot = again[i].Shot;
    const GatherData* g = gather(shot);
    for (; i < again.size() && again[i].Shot == shot; ++i) {
      if (g == nullptr)
        continue;
      Pick& pick = shots[shot].Picks[again[i].Trace];
      const Pick found = SnapPick(*g, again[i].Trace, again[i].Near, settings.TimeTolerance);
      if (!found.Picked || std::fabs(found.Time - again[i].Near) > settings.TimeTolerance)
        continue;
      pick = {true, found.Time, std::min(pick.Quality, found.Quality)};
      ++moved;
    }
  }
  return moved;
}

} // namespace picking
