#include "segy/sample_range.h"

#include <cmath>
#include <limits>

namespace {

// Truncation toward zero that saturates instead of overflowing.
std::int32_t TruncateToIndex(long double q) {
  constexpr long double lowest = std::numeric_limits<std::int32_t>::min();
  constexpr long double highest = std::numeric_limits<std::int32_t>::max();
  if (std::isnan(q)) {
    return 0;
  }
  if (q <= lowest) {
    return std::numeric_limits<std::int32_t>::min();
  }
  if (q >= highest) {
    return std::numeric_limits<std::int32_t>::max();
  }
  return static_cast<std::int32_t>(q);
}

} // namespace

SampleIndexRange SampleRange(float startTime, float endTime, double firstSampleTime,
                             double sampleInterval, std::int32_t sampleCount) {
  const std::int32_t last = sampleCount - 1;
  // The difference stays wide: 0.0001f lies just below the threshold and must not pass.
  const long double window =
      static_cast<long double>(endTime) - static_cast<long double>(startTime);
  if (!(window >= static_cast<long double>(0.0001))) {
    return {0, last};
  }
  std::int32_t firstIndex = TruncateToIndex(
      (static_cast<long double>(startTime) - firstSampleTime) / sampleInterval + 0.5L);
  std::int32_t lastIndex = TruncateToIndex(
      (static_cast<long double>(endTime) - firstSampleTime) / sampleInterval + 0.5L);
  if (firstIndex < 0) {
    firstIndex = 0;
  }
  if (lastIndex > last) {
    lastIndex = last;
  }
  return {firstIndex, lastIndex};
}
