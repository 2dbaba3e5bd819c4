// The spectral core against its peers, each measured in the same run: ComplexFft at 16384
// points (the largest transform the set-up asks for) against FFTW in single precision,
// EstimateSpectrum at the set-up's extreme and middle shapes against scipy.signal.welch
// on the same float32 data (started once, through helper_spectrum_scipy.py), both also
// against their plain long double forms; and the whole set-up for the largest accepted
// window, with its ratio to the bare estimate of the same shape.

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

#include "spectrum/estimate_spectrum.h"
#include "spectrum/fft.h"
#include "spectrum/parallel_work.h"
#include "spectrum/trace_spectrum.h"

namespace {

using Clock = std::chrono::steady_clock;

std::vector<float> Noise(std::size_t count) {
  std::vector<float> values(count);
  std::uint32_t state = 12345;
  for (float& v : values) {
    state = state * 1664525U + 1013904223U;
    v = static_cast<float>(state >> 8) / 8388608.0F - 1.0F;
  }
  return values;
}

double Seconds(Clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

// Seconds per call of the plain form, timed apart from the loop, so that its long calls do
// not let the fast form's helper threads fall asleep between the calls being timed.
template <class Call> double ReferenceSeconds(Call call) {
  constexpr int Runs = 20;
  const auto t0 = Clock::now();
  for (int i = 0; i < Runs; ++i) {
    call();
  }
  return Seconds(Clock::now() - t0) / Runs;
}

// The median of single calls each made after the program has been idle for a while, as
// the viewer makes them: caches and helper threads have gone cold.
template <class Call> double AfterIdleSeconds(Call call) {
  constexpr int Runs = 15;
  std::vector<double> times;
  for (int i = 0; i < Runs; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
    const auto t0 = Clock::now();
    call();
    times.push_back(Seconds(Clock::now() - t0));
  }
  std::nth_element(times.begin(), times.begin() + Runs / 2, times.end());
  return times[Runs / 2];
}

void BM_ComplexFft16384(benchmark::State& state) {
  constexpr std::uint32_t n = 16384;
  const std::vector<float> input = Noise(2 * n);
  std::vector<float> data(2 * n);
  fftwf_complex* peer = fftwf_alloc_complex(n);
  // Exponent +1 is FFTW's backward transform; in place, as ComplexFft works.
  const fftwf_plan plan =
      fftwf_plan_dft_1d(static_cast<int>(n), peer, peer, FFTW_BACKWARD, FFTW_MEASURE);
  Clock::duration ours{};
  Clock::duration fftw{};
  for (auto _ : state) {
    // Fresh input each time for all three (a copy of 128 KiB, small beside a transform).
    const auto t0 = Clock::now();
    std::memcpy(data.data(), input.data(), input.size() * sizeof(float));
    ComplexFft(data.data(), n, +1);
    benchmark::DoNotOptimize(data.data());
    benchmark::ClobberMemory();
    const auto t1 = Clock::now();
    std::memcpy(peer, input.data(), input.size() * sizeof(float));
    fftwf_execute(plan);
    benchmark::DoNotOptimize(peer);
    benchmark::ClobberMemory();
    const auto t2 = Clock::now();
    ours += t1 - t0;
    fftw += t2 - t1;
    state.SetIterationTime(Seconds(t1 - t0));
  }
  const auto runs = static_cast<double>(state.iterations());
  state.counters["ours_us"] = Seconds(ours) / runs * 1e6;
  state.counters["fftw_us"] = Seconds(fftw) / runs * 1e6;
  state.counters["ratio_to_fftw"] = Seconds(ours) / Seconds(fftw);
  state.counters["ratio_to_reference"] =
      Seconds(ours) / runs / ReferenceSeconds([&] {
        std::memcpy(data.data(), input.data(), input.size() * sizeof(float));
        ReferenceComplexFft(data.data(), n, +1);
        benchmark::DoNotOptimize(data.data());
      });
  fftwf_destroy_plan(plan);
  fftwf_free(peer);
}
BENCHMARK(BM_ComplexFft16384)->UseManualTime();

struct Shape {
  std::int32_t m;
  std::int32_t k;
};
constexpr Shape Shapes[] = {{8192, 1}, {512, 31}, {2048, 3}};

std::vector<float> Run(Shape shape) {
  return Noise(static_cast<std::size_t>((2 * shape.k + 1) * shape.m));
}

// scipy's seconds per call for every shape, or empty when the peer cannot be run.
const std::map<std::pair<int, int>, double>& ScipyTimes() {
  static const std::map<std::pair<int, int>, double> times = [] {
    std::map<std::pair<int, int>, double> result;
    char dir[] = "/tmp/bench_spectrum_XXXXXX";
    if (mkdtemp(dir) == nullptr) {
      return result;
    }
    // The OpenBLAS settings some machines need slow numpy; this child alone runs without.
    std::string command = "env -u OPENBLAS_CORETYPE -u OPENBLAS_L2_SIZE /usr/bin/python3 '" +
                          std::string(KIT_SCIPY_HELPER) + "'";
    std::vector<std::string> files;
    for (const Shape shape : Shapes) {
      const std::vector<float> run = Run(shape);
      std::string path(dir);
      path.append("/run_").append(std::to_string(shape.m)).append("_");
      path.append(std::to_string(shape.k)).append(".f32");
      if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(run.data(), sizeof(float), run.size(), f);
        std::fclose(f);
      }
      for (const std::string& word : {std::to_string(shape.m), std::to_string(shape.k), path}) {
        command.append(1, ' ').append(word);
      }
      files.push_back(std::move(path));
    }
    if (FILE* out = popen(command.c_str(), "r")) {
      int m = 0;
      int k = 0;
      double seconds = 0;
      while (std::fscanf(out, "%d %d %lf", &m, &k, &seconds) == 3) {
        result[{m, k}] = seconds;
      }
      pclose(out);
    }
    for (const std::string& path : files) {
      std::remove(path.c_str());
    }
    rmdir(dir);
    return result;
  }();
  return times;
}

void BM_EstimateSpectrum(benchmark::State& state) {
  const Shape shape{static_cast<std::int32_t>(state.range(0)),
                    static_cast<std::int32_t>(state.range(1))};
  const auto scipy = ScipyTimes().find({shape.m, shape.k});
  if (scipy == ScipyTimes().end()) {
    state.SkipWithError("scipy.signal.welch could not be run");
    return;
  }
  const std::vector<float> run = Run(shape);
  std::vector<float> spectrum(static_cast<std::size_t>(shape.m));
  Clock::duration ours{};
  const auto estimate = [&] {
    benchmark::DoNotOptimize(EstimateSpectrum(run.data(), spectrum.data(), shape.m, shape.k, true));
    benchmark::ClobberMemory();
  };
  for (auto _ : state) {
    const auto t0 = Clock::now();
    estimate();
    const auto t1 = Clock::now();
    ours += t1 - t0;
    state.SetIterationTime(Seconds(t1 - t0));
  }
  const double perCall = Seconds(ours) / static_cast<double>(state.iterations());
  state.counters["ours_us"] = perCall * 1e6;
  state.counters["scipy_us"] = scipy->second * 1e6;
  state.counters["ratio_to_scipy"] = perCall / scipy->second;
  state.counters["ratio_to_reference"] =
      perCall / ReferenceSeconds([&] {
        benchmark::DoNotOptimize(
            ReferenceEstimateSpectrum(run.data(), spectrum.data(), shape.m, shape.k, true));
        benchmark::ClobberMemory();
      });
  state.counters["after_idle_us"] = AfterIdleSeconds(estimate) * 1e6;
  // The same on the calling thread alone, as on a machine with no core to spare.
  parallel_work::UseHelpers(false);
  constexpr int OneThreadRuns = 200;
  const auto t0 = Clock::now();
  for (int i = 0; i < OneThreadRuns; ++i) {
    estimate();
  }
  const double oneThread = Seconds(Clock::now() - t0) / OneThreadRuns;
  parallel_work::UseHelpers(true);
  state.counters["one_thread_us"] = oneThread * 1e6;
  state.counters["one_thread_ratio_to_scipy"] = oneThread / scipy->second;
}
BENCHMARK(BM_EstimateSpectrum)->Args({8192, 1})->Args({512, 31})->Args({2048, 3})->UseManualTime();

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
    state.SetIterationTime(Seconds(t2 - t1));
  }
  state.counters["ratio_to_estimate"] =
      static_cast<double>(whole.count()) / static_cast<double>(bare.count());
}
BENCHMARK(BM_ComputeTraceSpectrumLargestWindow)->UseManualTime();

} // namespace

BENCHMARK_MAIN();
