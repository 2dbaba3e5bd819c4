#include "spectrum/trace_spectrum.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <new>

#include "spectrum/estimate_spectrum.h"

namespace {

using Wide = long double;

// The smallest power of two above h, at least 512 and at most 16384.
std::int32_t SegmentHalfLength(std::int64_t h) {
  std::int32_t m = 512;
  while (m < 16384 && h >= m) {
    m *= 2;
  }
  return m;
}

} // namespace

TraceSpectrum ComputeTraceSpectrum(const LoadedTrace& trace, std::int32_t& subWindowCount) {
  TraceSpectrum result;
  if (subWindowCount < 1) {
    subWindowCount = 1;
  }
  // 64 bits throughout: K may be as large as the field allows.
  const std::int64_t k = subWindowCount;
  const std::int64_t pieces = 2 * k + 1;
  const std::int64_t n = std::int64_t{trace.LastIndex} - trace.FirstIndex + 1;
  const auto h = static_cast<std::int64_t>(static_cast<Wide>(n) / static_cast<Wide>(pieces) +
                                           static_cast<Wide>(0.99999));
  const std::int32_t m = SegmentHalfLength(h);
  const std::int64_t length = pieces * m;
  if (length > MaxSpectrumRun) {
    result.Outcome = SpectrumOutcome::TooLong;
    return result;
  }

  const double dt = trace.SampleInterval;
  const auto df = static_cast<double>(Wide{1} / (static_cast<Wide>(m * 2) * dt));
  // The frequencies rise with j: the last one tells whether any overflows.
  const auto lastFrequency = static_cast<double>(static_cast<Wide>(m - 1) * df);
  if (!(dt > 0.0) || !std::isfinite(lastFrequency)) {
    result.Outcome = SpectrumOutcome::BadSampleInterval;
    return result;
  }

  // The window's samples, then zeros; never a trace sample past LastIndex.
  const auto runLength = static_cast<std::size_t>(length);
  const std::unique_ptr<float[]> run(new (std::nothrow) float[runLength]);
  if (!run) {
    result.Outcome = SpectrumOutcome::NoMemory;
    return result;
  }
  const std::int64_t first = std::max<std::int64_t>(trace.FirstIndex, 0);
  const std::int64_t end =
      std::min<std::int64_t>(std::int64_t{trace.LastIndex} + 1, MaxTraceSamples);
  std::size_t filled = 0;
  for (std::int64_t i = first; i < end; ++i) {
    const float value = trace.Samples[static_cast<std::size_t>(i)];
    if (!std::isfinite(value)) {
      result.Outcome = SpectrumOutcome::NonFiniteSamples;
      return result;
    }
    run[filled++] = value;
  }
  std::fill(run.get() + filled, run.get() + runLength, 0.0F);

  const std::unique_ptr<float[]> spectrum(new (std::nothrow) float[static_cast<std::size_t>(m)]);
  if (!spectrum ||
      !EstimateSpectrum(run.get(), spectrum.get(), m, static_cast<std::int32_t>(k), true)) {
    result.Outcome = SpectrumOutcome::NoMemory;
    return result;
  }
  if (!std::all_of(spectrum.get(), spectrum.get() + m, [](float p) { return std::isfinite(p); })) {
    result.Outcome = SpectrumOutcome::Overflow;
    return result;
  }

  try {
    result.Points.reserve(static_cast<std::size_t>(m));
  } catch (const std::bad_alloc&) {
    result.Outcome = SpectrumOutcome::NoMemory;
    return result;
  }
  for (std::int32_t j = 0; j < m; ++j) {
    result.Points.push_back({static_cast<double>(static_cast<Wide>(j) * df),
                             static_cast<double>(spectrum[static_cast<std::size_t>(j)])});
  }
  result.Outcome = SpectrumOutcome::Computed;
  return result;
}
