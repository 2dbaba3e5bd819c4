#include "platform/forms/str_to_float.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <system_error>

namespace {

// The number part of a text that passed the grammar, ready for std::from_chars, and the
// decimal exponent of its first non-zero digit (to tell overflow from underflow).
struct Slice {
  const char* first;
  const char* last;
  bool negative;
  bool allZero;
  long magnitude;
};

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

bool Scan(const std::string& text, Slice& out) {
  const char* p = text.data();
  const char* end = p + text.size();
  while (p < end && *p == ' ')
    ++p;
  while (end > p && end[-1] == ' ')
    --end;
  out.negative = false;
  if (p < end && (*p == '+' || *p == '-')) {
    out.negative = *p == '-';
    ++p;
  }
  // from_chars takes '-' but not '+': keep the minus inside the slice.
  out.first = out.negative ? p - 1 : p;
  long firstNonZero = 0; // position relative to the decimal point of the leading digit
  bool seenNonZero = false;
  long intDigits = 0;
  const char* q = p;
  for (; q < end && IsDigit(*q); ++q) {
    if (*q != '0' && !seenNonZero) {
      seenNonZero = true;
      firstNonZero = intDigits;
    }
    ++intDigits;
  }
  long fracDigits = 0;
  if (q < end && *q == '.') {
    ++q;
    for (; q < end && IsDigit(*q); ++q) {
      ++fracDigits;
      if (*q != '0' && !seenNonZero) {
        seenNonZero = true;
        firstNonZero = intDigits + fracDigits - 1;
      }
    }
  }
  if (intDigits + fracDigits == 0)
    return false;
  long exponent = 0;
  if (q < end && (*q == 'e' || *q == 'E')) {
    ++q;
    bool negExp = false;
    if (q < end && (*q == '+' || *q == '-'))
      negExp = *q++ == '-';
    if (q == end || !IsDigit(*q))
      return false;
    for (; q < end && IsDigit(*q); ++q)
      if (exponent < 100000)
        exponent = exponent * 10 + (*q - '0');
    if (negExp)
      exponent = -exponent;
  }
  if (q != end)
    return false;
  out.last = end;
  out.allZero = !seenNonZero;
  out.magnitude = (intDigits - 1 - firstNonZero) + exponent;
  return true;
}

template <class T> T Convert(const std::string& text) {
  Slice s;
  if (!Scan(text, s))
    throw EConvertError(ConvertErrorText(text));
  T value{};
  auto [ptr, ec] = std::from_chars(s.first, s.last, value, std::chars_format::general);
  if (ec == std::errc::result_out_of_range) {
    if (s.allZero || s.magnitude < 0) // too small for T: it rounds to zero
      return s.negative ? -T(0) : T(0);
    throw EConvertError(FloatRangeErrorText(text));
  }
  if (ec != std::errc() || ptr != s.last)
    throw EConvertError(ConvertErrorText(text));
  if (!std::isfinite(value))
    throw EConvertError(FloatRangeErrorText(text));
  return value;
}

} // namespace

std::string ConvertErrorText(const std::string& text) {
  return "'" + text + "' is not a valid floating point value";
}

std::string FloatRangeErrorText(const std::string& text) {
  return "'" + text + "' is out of range for a floating point value";
}

std::string IntegerRangeErrorText(const std::string& text) {
  return "'" + text + "' is out of range for an integer value";
}

double StrToFloat(const std::string& text) {
  return Convert<double>(text);
}

float StrToSingle(const std::string& text) {
  return Convert<float>(text);
}

std::int32_t StrToTruncatedInt32(const std::string& text) {
  double t = std::trunc(StrToFloat(text));
  if (t < -2147483648.0 || t > 2147483647.0)
    throw EConvertError(IntegerRangeErrorText(text));
  return static_cast<std::int32_t>(t);
}
