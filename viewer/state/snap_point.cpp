#include "viewer/state/snap_point.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

std::optional<double> SnapTime(std::span<const float> samples, double firstTime, double dt,
                               double time, double halfWindow, SnapPoint point) {
  if (point == SnapPoint::Onset || samples.empty() || !(dt > 0) || !std::isfinite(time) ||
      !(halfWindow >= 0))
    return std::nullopt;
  const double n = double(samples.size());
  const double lo = std::max(0.0, std::ceil((time - halfWindow - firstTime) / dt));
  const double hi = std::min(n - 1, std::floor((time + halfWindow - firstTime) / dt));
  if (!(lo <= hi))
    return std::nullopt;
  const auto a = std::size_t(lo), b = std::size_t(hi);
  auto at = [&](double i) { return firstTime + i * dt; };
  if (point == SnapPoint::ZeroCrossing) {
    std::optional<double> best;
    for (std::size_t i = a; i < b; ++i) {
      const double y0 = samples[i], y1 = samples[i + 1];
      if (!std::isfinite(y0) || !std::isfinite(y1) || (y0 > 0) == (y1 > 0) || y0 == y1)
        continue;
      const double t = at(double(i) + y0 / (y0 - y1));
      if (!best || std::fabs(t - time) < std::fabs(*best - time))
        best = t;
    }
    return best;
  }
  const double sign = point == SnapPoint::Peak ? 1.0 : -1.0;
  std::optional<std::size_t> best;
  for (std::size_t i = a; i <= b; ++i)
    if (std::isfinite(samples[i]) && (!best || sign * samples[i] > sign * samples[*best]))
      best = i;
  if (!best)
    return std::nullopt;
  const std::size_t i = *best;
  double shift = 0;
  if (i > 0 && i + 1 < samples.size() && std::isfinite(samples[i - 1]) &&
      std::isfinite(samples[i + 1])) {
    const double ym = samples[i - 1], y0 = samples[i], yp = samples[i + 1];
    const double curve = ym - 2 * y0 + yp;
    if (curve != 0)
      shift = std::clamp(0.5 * (ym - yp) / curve, -0.5, 0.5);
  }
  return at(double(i) + shift);
}
