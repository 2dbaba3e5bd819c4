#pragma once
// The time window as a range of sample indices. Times in seconds.

#include <cstdint>

struct SampleIndexRange {
  std::int32_t FirstIndex;
  std::int32_t LastIndex; // inclusive; the range is empty when FirstIndex > LastIndex
};

// A window shorter than 0.0001 s (an end at or before the start included) selects the
// whole trace. Otherwise each end goes to the nearest sample, halves upward, by truncation
// toward zero; FirstIndex is clamped from below to 0 and LastIndex from above to
// sampleCount - 1 only. Windows far outside the trace saturate instead of overflowing.
// Expects sampleInterval > 0 and sampleCount >= 1.
[[nodiscard]] SampleIndexRange SampleRange(float startTime, float endTime, double firstSampleTime,
                                           double sampleInterval, std::int32_t sampleCount);
