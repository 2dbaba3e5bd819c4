#include "platform/chart/axis_layout.h"

#include "platform/chart/chart_look.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

namespace axis_layout {

using chart_look::kGap;
using chart_look::kMargin;
using chart_look::kTickLength;

double MaxLabelWidth(const TickSet& ticks, const QFontMetricsF& label) {
  double w = 0;
  for (double v : ticks.Values)
    w = std::max(w, label.horizontalAdvance(QString::fromStdString(FormatTick(v, ticks))));
  return w;
}

TickSet VerticalTicks(const AxisRange& range, double top, double bottom,
                      const QFontMetricsF& label) {
  return MakeTicks(range, std::max(1, int((bottom - top) / (label.height() * 2.2))));
}

double PlotLeft(double areaLeft, const TickSet& verticalTicks, bool titled,
                const QFontMetricsF& label, const QFontMetricsF& axisTitle) {
  double left = areaLeft + kMargin + MaxLabelWidth(verticalTicks, label) + kTickLength + kGap;
  if (titled)
    left += axisTitle.height() + kGap;
  return left;
}

TickSet FitHorizontalTicks(MakeTicksFn makeTicks, const AxisRange& range, double left,
                           double& right, double guessWidth, const QFontMetricsF& label) {
  auto ticksFor = [&](double width, double labelWidth) {
    return makeTicks(range, std::max(1, int(width / (labelWidth + 24))));
  };
  const TickSet guess = ticksFor(std::max(1.0, right - left), guessWidth);
  const double widest = MaxLabelWidth(guess, label);
  right -= widest / 2;
  right = std::max(right, left + 1);
  return ticksFor(right - left, widest);
}

void DrawVerticalTicks(QPainter& p, const QRectF& area, const QRectF& plot, const ScaleMap& y,
                       const TickSet& ticks, const QFontMetricsF& label) {
  for (double v : ticks.Values) {
    const double at = y.ToPixel(v);
    p.drawLine(QPointF(plot.left() - kTickLength, at), QPointF(plot.left(), at));
    const QRectF box(area.left(), at - label.height() / 2,
                     plot.left() - kTickLength - kGap - area.left(), label.height());
    p.drawText(box, Qt::AlignRight | Qt::AlignVCenter,
               QString::fromStdString(FormatTick(v, ticks)));
  }
}

} // namespace axis_layout
