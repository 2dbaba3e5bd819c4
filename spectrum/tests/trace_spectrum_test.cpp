#include "spectrum/trace_spectrum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "spectrum/estimate_spectrum.h"
#include "spectrum/tests/test_signals.h"

namespace {

constexpr std::int32_t Count = 32767;

std::unique_ptr<LoadedTrace> MakeTrace(std::int32_t first, std::int32_t last,
                                       double interval = 0.001) {
  auto trace = std::make_unique<LoadedTrace>();
  trace->SampleCount = Count;
  trace->SampleInterval = interval;
  const std::vector<float> noise = spectrum_test::Noise(Count, 11);
  std::copy(noise.begin(), noise.end(), trace->Samples.begin());
  trace->FirstIndex = first;
  trace->LastIndex = last;
  return trace;
}

TEST(ComputeTraceSpectrum, SegmentLengthAndLimit) {
  struct Case {
    std::int32_t k;
    std::int32_t n;
    std::size_t m; // 0: refused
  };
  const Case cases[] = {
      {1, 1533, 512}, {1, 1534, 1024},  {1, 24573, 8192}, {1, 24574, 0},    {2, 20475, 4096},
      {2, 20476, 0},  {3, 28665, 4096}, {3, 28666, 0},    {31, 32193, 512}, {31, 32194, 0},
      {32, 1, 0},     {32, 0, 0},       {1, 0, 512},      {31, -5000, 512}, {INT32_MAX, 10, 0},
  };
  for (const Case& c : cases) {
    const auto trace = MakeTrace(100, 100 + c.n - 1);
    std::int32_t k = c.k;
    const TraceSpectrum s = ComputeTraceSpectrum(*trace, k);
    if (c.m == 0) {
      EXPECT_EQ(s.Outcome, SpectrumOutcome::TooLong) << c.k << " " << c.n;
      EXPECT_TRUE(s.Points.empty());
    } else {
      EXPECT_EQ(s.Outcome, SpectrumOutcome::Computed) << c.k << " " << c.n;
      EXPECT_EQ(s.Points.size(), c.m) << c.k << " " << c.n;
    }
  }
}

TEST(ComputeTraceSpectrum, PointsAreTheEstimateOfTheZeroPaddedWindow) {
  constexpr std::int32_t first = 300;
  constexpr std::int32_t n = 2000;
  const auto trace = MakeTrace(first, first + n - 1);
  std::int32_t k = 2; // h = 400: M = 512, L = 2560
  const TraceSpectrum s = ComputeTraceSpectrum(*trace, k);
  ASSERT_EQ(s.Outcome, SpectrumOutcome::Computed);
  ASSERT_EQ(s.Points.size(), 512U);

  std::vector<float> run(5 * 512, 0.0F);
  std::copy_n(trace->Samples.begin() + first, n, run.begin());
  std::vector<float> p(512);
  ASSERT_TRUE(EstimateSpectrum(run.data(), p.data(), 512, 2, true));
  for (std::size_t j = 0; j < p.size(); ++j) {
    ASSERT_EQ(s.Points[j].y, static_cast<double>(p[j])) << j;
    ASSERT_EQ(s.Points[j].x, static_cast<double>(j) * 0.9765625) << j;
  }
  EXPECT_NEAR(s.Points.back().x, 499.02, 0.01);

  // Samples after the window never enter the run.
  for (std::int32_t i = first + n; i < Count; ++i) {
    trace->Samples[static_cast<std::size_t>(i)] = 1e30F;
  }
  const TraceSpectrum again = ComputeTraceSpectrum(*trace, k);
  ASSERT_EQ(again.Outcome, SpectrumOutcome::Computed);
  for (std::size_t j = 0; j < p.size(); ++j) {
    ASSERT_EQ(again.Points[j].x, s.Points[j].x);
    ASSERT_EQ(again.Points[j].y, s.Points[j].y);
  }
}

TEST(ComputeTraceSpectrum, SubWindowCountBelowOneBecomesOne) {
  for (const std::int32_t given : {0, -1, INT32_MIN}) {
    const auto trace = MakeTrace(0, 1533); // M = 1024 with K = 1, 512 with K = 2
    std::int32_t k = given;
    const TraceSpectrum s = ComputeTraceSpectrum(*trace, k);
    EXPECT_EQ(k, 1);
    EXPECT_EQ(s.Outcome, SpectrumOutcome::Computed);
    EXPECT_EQ(s.Points.size(), 1024U);
  }
}

TEST(ComputeTraceSpectrum, EmptyRangeGivesZeros) {
  for (const auto& [first, last] : {std::pair{Count, Count - 1}, std::pair{0, -1}}) {
    const auto trace = MakeTrace(first, last);
    std::int32_t k = 31;
    const TraceSpectrum s = ComputeTraceSpectrum(*trace, k);
    ASSERT_EQ(s.Outcome, SpectrumOutcome::Computed);
    ASSERT_EQ(s.Points.size(), 512U);
    for (const SpectrumPoint& point : s.Points) {
      ASSERT_EQ(point.y, 0.0);
    }
  }
}

TEST(ComputeTraceSpectrum, RefusesWhatWouldGiveInfinitiesOrNaNs) {
  struct Case {
    const char* what;
    float sample; // written at index 50 (inside the window) unless NaN
    double interval;
    SpectrumOutcome outcome;
  };
  constexpr float nan = std::numeric_limits<float>::quiet_NaN();
  constexpr float inf = std::numeric_limits<float>::infinity();
  constexpr double dnan = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
      {"NaN sample", nan, 0.001, SpectrumOutcome::NonFiniteSamples},
      {"infinite sample", -inf, 0.001, SpectrumOutcome::NonFiniteSamples},
      {"zero interval", 1.0F, 0.0, SpectrumOutcome::BadSampleInterval},
      {"negative interval", 1.0F, -0.001, SpectrumOutcome::BadSampleInterval},
      {"NaN interval", 1.0F, dnan, SpectrumOutcome::BadSampleInterval},
      {"interval so small the step is infinite", 1.0F, std::numeric_limits<double>::denorm_min(),
       SpectrumOutcome::BadSampleInterval},
      {"interval so small the frequencies overflow", 1.0F, 1e-311,
       SpectrumOutcome::BadSampleInterval},
      {"finite samples whose spectrum overflows", 3e38F, 0.001, SpectrumOutcome::Overflow},
  };
  for (const Case& c : cases) {
    const auto trace = MakeTrace(10, 1000, c.interval);
    if (c.outcome == SpectrumOutcome::Overflow) {
      std::fill_n(trace->Samples.begin() + 10, 991, c.sample);
    } else {
      trace->Samples[50] = c.sample;
    }
    std::int32_t k = 1;
    const TraceSpectrum s = ComputeTraceSpectrum(*trace, k);
    EXPECT_EQ(s.Outcome, c.outcome) << c.what;
    EXPECT_TRUE(s.Points.empty()) << c.what;
  }
  // Outside the window a NaN does no harm.
  const auto trace = MakeTrace(10, 1000);
  trace->Samples[9] = nan;
  trace->Samples[1001] = nan;
  std::int32_t k = 1;
  EXPECT_EQ(ComputeTraceSpectrum(*trace, k).Outcome, SpectrumOutcome::Computed);
}

} // namespace
