#include "platform/forms/testing/float_checks.h"

#include <cmath>
#include <limits>

double CheckedValue(double v) {
  if (std::isnan(v))
    throw EInvalidOp();
  if (std::isinf(v))
    throw EOverflow();
  return v;
}

double CheckedDivide(double a, double b) {
  if (std::isnan(a) || std::isnan(b))
    throw EInvalidOp();
  if (b == 0.0) {
    if (a == 0.0)
      throw EInvalidOp();
    throw EZeroDivide();
  }
  return CheckedValue(a / b);
}

float CheckedSingle(double v) {
  CheckedValue(v);
  // Beyond this the value rounds to infinity as a float (the halfway point above FLT_MAX).
  constexpr double limit = 0x1.ffffffp127;
  if (std::fabs(v) >= limit)
    throw EOverflow();
  return static_cast<float>(v);
}
