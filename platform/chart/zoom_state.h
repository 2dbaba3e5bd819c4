#pragma once
// The ranges a chart or a gather shows: the automatic ones (from its data) or the zoom the
// user made, and the changes to them. Every change answers whether it changed anything, so
// the owner signals its view only then. A range that cannot be mapped (empty, inverted,
// non-finite, too narrow) is refused.
#include "platform/chart/axis_range.h"

class ZoomState {
public:
  bool Zoomed() const { return zoomed_; }
  ChartRanges Shown(const ChartRanges& automatic) const { return zoomed_ ? zoom_ : automatic; }

  [[nodiscard]] bool ZoomTo(const ChartRanges& ranges) {
    if (!Mappable(ranges.X) || !Mappable(ranges.Y) || (zoomed_ && zoom_ == ranges))
      return false;
    zoom_ = ranges;
    zoomed_ = true;
    return true;
  }
  // from, the ranges shown, moved by data distances.
  [[nodiscard]] bool ScrollBy(const ChartRanges& from, double dx, double dy) {
    ChartRanges to = from;
    to.X.Min += dx;
    to.X.Max += dx;
    to.Y.Min += dy;
    to.Y.Max += dy;
    if (!Mappable(to.X) || !Mappable(to.Y) || to == from)
      return false;
    zoom_ = to;
    zoomed_ = true;
    return true;
  }
  [[nodiscard]] bool Undo() {
    const bool was = zoomed_;
    zoomed_ = false;
    return was;
  }

private:
  bool zoomed_ = false;
  ChartRanges zoom_;
};
