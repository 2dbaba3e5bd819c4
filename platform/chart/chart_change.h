#pragma once
// What a chart or a gather tells the one view that shows it. State flows one way: the state
// signals, the view listens and redraws, and the state knows nothing of the view. Both follow
// one setter convention: a setter that changes a value signals, one that keeps it signals
// nothing (StoreChanged).
#include "platform/chart/axis_range.h"

struct ChartChange {
  enum class Kind {
    Content, // anything drawn changed: redraw
    Ranges,  // the ranges shown changed, from From; Animate says whether to move gradually
    Gone,    // the state is being destroyed: let go of it
  };
  Kind What = Kind::Content;
  ChartRanges From;
  bool Animate = false;
};

// Stores value in field; true when that changed it.
template <class T, class V> [[nodiscard]] bool StoreChanged(T& field, const V& value) {
  if (field == value)
    return false;
  field = value;
  return true;
}
