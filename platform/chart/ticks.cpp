#include "platform/chart/ticks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {
constexpr int kMaxTickCount = 1000; // guards against a step that underflows the range
constexpr double kLargeValue = 1e6;
constexpr double kCoarseStep = 1e3;
constexpr double kTinyValue = 1e-4;
} // namespace

double NiceStep(double span, int maxTicks) {
  span = std::fabs(span);
  if (!(span > 0.0) || !std::isfinite(span))
    return 1.0;
  const double raw = span / std::max(1, maxTicks);
  const double exponent = std::floor(std::log10(raw));
  const double magnitude = std::pow(10.0, exponent);
  const double norm = raw / magnitude;
  double nice = 10.0;
  if (norm <= 1.0 + 1e-9)
    nice = 1.0;
  else if (norm <= 2.0 + 1e-9)
    nice = 2.0;
  else if (norm <= 5.0 + 1e-9)
    nice = 5.0;
  // 10^e for negative e is not exact; building from the integer exponent keeps 0.0005 as
  // the double nearest 5e-4 rather than 5 * 1.0000000000000002e-4.
  if (exponent < 0)
    return nice / std::pow(10.0, -exponent);
  return nice * magnitude;
}

TickSet MakeTicks(const AxisRange& range, int maxTicks) {
  TickSet t;
  t.Step = NiceStep(range.Span(), maxTicks);
  const double tolerance = t.Step * 1e-6;
  const double first = std::ceil((range.Min - tolerance) / t.Step);
  for (int k = 0; k < kMaxTickCount; ++k) {
    double v = (first + k) * t.Step;
    if (v > range.Max + tolerance)
      break;
    if (std::fabs(v) < tolerance)
      v = 0.0;
    t.Values.push_back(v);
  }

  const int stepExp = static_cast<int>(std::floor(std::log10(t.Step) + 1e-9));
  double largest = 0.0;
  for (double v : t.Values)
    largest = std::max(largest, std::fabs(v));
  const int valueExp =
      largest > 0.0 ? static_cast<int>(std::floor(std::log10(largest) + 1e-9)) : stepExp;
  t.Decimals = std::max(0, -stepExp);
  // Plain decimals however deep the zoom; an exponent only where plain labels would be a row
  // of zeros: large values on a coarse step, or every tick tiny.
  // Tick values are products of the step, so the limits get a little slack.
  constexpr double slack = 1 - 1e-9;
  t.Scientific = (largest >= kLargeValue * slack && t.Step >= kCoarseStep * slack) ||
                 (largest > 0.0 && largest < kTinyValue * slack);
  t.Precision = std::min(std::max(0, valueExp - stepExp), 15);
  return t;
}

std::string FormatTick(double value, const TickSet& ticks) {
  char buf[64];
  if (value == 0.0)
    return "0";
  if (!ticks.Scientific) {
    std::snprintf(buf, sizeof buf, "%.*f", ticks.Decimals, value);
    return buf;
  }
  std::snprintf(buf, sizeof buf, "%.*e", ticks.Precision, value);
  // "2.5e-06" reads better as "2.5e-6", and "3.2e+08" as "3.2e8".
  std::string s(buf);
  const auto e = s.find('e');
  if (e == std::string::npos)
    return s;
  std::string mantissa = s.substr(0, e);
  std::string exp = s.substr(e + 1);
  const bool negative = !exp.empty() && exp[0] == '-';
  if (!exp.empty() && (exp[0] == '+' || exp[0] == '-'))
    exp.erase(0, 1);
  exp.erase(0, std::min(exp.find_first_not_of('0'), exp.size() - 1));
  return mantissa + "e" + (negative ? "-" : "") + exp;
}
