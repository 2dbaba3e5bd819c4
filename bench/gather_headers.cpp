// The gather window reads every trace header of a file it shows (geometry, dead traces, the
// field records that make its shots) when the file has up to GatherPickEditor's eager limit
// of traces; larger files wait for the first pick. Timed here at that limit against reading
// the same headers with pread alone, in alternation in the same iterations, both warm.
// Goal: ratio at most 1.5 (the decoding adds little to the reads).
// "ratio" is ReadGatherHeaders' time / the floor's.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "segy/testing/segy_writer.h"
#include "segy/trace_file.h"
#include "viewer/state/gather_pick_editor.h"
#include "viewer/state/gather_picking.h"

namespace {

constexpr std::int64_t kTraces = GatherPickEditor::kEagerHeaderTraces;
constexpr int kSamples = 1000;
constexpr std::int64_t kRecord = 240 + 4 * kSamples;

const std::string& File() {
  static const std::string path = [] {
    const std::string p = (std::filesystem::temp_directory_path() /
                           ("gather-headers-bench-" + std::to_string(::getpid()) + ".sgy"))
                              .string();
    return segy_testing::WriteSparse(p, segy_testing::Pc(kSamples), kTraces, {}) ? p
                                                                                 : std::string();
  }();
  return path;
}

void Floor(int fd) {
  unsigned char header[240];
  for (std::int64_t t = 0; t < kTraces; ++t)
    benchmark::DoNotOptimize(::pread(fd, header, sizeof header, 3600 + t * kRecord));
}

void BM_GatherHeadersAgainstPread(benchmark::State& state) {
  TraceFile file;
  if (File().empty() || file.Open(File()) != LoadStatus::Loaded) {
    state.SkipWithError("no file");
    return;
  }
  const int fd = ::open(File().c_str(), O_RDONLY | O_CLOEXEC);
  Floor(fd); // warm both
  double ours = 0, floor = 0;
  for (auto _ : state) {
    auto a = std::chrono::steady_clock::now();
    GatherHeaders headers;
    benchmark::DoNotOptimize(ReadGatherHeaders(file, headers));
    auto b = std::chrono::steady_clock::now();
    Floor(fd);
    auto c = std::chrono::steady_clock::now();
    ours += std::chrono::duration<double, std::milli>(b - a).count();
    floor += std::chrono::duration<double, std::milli>(c - b).count();
  }
  ::close(fd);
  const auto n = static_cast<double>(state.iterations());
  state.counters["headers_ms"] = ours / n;
  state.counters["pread_ms"] = floor / n;
  state.counters["ratio"] = ours / floor;
}
BENCHMARK(BM_GatherHeadersAgainstPread)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (!File().empty())
    std::filesystem::remove(File());
}
