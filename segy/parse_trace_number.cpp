#include "segy/parse_trace_number.h"

#include <limits>

std::int32_t ParseTraceNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) {
    ++i;
  }
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  // One past the largest magnitude, so that the most negative value still fits.
  constexpr std::int64_t cap = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
  std::int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    if (value < cap) {
      value = value * 10 + (text[i] - '0');
    }
  }
  if (value > cap) {
    value = cap;
  }
  if (negative) {
    return static_cast<std::int32_t>(-value);
  }
  return value == cap ? std::numeric_limits<std::int32_t>::max() : static_cast<std::int32_t>(value);
}
