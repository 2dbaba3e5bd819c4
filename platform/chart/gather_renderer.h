#pragma once
// The one renderer of a gather: screen, SVG and PNG copies and print all come from it.
//
// It draws what it is given: the traces of a plan (gather_layout.h), each with its samples,
// its first sample's time and its peak, and knows nothing of where they came from. A trace
// of the plan that is missing from the list is left blank. Samples that are not finite
// are drawn as 0.
//
// Cost stays bounded by the pixels: where several samples fall on one pixel row a wiggle is
// reduced to that row's lowest and highest point, and the image look takes the strongest
// sample of the row, so a one-sample spike shows at any zoom.
#include "platform/chart/gather_layout.h"
#include "platform/chart/gather_style.h"

#include <QPointF>

#include <cstdint>
#include <span>
#include <vector>

class QPainter;

struct GatherTrace {
  std::int64_t Number = 0;
  bool Dead = false;
  double FirstTime = 0; // seconds, time of sample 0
  float Peak = 0;       // largest finite |sample|
  std::span<const float> Samples;
};

// A mark on a trace at a time (a first-break pick): drawn over the traces in both looks,
// filled when strong, hollow when weak; only on the traces a plan draws.
struct GatherMark {
  std::int64_t Trace = 0;
  double Time = 0; // seconds
  bool Weak = false;
  bool operator==(const GatherMark&) const = default;
};

// The radius of a mark's disc in pixels at a trace spacing: smaller where traces crowd.
double MarkRadius(double spacing);

// A trace's samples, in time order, as one stroked line: x = axis + clipped offset,
// y = the sample's row; reduced to each row's lowest and highest point where samples
// outnumber rows. pixelsPerUnit: pixels for an amplitude of 1; clipPixels: largest offset.
void WiggleLine(const GatherLayout& layout, double axis, double pixelsPerUnit, double clipPixels,
                const GatherTrace& trace, double sampleInterval, std::vector<QPointF>& out);

// Pixels per unit of amplitude for a trace under a style and plan (0 for a flat or dead
// trace: dead traces are drawn as a straight dashed line on their axis).
double TracePixelsPerUnit(const GatherStyle& style, const GatherPlan& plan,
                          const GatherTrace& trace, float commonPeak);

// The largest peak among the live traces (the common scale's reference).
float CommonPeak(std::span<const GatherTrace> traces);

// traces ascend by number and belong to plan; marks may come in any order; the painter is
// left as it was.
void RenderGather(QPainter& painter, const GatherLayout& layout, const GatherPlan& plan,
                  const GatherTitles& titles, const GatherStyle& style, double sampleInterval,
                  std::span<const GatherTrace> traces, std::span<const GatherMark> marks = {});
