// TraceLoader::Load of one full-length trace from a file in the page cache, against the
// floor of the same run: open, pread of the same bytes (binary header and record), close.
// Both are timed in alternation in each iteration; "ratio" is load time / floor time
// (goal: at most 1.3).

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "segy/segy_layout.h"
#include "segy/trace_loader.h"

namespace {

constexpr std::int16_t Count = 32767;
constexpr std::int32_t Traces = 4;
constexpr std::int32_t Trace = 2;

std::string WriteFile(std::int16_t formatCode) {
  const std::string path =
      (std::filesystem::temp_directory_path() / ("segy-load-bench-" + std::to_string(::getpid()) +
                                                 "-" + std::to_string(formatCode) + ".sgy"))
          .string();
  const int width = formatCode == 3 ? 2 : 4;
  const std::size_t record = segy_layout::TraceHeaderSize + std::size_t{Count} * width;
  std::vector<unsigned char> bytes(segy_layout::FirstTraceOffset + Traces * record, 0x11);
  auto put16 = [&](std::size_t at, std::int16_t v) {
    bytes[at] = static_cast<unsigned char>(v & 0xFF);
    bytes[at + 1] = static_cast<unsigned char>((v >> 8) & 0xFF);
  };
  put16(3200 + segy_layout::SampleIntervalField, 1000);
  put16(3200 + segy_layout::SampleCountField, Count);
  put16(3200 + segy_layout::FormatCodeField, formatCode);
  for (std::int32_t t = 0; t < Traces; ++t) {
    put16(segy_layout::FirstTraceOffset + t * record + segy_layout::TraceIdCodeField, 1);
  }
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  return path;
}

void RawRead(const std::string& path, unsigned char* buffer, std::size_t record) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  const auto offset = static_cast<off_t>(segy_layout::FirstTraceOffset + Trace * record);
  benchmark::DoNotOptimize(::pread(fd, buffer, segy_layout::BinaryHeaderSize, 3200));
  benchmark::DoNotOptimize(::pread(fd, buffer, record, offset));
  ::close(fd);
  benchmark::ClobberMemory();
}

void LoadAgainstRawRead(benchmark::State& state, std::int16_t formatCode) {
  const std::string path = WriteFile(formatCode);
  const std::size_t record =
      segy_layout::TraceHeaderSize + std::size_t{Count} * (formatCode == 3 ? 2 : 4);
  std::vector<unsigned char> buffer(segy_layout::MaxRecordLength);
  auto trace = std::make_unique<LoadedTrace>();
  // Warm the page cache and both code paths.
  RawRead(path, buffer.data(), record);
  if (TraceLoader::Load(path, Trace, 0, 0, DeadTraceCheck::Refuse, *trace) != LoadStatus::Loaded) {
    state.SkipWithError("the benchmark file does not load");
    return;
  }
  using Clock = std::chrono::steady_clock;
  Clock::duration raw{};
  Clock::duration load{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    RawRead(path, buffer.data(), record);
    const auto t1 = Clock::now();
    benchmark::DoNotOptimize(TraceLoader::Load(path, Trace, 0, 0, DeadTraceCheck::Refuse, *trace));
    benchmark::ClobberMemory();
    const auto t2 = Clock::now();
    raw += t1 - t0;
    load += t2 - t1;
    state.SetIterationTime(std::chrono::duration<double>(t2 - t1).count());
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["floor_us"] = std::chrono::duration<double, std::micro>(raw).count() / n;
  state.counters["load_us"] = std::chrono::duration<double, std::micro>(load).count() / n;
  state.counters["ratio"] = static_cast<double>(load.count()) / static_cast<double>(raw.count());
  std::filesystem::remove(path);
}

void BM_LoadFourByteTrace(benchmark::State& state) {
  LoadAgainstRawRead(state, 1);
}
void BM_LoadTwoByteTrace(benchmark::State& state) {
  LoadAgainstRawRead(state, 3);
}

BENCHMARK(BM_LoadFourByteTrace)->UseManualTime()->MinTime(1.0);
BENCHMARK(BM_LoadTwoByteTrace)->UseManualTime()->MinTime(1.0);

} // namespace

BENCHMARK_MAIN();
