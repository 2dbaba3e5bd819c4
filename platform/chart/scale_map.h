#pragma once
// Linear map between a data interval and a pixel interval.
//
// Pixels are logical device units of the painter (doubles, not rounded). The pixel end may
// lie below the start: the y axis maps Min to the bottom edge, which has the larger pixel.
// A degenerate data interval maps every value to the middle of the pixel interval.
#include "platform/chart/axis_range.h"

class ScaleMap {
public:
  ScaleMap() = default;
  ScaleMap(const AxisRange& data, double p0, double p1);

  double ToPixel(double v) const { return p0_ + (v - d0_) * factor_; }
  double ToData(double p) const;
  // Data units per pixel, signed like the map.
  double DataPerPixel() const;
  double P0() const { return p0_; }
  double P1() const { return p1_; }

private:
  double d0_ = 0, d1_ = 1, p0_ = 0, p1_ = 1, factor_ = 1;
};
