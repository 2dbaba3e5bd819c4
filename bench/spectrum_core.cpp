// The spectral core. ComplexFft at 16384 points (the largest transform the set-up asks
// for), EstimateSpectrum at its two extreme shapes, and the whole set-up for the largest
// accepted window, reported with its ratio to the bare estimate of the same shape.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "spectrum/estimate_spectrum.h"
#include "spectrum/fft.h"
#include "spectrum/trace_spectrum.h"

namespace {

std::vector<float> Noise(std::size_t count) {
  std::vector<float> values(count);
  std::uint32_t state = 12345;
  for (float& v : values) {
    state = state * 1664525U + 1013904223U;
    v = static_cast<float>(state >> 8) / 8388608.0F - 1.0F;
  }
  return values;
}

void BM_ComplexFft16384(benchmark::State& state) {
  constexpr std::uint32_t n = 16384;
  const std::vector<float> input = Noise(2 * n);
  std::vector<float> data(2 * n);
  for (auto _ : state) {
    // Fresh input each time (a copy of 128 KiB, small beside the transform).
    std::memcpy(data.data(), input.data(), input.size() * sizeof(float));
    ComplexFft(data.data(), n, +1);
    benchmark::DoNotOptimize(data.data());
    benchmark::ClobberMemory();
  }
  state.counters["ns_per_butterfly"] = benchmark::Counter(
      static_cast<double>(n / 2 * 14),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ComplexFft16384);

void BM_EstimateSpectrum(benchmark::State& state) {
  const auto m = static_cast<std::int32_t>(state.range(0));
  const auto k = static_cast<std::int32_t>(state.range(1));
  const std::vector<float> run = Noise(static_cast<std::size_t>((2 * k + 1) * m));
  std::vector<float> spectrum(static_cast<std::size_t>(m));
  for (auto _ : state) {
    benchmark::DoNotOptimize(EstimateSpectrum(run.data(), spectrum.data(), m, k, true));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_EstimateSpectrum)->Args({8192, 1})->Args({512, 31});

// K = 1 and N = 24573: M = 8192, a run of 24576 samples.
void BM_ComputeTraceSpectrumLargestWindow(benchmark::State& state) {
  auto trace = std::make_unique<LoadedTrace>();
  const std::vector<float> samples = Noise(MaxTraceSamples);
  std::memcpy(trace->Samples.data(), samples.data(), samples.size() * sizeof(float));
  trace->SampleCount = 32767;
  trace->SampleInterval = 0.001;
  trace->FirstIndex = 1000;
  trace->LastIndex = 1000 + 24573 - 1;
  const std::vector<float> run = Noise(3 * 8192);
  std::vector<float> spectrum(8192);

  using Clock = std::chrono::steady_clock;
  Clock::duration bare{};
  Clock::duration whole{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    benchmark::DoNotOptimize(EstimateSpectrum(run.data(), spectrum.data(), 8192, 1, true));
    benchmark::ClobberMemory();
    const auto t1 = Clock::now();
    std::int32_t k = 1;
    TraceSpectrum result = ComputeTraceSpectrum(*trace, k);
    benchmark::DoNotOptimize(result.Points.data());
    const auto t2 = Clock::now();
    bare += t1 - t0;
    whole += t2 - t1;
    state.SetIterationTime(std::chrono::duration<double>(t2 - t1).count());
  }
  state.counters["ratio_to_estimate"] =
      static_cast<double>(whole.count()) / static_cast<double>(bare.count());
}
BENCHMARK(BM_ComputeTraceSpectrumLargestWindow)->UseManualTime();

} // namespace

BENCHMARK_MAIN();
