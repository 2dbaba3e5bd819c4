#include "platform/chart/scale_map.h"

ScaleMap::ScaleMap(const AxisRange& data, double p0, double p1)
    : d0_(data.Min), d1_(data.Max), p0_(p0), p1_(p1) {
  const double span = d1_ - d0_;
  if (span != 0.0) {
    factor_ = (p1_ - p0_) / span;
  } else {
    factor_ = 0.0;
    p0_ = (p0 + p1) / 2;
  }
}

double ScaleMap::ToData(double p) const {
  if (factor_ == 0.0)
    return d0_;
  return d0_ + (p - p0_) / factor_;
}

double ScaleMap::DataPerPixel() const {
  return factor_ == 0.0 ? 0.0 : 1.0 / factor_;
}
