#pragma once
// The look every chart window of the viewer starts from: the chart fills its parent under a
// raised bevel, flat (no 3D), a gradient behind a clear back wall, the heading and axis titles
// given (nullptr leaves one as it is) and the legend shown or not. What a window adds (its
// series, zoom, hints) it sets itself after this.
#include "platform/chart/chart.h"

struct ChartSetup {
  const char* Heading = nullptr;
  const char* BottomAxis = nullptr;
  const char* LeftAxis = nullptr;
  bool Legend = false;
};

void SetUpChart(TChart& chart, const ChartSetup& setup);
