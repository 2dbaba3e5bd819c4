#pragma once
// Where a gather goes on the page: trace numbers across, time downwards.
//
// Conventions:
// - Traces are numbered from 0 in file order; trace k is centred on the pixel X.ToPixel(k),
//   so the automatic range of n traces is -0.5 .. n - 0.5 and every trace owns one unit.
// - Time is in seconds and grows downwards: Ranges.Y.Min maps to the top of the plot.
// - Pixels are the painter's logical units, as everywhere in the chart.
// - When several traces fall on one pixel column only every Stride-th is drawn; strides are
//   powers of two and drawn traces multiples of the stride, so scrolling and zooming keep
//   drawing (and reading) the same traces.
#include "platform/chart/axis_range.h"
#include "platform/chart/scale_map.h"
#include "platform/chart/ticks.h"

#include <QRectF>

#include <cstdint>
#include <string>
#include <vector>

struct GatherLayout {
  QRectF Area;
  QRectF Plot;
  ScaleMap X; // trace number -> column
  ScaleMap Y; // time -> row
  TickSet TraceTicks, TimeTicks;
};

// The traces a view draws: First, First + Stride, ... up to Last, all inside 0 .. count - 1.
// Empty when Last < First.
struct GatherPlan {
  std::int64_t First = 0;
  std::int64_t Last = -1;
  std::int64_t Stride = 1;
  double Spacing = 0;          // pixels between two drawn traces
  std::int64_t TraceCount = 0; // traces in the whole gather
  bool Empty() const { return Last < First; }
  std::int64_t Count() const { return Empty() ? 0 : (Last - First) / Stride + 1; }
};

struct GatherTitles {
  std::vector<std::string> Heading;
  std::string TraceAxis = "Trace #";
  std::string TimeAxis = "Time (sec)";
  // Trace k is labelled FirstNumber + k (a shot of a longer file keeps the file's numbers).
  std::int64_t FirstNumber = 0;
  // A second axis under the plot: one value a trace (offsets, positions) at the trace ticks,
  // under its title; none when empty.
  std::string ValueAxis;
  std::vector<double> TraceValues;
};

GatherLayout LayoutGather(const GatherTitles& titles, const ChartRanges& ranges,
                          const QRectF& area);

// reach: how far a trace may be drawn from its own centre, in trace spacings (the clip), so
// that traces just outside the view that paint into it are drawn too.
GatherPlan PlanGather(const GatherLayout& layout, std::int64_t traceCount, double reach);

// The trace whose column holds pixel x (nearest centre), or -1 outside 0 .. count - 1.
std::int64_t TraceAtPixel(const GatherLayout& layout, double x, std::int64_t traceCount);
