// Floating-point steps that raise the layer's math errors instead of producing an infinity
// or a NaN, as window code must; tests use them to state that rule.
#pragma once

#include "platform/forms/exceptions.h"

// a / b; EZeroDivide for x / 0 (x not 0), EInvalidOp for 0 / 0 or a NaN, EOverflow when the
// quotient is too large.
double CheckedDivide(double a, double b);
// v itself when finite; EInvalidOp for a NaN, EOverflow for an infinity.
double CheckedValue(double v);
// v rounded to float; EOverflow when it does not fit, EInvalidOp for a NaN.
float CheckedSingle(double v);
