#pragma once
// What a chart or a gather tells the one view that shows it. State flows one way: the state
// signals, the view listens and redraws, and the state knows nothing of the view.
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
