#pragma once
// The one renderer of a chart: screen, bitmap and vector copies and print all come from it.
//
// Coordinates are the painter's logical units, treated as pixels; fonts are sized in the
// same units, so a painter scaled onto a printer page shows the chart as on screen. The
// renderer only reads the chart; the ranges to draw are passed in, so that an animated
// zoom can show the frames between two states without changing the state.
#include "platform/chart/chart.h"
#include "platform/chart/scale_map.h"
#include "platform/chart/ticks.h"

#include <QPointF>
#include <QRectF>

#include <vector>

class QPainter;

// Where the parts of a chart go for one area and one set of ranges.
struct ChartLayout {
  QRectF Area;
  QRectF Plot;         // the front plane of the plot, where data are mapped
  QPointF Depth{0, 0}; // back plane = front plane moved by Depth (0, 0 in 2D)
  ScaleMap X, Y;
  TickSet XTicks, YTicks;
};

struct RenderOptions {
  bool Antialiasing = true;
};

ChartLayout LayoutChart(const TChart& chart, const ChartRanges& ranges, const QRectF& area);

// The horizontal band heading lines are centred in. A line wider than the band is drawn with
// its start elided ("…" and the tail), so the end of it always shows.
QRectF HeadingBand(const QRectF& area);

void RenderChart(const TChart& chart, QPainter& painter, const QRectF& area,
                 const ChartRanges& ranges, const RenderOptions& options = {});
inline void RenderChart(const TChart& chart, QPainter& painter, const QRectF& area) {
  RenderChart(chart, painter, area, chart.Ranges());
}
