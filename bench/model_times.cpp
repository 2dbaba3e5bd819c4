// FirstArrivalTimes of 24 sources into 48 receivers (every 5 m, sources every 10 m) through
// a 240 m x 50 m model at the default spacing (the one the closed-form tests hold to 0.1%),
// on every core, against the floor measured in the same run: the velocity of the model sampled
// on a 0.5 m grid over the same section, which any grid or network method has to make.
//
// Models: three flat layers of constant velocity; and three layers with a dipping, undulating
// refractor and velocities that change with depth and along the line (the general case).
// Counters: times_ms and floor_ms are medians of alternating runs; ratio is times / floor.
// Goal: times_ms at most 1000 for either model.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "model/layered_model.h"
#include "model/travel_times.h"

namespace {

using Clock = std::chrono::steady_clock;
using model::LayeredModel;
using model::ModelPolyline;

ModelPolyline Flat(double v) {
  return {{0, 240}, {v, v}};
}

LayeredModel FlatThreeLayers() {
  LayeredModel m;
  m.Boundaries = {Flat(0), Flat(8), Flat(20), Flat(50)};
  m.Layers = {{Flat(400), Flat(400)}, {Flat(1200), Flat(1200)}, {Flat(3000), Flat(3000)}};
  return m;
}

LayeredModel GeneralThreeLayers() {
  LayeredModel m;
  ModelPolyline refractor, surface;
  for (double x = 0; x <= 240; x += 10) {
    surface.X.push_back(x);
    surface.Value.push_back(0.5 * std::sin(x / 30));
    refractor.X.push_back(x);
    refractor.Value.push_back(8 + x / 24 + 2 * std::sin(x / 17));
  }
  m.Boundaries = {surface, refractor, {{0, 240}, {28, 34}}, Flat(50)};
  m.Layers = {{{{0, 240}, {380, 450}}, {{0, 240}, {700, 800}}},
              {{{0, 240}, {1400, 1600}}, {{0, 240}, {1900, 2100}}},
              {Flat(3200), Flat(3600)}};
  return m;
}

double Floor(const LayeredModel& m) {
  double sum = 0;
  for (double x = 0; x <= 240; x += 0.5)
    for (double z = 0; z <= 50; z += 0.5)
      sum += model::VelocityAt(m, x, z).value_or(0.0);
  return sum;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

void Survey(benchmark::State& state, const LayeredModel& m) {
  std::vector<double> sources, receivers;
  for (int s = 0; s < 24; ++s)
    sources.push_back(5.0 + 10.0 * s);
  for (int r = 0; r < 48; ++r)
    receivers.push_back(2.5 + 5.0 * r);
  std::vector<double> times, floor;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    benchmark::DoNotOptimize(Floor(m));
    const auto t1 = Clock::now();
    model::TravelTimeTable table;
    if (model::FirstArrivalTimes(m, sources, receivers, table) != model::TravelTimeStatus::Computed)
      state.SkipWithError("no times");
    benchmark::DoNotOptimize(table.Times.data());
    const auto t2 = Clock::now();
    floor.push_back(std::chrono::duration<double>(t1 - t0).count());
    times.push_back(std::chrono::duration<double>(t2 - t1).count());
    state.SetIterationTime(times.back());
  }
  state.counters["times_ms"] = Median(times) * 1e3;
  state.counters["floor_ms"] = Median(floor) * 1e3;
  state.counters["ratio"] = Median(times) / Median(floor);
}

void BM_FlatThreeLayers(benchmark::State& state) {
  Survey(state, FlatThreeLayers());
}
void BM_GeneralThreeLayers(benchmark::State& state) {
  Survey(state, GeneralThreeLayers());
}
BENCHMARK(BM_FlatThreeLayers)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_GeneralThreeLayers)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();
