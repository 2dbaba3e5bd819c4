#pragma once
// Axis ticks: steps of 1, 2 or 5 times a power of ten, and their labels.
//
// Tick values are k * Step for whole k inside the range (ends included within a tiny
// tolerance); a value within a millionth of a step of zero is exactly 0, so labels never
// read "-1.3e-17". Labels are plain decimals with as many decimals as the step needs, so
// neighbours differ in their last digit however deep the zoom ("1.5387", "1.5388"). An
// exponent ("3e8", "2.5e-6") is used only where plain labels would be mostly zeros: ticks
// reaching 1e6 on a step of 1000 or more, or all ticks below 1e-4 in magnitude.
#include "platform/chart/axis_range.h"

#include <string>
#include <vector>

struct TickSet {
  double Step = 1.0;
  std::vector<double> Values;
  int Decimals = 0;        // fixed-point decimals, when not Scientific
  bool Scientific = false; // label as mantissa and exponent
  int Precision = 0;       // mantissa decimals, when Scientific
};

// The nice step for a span divided into at most maxTicks parts (maxTicks >= 1).
double NiceStep(double span, int maxTicks);

// Ticks of a range with about maxTicks intervals at most.
TickSet MakeTicks(const AxisRange& range, int maxTicks);

std::string FormatTick(double value, const TickSet& ticks);
