#include "platform/chart/axis_range.h"

#include <cmath>

AxisRange AutoRange(bool any, double lo, double hi) {
  if (!any || !std::isfinite(lo) || !std::isfinite(hi) || hi < lo)
    return {};
  if (hi > lo)
    return {lo, hi};
  const double half = lo == 0.0 ? 1.0 : std::fabs(lo) * 0.1;
  // Near the end of the double range one side would overflow: widen to the other only.
  if (!std::isfinite(lo + half))
    return {lo - 2 * half, lo};
  if (!std::isfinite(lo - half))
    return {lo, lo + 2 * half};
  return {lo - half, lo + half};
}

static double Mix(double a, double b, double t) { return a + (b - a) * t; }

ChartRanges Blend(const ChartRanges &from, const ChartRanges &to, double t) {
  if (t >= 1.0)
    return to;
  return {{Mix(from.X.Min, to.X.Min, t), Mix(from.X.Max, to.X.Max, t)},
          {Mix(from.Y.Min, to.Y.Min, t), Mix(from.Y.Max, to.Y.Max, t)}};
}
