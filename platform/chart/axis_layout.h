#pragma once
// The axis-fitting the chart and the gather share: the vertical axis stands left of the plot
// with its labels right-aligned against the ticks; the horizontal axis gets as many ticks as
// its widest label lets fit. Lengths are the painter's logical units; the look is
// chart_look.h's.
#include "platform/chart/axis_range.h"
#include "platform/chart/scale_map.h"
#include "platform/chart/ticks.h"

#include <QRectF>

class QFontMetricsF;
class QPainter;

namespace axis_layout {

using MakeTicksFn = TickSet (*)(const AxisRange& range, int maxTicks);

double MaxLabelWidth(const TickSet& ticks, const QFontMetricsF& label);

// Ticks of the vertical axis of a plot from top to bottom: a label every 2.2 label heights.
TickSet VerticalTicks(const AxisRange& range, double top, double bottom,
                      const QFontMetricsF& label);

// The plot's left edge: the margin, the widest label, the tick and, with a title, the
// title's height.
double PlotLeft(double areaLeft, const TickSet& verticalTicks, bool titled,
                const QFontMetricsF& label, const QFontMetricsF& axisTitle);

// The horizontal axis between left and right: ticks for labels guessWidth wide, right drawn
// in by half the widest of their labels so the last one fits, then the ticks the real labels
// allow. right is updated; it stays right of left.
TickSet FitHorizontalTicks(MakeTicksFn makeTicks, const AxisRange& range, double left,
                           double& right, double guessWidth, const QFontMetricsF& label);

// The vertical axis's ticks and their labels, in the painter's pen and font (label's).
void DrawVerticalTicks(QPainter& painter, const QRectF& area, const QRectF& plot, const ScaleMap& y,
                       const TickSet& ticks, const QFontMetricsF& label);

} // namespace axis_layout
