// InterpretPicks on a line of 50 shots into 96 receivers (every 5 m, a shot about every
// 10 m, 0.5 ms of noise), the number of layers left to the picks, against the floor measured
// in the same run: one least-squares line through each side of every shot, the least any
// reading of slope breaks does with the same picks.
//
// Lines: two layers over an undulating refractor; three flat layers (the picks are tried as
// two layers first, then as three).
// Counters: interpret_ms and floor_ms are medians of alternating runs; ratio is their
// quotient. Goal: interpret_ms at most 1000 for either line.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>
#include <vector>

#include "model/branches.h"
#include "model/interpretation.h"
#include "model/testing/refraction_line.h"

namespace {

using Clock = std::chrono::steady_clock;
using model::testing::EvenPositions;

model::testing::LineLayout Layout() {
  model::testing::LineLayout layout;
  layout.Receivers = EvenPositions(0.0, 5.0, 96);
  layout.Sources = EvenPositions(0.0, 475.0 / 49.0, 50);
  return layout;
}

double Floor(const std::vector<picking::ShotPicks>& shots) {
  double sum = 0.0;
  for (const picking::ShotPicks& shot : shots)
    for (int direction : {-1, 1}) {
      std::vector<model::SidePick> side;
      for (std::size_t t = 0; t < shot.Picks.size(); ++t)
        if (shot.Geometry[t].Offset * direction > 0.0)
          side.push_back({std::abs(shot.Geometry[t].Offset), shot.Picks[t].Time});
      std::sort(side.begin(), side.end(),
                [](const auto& a, const auto& b) { return a.Distance < b.Distance; });
      const model::SideFit fit = model::FitBranches(side, 1);
      sum += fit.Branches.empty() ? 0.0 : fit.Branches[0].Slowness;
    }
  return sum;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

void Line(benchmark::State& state, const model::testing::LineModel& truth, std::size_t layers) {
  const std::vector<picking::ShotPicks> shots = model::testing::MakeLine(truth, Layout());
  std::vector<double> interpret, floor;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    benchmark::DoNotOptimize(Floor(shots));
    const auto t1 = Clock::now();
    model::Interpretation result;
    if (model::InterpretPicks(shots, {}, result).Status != model::InterpretStatus::Interpreted ||
        result.Layers.size() != layers)
      state.SkipWithError("not the model's layers");
    benchmark::DoNotOptimize(result.Refractors.data());
    const auto t2 = Clock::now();
    floor.push_back(std::chrono::duration<double>(t1 - t0).count());
    interpret.push_back(std::chrono::duration<double>(t2 - t1).count());
    state.SetIterationTime(interpret.back());
  }
  state.counters["interpret_ms"] = Median(interpret) * 1e3;
  state.counters["floor_ms"] = Median(floor) * 1e3;
  state.counters["ratio"] = Median(interpret) / Median(floor);
}

void BM_TwoLayersUndulating(benchmark::State& state) {
  model::testing::LineModel truth;
  truth.V1 = 700.0;
  truth.V2 = 2500.0;
  truth.Refractor = [](double x) {
    return 10.0 + 2.5 * std::sin(2.0 * std::numbers::pi * x / 150.0);
  };
  Line(state, truth, 2);
}

void BM_ThreeLayersFlat(benchmark::State& state) {
  model::testing::LineModel truth;
  truth.V1 = 500.0;
  truth.V2 = 1500.0;
  truth.V3 = 3500.0;
  truth.Refractor = [](double) { return 8.0; };
  truth.FlatRefractor3 = 25.0;
  Line(state, truth, 3);
}

BENCHMARK(BM_TwoLayersUndulating)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ThreeLayersFlat)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();
