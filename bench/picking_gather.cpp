// PickGather over a generated gather of 1000 traces x 4000 samples (three layers, the source
// in the middle, SNR 10), on one thread, against the floor measured in the same run: one pass
// over the same samples (the sum of their squares, which every picker has to make).
//
// Counters: pick_ms and floor_ms are medians of alternating runs; ratio is pick / floor.
// Goal: pick_ms at most 50 on one core; the ratio shows it apart from the machine's speed.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "picking/first_break_picker.h"
#include "picking/testing/synthetic_gather.h"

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
    return picking::testing::MakeGather(spec).Data;
  }();
  return gather;
}

double Floor(const picking::GatherData& g) {
  double sum = 0.0;
  for (const float v : g.Samples) sum += static_cast<double>(v) * v;
  return sum;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

void BM_PickGather(benchmark::State& state) {
  const picking::GatherData& gather = LargeGather();
  std::vector<double> pick, floor;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    benchmark::DoNotOptimize(Floor(gather));
    const auto t1 = Clock::now();
    auto picks = picking::PickGather(gather, picking::PickerSettings{});
    benchmark::DoNotOptimize(picks.data());
    const auto t2 = Clock::now();
    floor.push_back(std::chrono::duration<double>(t1 - t0).count());
    pick.push_back(std::chrono::duration<double>(t2 - t1).count());
    state.SetIterationTime(pick.back());
  }
  state.counters["pick_ms"] = Median(pick) * 1e3;
  state.counters["floor_ms"] = Median(floor) * 1e3;
  state.counters["ratio"] = Median(pick) / Median(floor);
}
BENCHMARK(BM_PickGather)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
