#include "segy/sample_range.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "segy/sample_time.h"

namespace {

struct Case {
  const char* what;
  float start;
  float end;
  double firstSampleTime;
  double interval;
  std::int32_t count;
  std::int32_t first;
  std::int32_t last;
};

TEST(SampleRange, WorkedCases) {
  constexpr float inf = std::numeric_limits<float>::infinity();
  const Case cases[] = {
      {"zero window: whole trace", 0.0F, 0.0F, 0.0, 0.001, 100, 0, 99},
      {"end before start: whole trace", 0.2F, 0.1F, 0.0, 0.001, 100, 0, 99},
      {"0.0001 in single lies below the threshold", 0.0F, 0.0001F, 0.0, 0.001, 100, 0, 99},
      {"nearest samples", 0.0104F, 0.0206F, 0.0, 0.001, 100, 10, 21},
      {"start before the trace clamps to 0", 0.0F, 0.2F, 0.1, 0.001, 1000, 0, 100},
      {"T(-0.5000005) is 0, not -1", 0.0F, 0.099F, 0.1, 0.001, 1000, 0, 0},
      {"a window wholly before the trace", 0.0F, 0.0984F, 0.1, 0.001, 1000, 0, -1},
      {"end far beyond the trace", 0.0F, 1000.0F, 0.0, 0.001, 100, 0, 99},
      {"start beyond the trace", 0.5F, 0.6F, 0.0, 0.001, 100, 500, 99},
      {"halves go upward", 1.25F, 2.24F, 0.0, 0.5, 100, 3, 4},
      {"T(-1.6) is -1", 0.0F, 0.0079F, 0.01, 0.001, 100, 0, -1},
      // Quotients far outside 32 bits saturate instead of overflowing.
      {"start far beyond", 1e30F, 2e30F, 0.0, 0.001, 100, INT32_MAX, 99},
      {"end far before", -2e30F, -1e30F, 0.0, 0.001, 100, 0, INT32_MIN},
      {"infinite end", 0.0F, inf, 0.0, 0.001, 100, 0, 99},
      {"infinite start", -inf, 0.05F, 0.0, 0.001, 100, 0, 50},
  };
  for (const Case& c : cases) {
    const SampleIndexRange r = SampleRange(c.start, c.end, c.firstSampleTime, c.interval, c.count);
    EXPECT_EQ(r.FirstIndex, c.first) << c.what;
    EXPECT_EQ(r.LastIndex, c.last) << c.what;
  }
}

TEST(SampleTime, IsIndexTimesIntervalPlusFirstSampleTime) {
  LoadedTrace trace;
  trace.SampleInterval = 0.002;
  trace.FirstSampleTime = -0.05;
  EXPECT_DOUBLE_EQ(SampleTime(trace, 0), -0.05);
  EXPECT_NEAR(SampleTime(trace, 25), 0.0, 1e-15);
  EXPECT_DOUBLE_EQ(SampleTime(trace, 32767), 32767 * 0.002 - 0.05);
}

} // namespace
