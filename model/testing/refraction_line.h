// Picks of a refraction line through a known model, for the interpretation's tests and
// benchmark. Times are the first arrivals: the direct wave along the chord between source
// and receiver, and head waves along each refractor. A refractor of any shape is timed by
// Fermat's principle over a fine grid of its points (down to the refractor, along it,
// up again, each leg straight): exact to the grid's second order, since the legs meet the
// refractor where the time is stationary. A third layer is timed only under flat layers,
// by the closed form x/v3 + 2 h1 k13 + 2 h2 k23.
#pragma once

#include "picking/pick_files.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <vector>

namespace model::testing {

struct LineModel {
  double V1 = 600.0;
  double V2 = 2200.0;
  double V3 = 0.0; // 0: two layers
  // Depth below the datum (elevation 0) of the surface and of each refractor, at x.
  std::function<double(double)> Surface = [](double) { return 0.0; };
  std::function<double(double)> Refractor = [](double) { return 12.0; };
  double FlatRefractor3 = 0.0; // depth of the third layer's top (flat layers only)
};

struct LineLayout {
  std::vector<double> Receivers;
  std::vector<double> Sources;
  double Noise = 0.0005; // seconds, one standard deviation
  unsigned Seed = 29;
  bool Elevations = false; // carry the surface as receiver elevations
};

inline std::vector<double> EvenPositions(double first, double step, std::size_t count) {
  std::vector<double> x;
  for (std::size_t i = 0; i < count; ++i)
    x.push_back(first + step * static_cast<double>(i));
  return x;
}

class LineTimer {
public:
  LineTimer(const LineModel& m, double left, double right) : m_(m) {
    constexpr double step = 0.05;
    for (double x = left - 60.0; x <= right + 60.0; x += step) {
      px_.push_back(x);
      pz_.push_back(m.Refractor(x));
    }
    arc_.assign(px_.size(), 0.0);
    for (std::size_t i = 1; i < px_.size(); ++i)
      arc_[i] = arc_[i - 1] + std::hypot(px_[i] - px_[i - 1], pz_[i] - pz_[i - 1]);
  }

  [[nodiscard]] double Time(double xs, double xr) const {
    const double zs = m_.Surface(xs);
    const double zr = m_.Surface(xr);
    double best = std::hypot(xr - xs, zr - zs) / m_.V1;
    if (xr == xs)
      return best;
    // Head wave on refractor 2: enter at P, leave at Q, P before Q along the travel direction.
    const bool forward = xr > xs;
    double bestEnter = std::numeric_limits<double>::infinity();
    double bestLeave = std::numeric_limits<double>::infinity();
    std::size_t enter = 0;
    std::size_t leave = 0;
    for (std::size_t i = 0; i < px_.size(); ++i) {
      const double sign = forward ? 1.0 : -1.0;
      const double a = std::hypot(px_[i] - xs, pz_[i] - zs) / m_.V1 - sign * arc_[i] / m_.V2;
      const double b = std::hypot(px_[i] - xr, pz_[i] - zr) / m_.V1 + sign * arc_[i] / m_.V2;
      if (a < bestEnter) {
        bestEnter = a;
        enter = i;
      }
      if (b < bestLeave) {
        bestLeave = b;
        leave = i;
      }
    }
    if (forward ? enter < leave : enter > leave)
      best = std::min(best, bestEnter + bestLeave);
    if (m_.V3 > 0.0) {
      const double h1 = m_.Refractor(0.0);
      const double h2 = m_.FlatRefractor3 - h1;
      const double k13 = std::sqrt(1.0 / (m_.V1 * m_.V1) - 1.0 / (m_.V3 * m_.V3));
      const double k23 = std::sqrt(1.0 / (m_.V2 * m_.V2) - 1.0 / (m_.V3 * m_.V3));
      best = std::min(best, std::abs(xr - xs) / m_.V3 + 2.0 * h1 * k13 + 2.0 * h2 * k23);
    }
    return best;
  }

private:
  LineModel m_;
  std::vector<double> px_, pz_, arc_;
};

// One shot a source, a trace a receiver (the receiver at the source is picked at its time).
inline std::vector<picking::ShotPicks> MakeLine(const LineModel& model, const LineLayout& layout) {
  const double left = std::min(*std::min_element(layout.Receivers.begin(), layout.Receivers.end()),
                               *std::min_element(layout.Sources.begin(), layout.Sources.end()));
  const double right = std::max(*std::max_element(layout.Receivers.begin(), layout.Receivers.end()),
                                *std::max_element(layout.Sources.begin(), layout.Sources.end()));
  const LineTimer timer(model, left, right);
  std::mt19937 random(layout.Seed);
  std::normal_distribution<double> noise(0.0, layout.Noise);
  std::vector<picking::ShotPicks> shots;
  for (double xs : layout.Sources) {
    picking::ShotPicks shot;
    shot.File = "shot.sgy";
    for (double xr : layout.Receivers) {
      shot.Geometry.push_back({xs, xr, xr - xs});
      const double t = timer.Time(xs, xr) + (layout.Noise > 0.0 ? noise(random) : 0.0);
      shot.Picks.push_back({true, std::max(0.0, t), 1.0f});
      if (layout.Elevations)
        shot.ReceiverZ.push_back(-model.Surface(xr));
    }
    shots.push_back(std::move(shot));
  }
  return shots;
}

} // namespace model::testing
