#include "viewer/state/travel_time_line.h"

#include <algorithm>
#include <cmath>
#include <limits>

LineReading ReadTravelTimeLine(const TravelTimeLine& line, std::span<const TravelTimeShot> shots) {
  LineReading r;
  const double dx = line.X1 - line.X0, dt = line.T1 - line.T0;
  if (!std::isfinite(dx) || !std::isfinite(dt))
    return r;
  if (dt != 0 && dx != 0) {
    r.HasVelocity = true;
    r.Velocity = std::fabs(dx / dt);
  }
  if (dx == 0 || shots.empty())
    return r;
  auto timeAt = [&](double x) { return line.T0 + (x - line.X0) * dt / dx; };
  const double lo = std::min(line.X0, line.X1), hi = std::max(line.X0, line.X1);
  double best = std::numeric_limits<double>::infinity();
  for (std::size_t s = 0; s < shots.size(); ++s) {
    double sum = 0;
    std::size_t n = 0;
    for (const auto& [x, t] : shots[s].Picks)
      if (x >= lo && x <= hi && std::isfinite(t)) {
        sum += std::fabs(t - timeAt(x));
        ++n;
      }
    if (n > 0 && sum / double(n) < best) {
      best = sum / double(n);
      r.Shot = s;
      r.HasShot = true;
    }
  }
  if (!r.HasShot) {
    const double middle = (lo + hi) / 2;
    for (std::size_t s = 0; s < shots.size(); ++s)
      if (std::fabs(shots[s].SourceX - middle) < best) {
        best = std::fabs(shots[s].SourceX - middle);
        r.Shot = s;
        r.HasShot = true;
      }
  }
  if (r.HasShot) {
    r.SourceX = shots[r.Shot].SourceX;
    r.Intercept = timeAt(r.SourceX);
  }
  return r;
}
