#pragma once
// What a line dragged over the travel-time chart says: the apparent velocity along it and its
// intercept time at the shot it lies over. No Qt.
//
// Conventions: positions in metres, times in seconds, velocities in m/s (positive, whichever
// way the line runs). The shot a line belongs to is the one whose picks under the line's span
// lie closest to it (by mean time difference); with no picks under it, the shot whose source
// is nearest the line's middle.
#include <cstddef>
#include <span>
#include <utility>
#include <vector>

struct TravelTimeShot {
  double SourceX = 0;
  std::vector<std::pair<double, double>> Picks; // receiver x, time
};

struct TravelTimeLine {
  double X0 = 0, T0 = 0, X1 = 0, T1 = 0;
};

struct LineReading {
  bool HasVelocity = false; // false for a level line (no time difference)
  double Velocity = 0;
  bool HasShot = false; // false when there are no shots, or the line has no width
  std::size_t Shot = 0;
  double SourceX = 0;
  double Intercept = 0; // the line's time at the shot's source
};

[[nodiscard]] LineReading ReadTravelTimeLine(const TravelTimeLine& line,
                                             std::span<const TravelTimeShot> shots);
