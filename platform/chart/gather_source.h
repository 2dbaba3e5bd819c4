#pragma once
// Where a gather's traces come from. The chart asks for exactly the traces a view draws (a
// plan, gather_layout.h) at every paint; a source decides how to read and keep them.
#include "platform/chart/axis_range.h"
#include "platform/chart/gather_layout.h"
#include "platform/chart/gather_renderer.h"

#include <cstdint>
#include <span>

class GatherSource {
public:
  virtual ~GatherSource() = default;
  virtual std::int64_t TraceCount() const = 0;
  virtual double SampleInterval() const = 0; // seconds, > 0
  // The time range the unzoomed view shows.
  virtual AxisRange TimeRange() const = 0;
  // The traces of the plan that could be had, ascending by number. They stay valid until
  // the next call.
  virtual std::span<const GatherTrace> Traces(const GatherPlan& plan) = 0;
};
