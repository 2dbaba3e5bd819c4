#pragma once
// The line a bare stroke of series `index` would draw: its visible points after decimation
// and clipping, pieces joined, in logical pixels of `area`. Tests compare the renderer with
// it, and the paint benchmark times a whole paint against one drawPolyline of it. (Past four
// points a column the renderer fills column spans instead.)

#include "platform/chart/chart.h"
#include "platform/chart/chart_renderer.h"
#include "platform/chart/visible_runs.h"

#include <QPointF>
#include <QRectF>

#include <span>
#include <vector>

inline std::vector<QPointF> StrokedPoints(const TChart& chart, const QRectF& area, int index = 0) {
  std::vector<QPointF> points;
  const TChartSeries* s = chart.GetSeries(index);
  if (!s)
    return points;
  const ChartLayout l = LayoutChart(chart, chart.Ranges(), area);
  ForEachVisibleRun(
      *s, l, false,
      [&](std::span<const PixelPoint> piece) {
        for (const auto& pt : piece)
          points.emplace_back(pt.x, pt.y);
      },
      [](std::span<const ColumnSpan>) {});
  return points;
}
