#pragma once
// Axis ranges of a chart and how the automatic ones are made.
//
// A range is Min < Max, both finite, in data units, and never narrower than MinSpan: a
// window below a trillionth of its magnitude would show the rounding of doubles rather than
// data, and below 1e-200 the pixels per data unit could overflow. Automatic ranges come from
// the finite values only; an empty set gives 0 .. 1, a single value v gives v -/+ a tenth of
// |v| (or -/+ 1 for 0), so every range can be mapped to pixels.
#include <cstddef>

struct AxisRange {
  double Min = 0.0;
  double Max = 1.0;
  double Span() const { return Max - Min; }
  bool operator==(const AxisRange&) const = default;
};

struct ChartRanges {
  AxisRange X;
  AxisRange Y;
  bool operator==(const ChartRanges&) const = default;
};

// The narrowest span a range around lo .. hi may have.
double MinSpan(double lo, double hi);
// Finite, ordered and not narrower than MinSpan; zoom and scroll refuse anything else.
bool Mappable(const AxisRange& r);

// Range of lo .. hi where any is false for no data at all; widens a too narrow span.
AxisRange AutoRange(bool any, double lo, double hi);

// Linear blend used by the animated zoom, t in 0 .. 1.
ChartRanges Blend(const ChartRanges& from, const ChartRanges& to, double t);
