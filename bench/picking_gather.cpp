// The first-break picker against floors measured in the same run (one pass over the same
// samples: the sum of their squares, which every picker has to make).
//
// BM_PickGather: a generated gather of 1000 traces x 4000 samples (three layers, the source in
//   the middle, SNR 10, with its offsets) on one thread. Goal: pick_ms at most 50.
// BM_PickRecord: a field-like record of 24 channels x 16000 samples (0.125 ms, 2 s, with the
//   offsets) on one thread, with the picker's own conditioning. Goal: pick_ms at most 5.
//   mem_ratio is the picker's peak heap beyond the gather over the gather's sample bytes;
//   goal: at most 2.
// BM_PickSurvey/N: 1000 such shots picked on N cores (0: every core), against the one-thread
//   time of a record times 1000 over the cores. Goal: scaling (survey / that) at most 1.2 (on a
//   machine that others share, measure with the cores that are free). cpu_ratio is the
//   threads' own processor time a shot over the one-thread time: near 1, the picks share
//   nothing that slows them (no lock, no allocator, no cache line), and a scaling above it
//   is cores taken by others.
// BM_ConditionRecord: the gather display's filter and gain (band-pass and AGC) over the record.
//
// Counters are medians of alternating runs; ratio is pick / floor.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <new>
#include <numeric>
#include <thread>
#include <vector>

#include "picking/first_break_picker.h"
#include "picking/testing/field_gather.h"
#include "picking/testing/synthetic_gather.h"
#include "picking/trace_conditioning.h"

namespace {

// Heap in use and its peak, for the memory figure.
std::atomic<long long> heapInUse{0}, heapPeak{0};

} // namespace

// Out of line: inlined into a caller, g++ 12 takes the size word before a known array for an
// access out of its bounds (-Warray-bounds).
[[gnu::noinline]] void* operator new(std::size_t size) {
  void* p = std::malloc(size + 16);
  if (p == nullptr)
    throw std::bad_alloc();
  *static_cast<std::size_t*>(p) = size;
  const long long now = heapInUse += static_cast<long long>(size);
  long long peak = heapPeak.load();
  while (now > peak && !heapPeak.compare_exchange_weak(peak, now)) {
  }
  return static_cast<char*>(p) + 16;
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
  if (p == nullptr)
    return;
  char* base = static_cast<char*>(p) - 16;
  heapInUse -= static_cast<long long>(*reinterpret_cast<std::size_t*>(base));
  std::free(base);
}
void operator delete(void* p, std::size_t) noexcept {
  operator delete(p);
}

namespace {

using Clock = std::chrono::steady_clock;

const picking::GatherData& LargeGather() {
  static const picking::GatherData gather = [] {
    picking::testing::GatherSpec spec;
    spec.Layers = {{400, 4}, {1500, 15}, {3200, 0}};
    spec.Traces = 1000;
    spec.Spacing = 1.0;
    spec.Source = picking::testing::SourceAt::Middle;
    spec.Samples = 4000;
    spec.Snr = 10.0;
    spec.DeadTraces = {100, 500, 900};
    spec.NoiseTraces = {250, 750};
    picking::GatherData g = picking::testing::MakeGather(spec).Data;
    // The offsets too, so the geometry's work is timed on a long spread.
    const double source =
        0.5 * static_cast<double>(spec.Traces - 1) * spec.Spacing + 0.25 * spec.Spacing;
    for (std::size_t t = 0; t < spec.Traces; ++t)
      g.Offset.push_back(static_cast<double>(t) * spec.Spacing - source);
    return g;
  }();
  return gather;
}

picking::testing::FieldSpec RecordSpec(std::uint64_t seed) {
  picking::testing::FieldSpec spec;
  spec.Spacing = 4.0;
  spec.SourceX = seed % 3 == 0 ? -2.0 : seed % 3 == 1 ? 46.0 : 94.0;
  spec.Interval = 0.000125;
  spec.Length = 2.0;
  spec.Layers = {{350, 4}, {1800, 10}, {4200, 0}};
  spec.Frequency = 80.0;
  spec.Seed = seed;
  return spec;
}

const picking::GatherData& Record() {
  static const picking::GatherData gather = picking::testing::MakeFieldGather(RecordSpec(1)).Data;
  return gather;
}

// Distinct shots, reused round the survey.
const std::vector<picking::GatherData>& Shots() {
  static const std::vector<picking::GatherData> shots = [] {
    std::vector<picking::GatherData> v;
    for (std::uint64_t s = 0; s < 30; ++s)
      v.push_back(picking::testing::MakeFieldGather(RecordSpec(s + 10)).Data);
    return v;
  }();
  return shots;
}

double Floor(const picking::GatherData& g) {
  double sum = 0.0;
  for (const float v : g.Samples)
    sum += static_cast<double>(v) * v;
  return sum;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

double Seconds(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

// Processor time of the calling thread.
double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

void PickAgainstFloor(benchmark::State& state, const picking::GatherData& gather) {
  std::vector<double> pick, floor;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    benchmark::DoNotOptimize(Floor(gather));
    const auto t1 = Clock::now();
    auto picks = picking::PickGather(gather, picking::PickerSettings{});
    benchmark::DoNotOptimize(picks.data());
    const auto t2 = Clock::now();
    floor.push_back(Seconds(t0, t1));
    pick.push_back(Seconds(t1, t2));
    state.SetIterationTime(pick.back());
  }
  state.counters["pick_ms"] = Median(pick) * 1e3;
  state.counters["floor_ms"] = Median(floor) * 1e3;
  state.counters["ratio"] = Median(pick) / Median(floor);
}

void BM_PickGather(benchmark::State& state) {
  PickAgainstFloor(state, LargeGather());
}
BENCHMARK(BM_PickGather)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_PickRecord(benchmark::State& state) {
  const picking::GatherData& gather = Record();
  PickAgainstFloor(state, gather);
  const long long before = heapInUse.load();
  heapPeak = before;
  auto picks = picking::PickGather(gather, picking::PickerSettings{});
  benchmark::DoNotOptimize(picks.data());
  state.counters["mem_ratio"] = static_cast<double>(heapPeak.load() - before) /
                                static_cast<double>(gather.Samples.size() * sizeof(float));
}
BENCHMARK(BM_PickRecord)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_PickSurvey(benchmark::State& state) {
  const auto& shots = Shots();
  constexpr std::size_t Survey = 1000;
  // The cores asked for, or all of them (0).
  const unsigned cores = state.range(0) > 0 ? static_cast<unsigned>(state.range(0))
                                            : std::max(1u, std::thread::hardware_concurrency());
  std::vector<double> one, all, cpu;
  for (auto _ : state) {
    auto t0 = Clock::now();
    for (const auto& shot : shots)
      benchmark::DoNotOptimize(picking::PickGather(shot, {}).data());
    one.push_back(Seconds(t0, Clock::now()) / static_cast<double>(shots.size()));
    std::atomic<std::size_t> next{0};
    std::vector<double> busy(cores, 0.0);
    t0 = Clock::now();
    std::vector<std::thread> threads;
    for (unsigned c = 0; c < cores; ++c)
      threads.emplace_back([&, c] {
        const double from = ThreadSeconds();
        for (std::size_t i; (i = next++) < Survey;)
          benchmark::DoNotOptimize(picking::PickGather(shots[i % shots.size()], {}).data());
        busy[c] = ThreadSeconds() - from;
      });
    for (auto& t : threads)
      t.join();
    all.push_back(Seconds(t0, Clock::now()));
    cpu.push_back(std::accumulate(busy.begin(), busy.end(), 0.0) / Survey);
    state.SetIterationTime(all.back());
  }
  const double expected = Median(one) * Survey / cores;
  state.counters["cores"] = cores;
  state.counters["survey_s"] = Median(all);
  state.counters["one_ms"] = Median(one) * 1e3;
  state.counters["scaling"] = Median(all) / expected;
  state.counters["cpu_ratio"] = Median(cpu) / Median(one);
}
BENCHMARK(BM_PickSurvey)->Arg(4)->Arg(0)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(3);

void BM_ConditionRecord(benchmark::State& state) {
  const picking::GatherData& gather = Record();
  const picking::ConditioningSettings display{.BandLow = 10.0, .BandHigh = 300.0, .AgcWindow = 0.1};
  std::vector<double> condition, floor;
  for (auto _ : state) {
    std::vector<float> samples = gather.Samples;
    const auto t0 = Clock::now();
    benchmark::DoNotOptimize(Floor(gather));
    const auto t1 = Clock::now();
    benchmark::DoNotOptimize(
        picking::ConditionTraces(samples, gather.SampleCount, gather.SampleInterval, display));
    const auto t2 = Clock::now();
    floor.push_back(Seconds(t0, t1));
    condition.push_back(Seconds(t1, t2));
    state.SetIterationTime(condition.back());
  }
  state.counters["condition_ms"] = Median(condition) * 1e3;
  state.counters["floor_ms"] = Median(floor) * 1e3;
  state.counters["ratio"] = Median(condition) / Median(floor);
}
BENCHMARK(BM_ConditionRecord)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace

BENCHMARK_MAIN();
