// Peak memory of scrolling through the 100 000-trace 2.26 GiB sparse file, screen by screen,
// against the floor of the same process drawing one view (both run as fresh processes).
// Goal: peak at most 200 MB. "ratio" is peak / floor.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "bench/gather_files.h"

namespace {

struct Probe {
  bool Ok = false;
  double PeakMb = 0;
  long Steps = 0;
};

Probe Run(const std::string& file, bool baseline) {
  const std::string out = gather_bench::TempPath(baseline ? "floor-out" : "scroll-out");
  const std::string command = std::string(KIT_GATHER_MEMORY_PROBE) + " " + file +
                              (baseline ? " --baseline" : "") + " > " + out;
  Probe probe;
  if (std::system(command.c_str()) == 0) {
    if (std::FILE* in = std::fopen(out.c_str(), "r")) {
      long kb = 0;
      probe.Ok = std::fscanf(in, "peak_kb %ld steps %ld", &kb, &probe.Steps) == 2;
      probe.PeakMb = double(kb) / 1024.0;
      std::fclose(in);
    }
  }
  std::filesystem::remove(out);
  return probe;
}

void BM_GatherScrollMemory(benchmark::State& state) {
  const std::string file = gather_bench::BigSparse();
  Probe scroll, floor;
  for (auto _ : state) {
    floor = Run(file, true);
    scroll = Run(file, false);
    if (!floor.Ok || !scroll.Ok) {
      state.SkipWithError("probe failed");
      break;
    }
  }
  state.counters["peak_mb"] = scroll.PeakMb;
  state.counters["floor_mb"] = floor.PeakMb;
  state.counters["steps"] = double(scroll.Steps);
  state.counters["ratio"] = floor.PeakMb > 0 ? scroll.PeakMb / floor.PeakMb : 0;
  std::filesystem::remove(file);
}
BENCHMARK(BM_GatherScrollMemory)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

BENCHMARK_MAIN();
