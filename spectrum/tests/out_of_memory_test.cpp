// What the spectral routines do when their storage cannot be had, one allocation at a
// time: they fail cleanly, leave their outputs as they were and keep nothing allocated.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "spectrum/estimate_spectrum.h"
#include "spectrum/tests/failing_allocator.h"
#include "spectrum/tests/test_signals.h"
#include "spectrum/trace_spectrum.h"

namespace {

TEST(OutOfMemory, EstimateSpectrumReturnsFalseAndLeavesTheSpectrumAlone) {
  struct Shape {
    int m;
    int k;
  };
  // On one thread, and shared among helper threads (several transforms, or one large one).
  for (const Shape shape : {Shape{512, 1}, Shape{2048, 3}, Shape{8192, 1}}) {
    const auto m = static_cast<std::size_t>(shape.m);
    const std::vector<float> run =
        spectrum_test::Noise(static_cast<std::size_t>(2 * shape.k + 1) * m, 1);
    std::vector<float> spectrum(m, -7.0F);

    failing_allocator::Arm(-1);
    ASSERT_TRUE(EstimateSpectrum(run.data(), spectrum.data(), shape.m, shape.k, true));
    const long allocations = failing_allocator::Made();
    ASSERT_EQ(allocations, 2) << shape.m; // the complex array and the carry

    for (long n = 0; n < allocations; ++n) {
      std::fill(spectrum.begin(), spectrum.end(), -7.0F);
      const long live = failing_allocator::Live();
      failing_allocator::Arm(n);
      const bool computed = EstimateSpectrum(run.data(), spectrum.data(), shape.m, shape.k, true);
      failing_allocator::Disarm();
      EXPECT_FALSE(computed) << shape.m << " " << n;
      EXPECT_EQ(failing_allocator::Live(), live) << shape.m << " " << n;
      EXPECT_EQ(spectrum, std::vector<float>(m, -7.0F)) << shape.m << " " << n;
    }
  }
}

TEST(OutOfMemory, ComputeTraceSpectrumStopsSilently) {
  auto trace = std::make_unique<LoadedTrace>();
  trace->SampleCount = 2000;
  trace->SampleInterval = 0.001;
  trace->Samples.fill(1.0F);
  trace->FirstIndex = 0;
  trace->LastIndex = 1999;

  std::int32_t k = 0;
  failing_allocator::Arm(-1);
  ASSERT_EQ(ComputeTraceSpectrum(*trace, k).Outcome, SpectrumOutcome::Computed);
  const long allocations = failing_allocator::Made();
  ASSERT_GE(allocations, 4); // run, spectrum, the estimator's two, the points

  for (long n = 0; n < allocations; ++n) {
    const long live = failing_allocator::Live();
    k = 0;
    failing_allocator::Arm(n);
    TraceSpectrum s = ComputeTraceSpectrum(*trace, k);
    failing_allocator::Disarm();
    EXPECT_EQ(s.Outcome, SpectrumOutcome::NoMemory) << n;
    EXPECT_TRUE(s.Points.empty()) << n;
    EXPECT_EQ(k, 1) << n;
    s = TraceSpectrum{};
    EXPECT_EQ(failing_allocator::Live(), live) << n;
  }
}

} // namespace
