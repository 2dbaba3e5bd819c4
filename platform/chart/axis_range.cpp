#include "platform/chart/axis_range.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kMinRelativeSpan = 1e-12;
constexpr double kMinAbsoluteSpan = 1e-200;
} // namespace

double MinSpan(double lo, double hi) {
  return std::max(kMinAbsoluteSpan, std::max(std::fabs(lo), std::fabs(hi)) * kMinRelativeSpan);
}

bool Mappable(const AxisRange& r) {
  return std::isfinite(r.Min) && std::isfinite(r.Max) && r.Max > r.Min &&
         std::isfinite(r.Max - r.Min) && r.Max - r.Min >= MinSpan(r.Min, r.Max);
}

AxisRange AutoRange(bool any, double lo, double hi) {
  if (!any || !std::isfinite(lo) || !std::isfinite(hi) || hi < lo)
    return {};
  if (hi > lo && hi - lo >= MinSpan(lo, hi))
    return {lo, hi};
  if (hi > lo) {
    const double mid = lo + (hi - lo) / 2, half = MinSpan(lo, hi) / 2;
    return {mid - half, mid + half};
  }
  const double half = lo == 0.0 ? 1.0 : std::max(std::fabs(lo) * 0.1, kMinAbsoluteSpan);
  // Near the end of the double range one side would overflow: widen to the other only.
  if (!std::isfinite(lo + half))
    return {lo - 2 * half, lo};
  if (!std::isfinite(lo - half))
    return {lo, lo + 2 * half};
  return {lo - half, lo + half};
}

static double Mix(double a, double b, double t) {
  return a + (b - a) * t;
}

ChartRanges Blend(const ChartRanges& from, const ChartRanges& to, double t) {
  if (t >= 1.0)
    return to;
  return {{Mix(from.X.Min, to.X.Min, t), Mix(from.X.Max, to.X.Max, t)},
          {Mix(from.Y.Min, to.Y.Min, t), Mix(from.Y.Max, to.Y.Max, t)}};
}
