#include "platform/chart/gather_layout.h"

#include "platform/chart/axis_layout.h"
#include "platform/chart/chart_look.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace {

using chart_look::kGap;
using chart_look::kMargin;
using chart_look::kTickLength;

// Trace numbers are whole: zoomed in closer than one trace a tick, tick every trace.
TickSet TraceTicks(const AxisRange& range, int maxTicks) {
  TickSet t = MakeTicks(range, maxTicks);
  if (t.Step >= 1.0)
    return t;
  t = TickSet{};
  t.Step = 1.0;
  for (double v = std::ceil(range.Min); v <= range.Max; v += 1.0)
    t.Values.push_back(v);
  return t;
}

} // namespace

GatherLayout LayoutGather(const GatherTitles& titles, const ChartRanges& ranges,
                          const QRectF& area) {
  GatherLayout l;
  l.Area = area;
  const QFontMetricsF title(chart_look::TitleFont()), label(chart_look::LabelFont()),
      axisTitle(chart_look::AxisTitleFont());

  double top = area.top() + kMargin;
  if (!titles.Heading.empty())
    top += double(titles.Heading.size()) * title.lineSpacing() + kGap;
  if (!titles.TraceAxis.empty())
    top += axisTitle.height() + kGap;
  top += label.height() + kTickLength + kGap;
  double bottom = area.bottom() - kMargin;
  if (!titles.TraceValues.empty()) {
    bottom -= label.height() + kTickLength + kGap;
    if (!titles.ValueAxis.empty())
      bottom -= axisTitle.height() + kGap;
  }
  bottom = std::max(bottom, top + 1);

  l.TimeTicks = axis_layout::VerticalTicks(ranges.Y, top, bottom, label);
  const double left =
      axis_layout::PlotLeft(area.left(), l.TimeTicks, !titles.TimeAxis.empty(), label, axisTitle);
  double right = area.right() - kMargin;
  // Ticks fall on round numbers of the labels, which may start past 0.
  const auto first = double(titles.FirstNumber);
  l.TraceTicks = axis_layout::FitHorizontalTicks(
      TraceTicks, {ranges.X.Min + first, ranges.X.Max + first}, left, right, 40, label);
  for (double& v : l.TraceTicks.Values)
    v -= first;

  l.Plot = QRectF(QPointF(left, top), QPointF(right, bottom));
  l.X = ScaleMap(ranges.X, left, right);
  l.Y = ScaleMap(ranges.Y, top, bottom);
  return l;
}

GatherPlan PlanGather(const GatherLayout& layout, std::int64_t traceCount, double reach) {
  GatherPlan plan;
  plan.TraceCount = std::max<std::int64_t>(traceCount, 0);
  const double perTrace = std::fabs(1.0 / layout.X.DataPerPixel()); // pixels a trace
  if (traceCount <= 0 || !std::isfinite(perTrace) || perTrace <= 0)
    return plan;
  std::int64_t stride = 1;
  while (double(stride) * perTrace < 1.0 && stride < (std::int64_t{1} << 40))
    stride *= 2;
  plan.Stride = stride;
  plan.Spacing = double(stride) * perTrace;

  const double lo = layout.X.ToData(layout.Plot.left());
  const double hi = layout.X.ToData(layout.Plot.right());
  const double margin = (std::max(0.0, reach) + 0.5) * double(stride);
  const double firstData = std::max(0.0, std::floor((lo - margin) / double(stride)));
  const double lastData = std::ceil(hi + margin);
  if (!std::isfinite(firstData) || !std::isfinite(lastData) || lastData < 0)
    return plan;
  const auto maxTrace = double(traceCount - 1);
  plan.First = std::int64_t(std::min(firstData * double(stride), maxTrace + 1));
  plan.Last = std::int64_t(std::min(lastData, maxTrace));
  // Drawn traces are multiples of the stride.
  plan.First += (stride - plan.First % stride) % stride;
  if (plan.Last >= plan.First)
    plan.Last = plan.First + (plan.Last - plan.First) / stride * stride;
  return plan;
}

std::int64_t TraceAtPixel(const GatherLayout& layout, double x, std::int64_t traceCount) {
  const double t = std::round(layout.X.ToData(x));
  if (!std::isfinite(t) || t < 0 || t > double(traceCount - 1))
    return -1;
  return std::int64_t(t);
}
