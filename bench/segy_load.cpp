// TraceLoader::Load of full-length traces from a file in the page cache, against the floor
// measured in the same run: open, pread of the same bytes (binary header and record) into a
// buffer placed for the kernel's fastest copy, close. Floor and load alternate; each
// iteration takes the next of Traces records, so that every placement of a record relative
// to the page-cache pages and to the trace's store comes up.
//
// Counters: floor_us and load_us are medians; load_p95_us and load_max_us show outliers,
// floor_max_us the interruptions any read meets;
// ratio is median load / median floor; ratio_p95 is p95 load / p95 floor; worst_trace is the
// largest ratio of medians of any one record, the measure of a bad placement.
// Goals: ratio and worst_trace at most 1.1 for four-byte samples, 1.2 for two-byte. A
// two-byte load writes twice the bytes its floor does (floats from 16-bit integers), which
// bounds how close it can come.
//
// TraceFile::ReadTraces of a gather's worth of short records from an open file, against one
// pread of the same bytes: ratio and ratio_p95 as above.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "segy/segy_layout.h"
#include "segy/testing/segy_writer.h"
#include "segy/trace_file.h"
#include "segy/trace_loader.h"

namespace {

constexpr std::int16_t Count = 32767;
constexpr std::int32_t Traces = 64;
constexpr int Rounds = 1500; // per record

std::size_t RecordBytes(std::int16_t formatCode, std::int16_t count = Count) {
  return segy_layout::TraceHeaderSize +
         std::size_t{static_cast<std::uint16_t>(count)} * (formatCode == 3 ? 2U : 4U);
}

std::string WriteFile(std::int16_t formatCode, std::int16_t count = Count,
                      std::int32_t traces = Traces) {
  const std::string path =
      (std::filesystem::temp_directory_path() / ("segy-load-bench-" + std::to_string(::getpid()) +
                                                 "-" + std::to_string(formatCode) + ".sgy"))
          .string();
  // Samples of 0x11 bytes: a small normal float, or 4369 as a 16-bit integer.
  segy_testing::SegyWriter file(segy_testing::Pc(count, 1000, formatCode));
  for (std::int32_t t = 0; t < traces; ++t) {
    file.AddFilled(0x11111111);
  }
  file.Write(path);
  return path;
}

// The raw reads at their best: the record lands at the same offset in a cache line as it
// has in its page.
void RawRead(const std::string& path, unsigned char* buffer, std::size_t record,
             std::int32_t trace) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  const auto offset =
      static_cast<off_t>(segy_layout::FirstTraceOffset + static_cast<std::size_t>(trace) * record);
  unsigned char* at = buffer + static_cast<std::size_t>(offset) % 64;
  benchmark::DoNotOptimize(::pread(fd, buffer, segy_layout::BinaryHeaderSize, 3200));
  benchmark::DoNotOptimize(::pread(fd, at, record, offset));
  ::close(fd);
  benchmark::ClobberMemory();
}

double Quantile(std::vector<double> values, double q) {
  std::sort(values.begin(), values.end());
  return values[static_cast<std::size_t>(q * static_cast<double>(values.size() - 1))];
}

void LoadAgainstRawRead(benchmark::State& state, std::int16_t formatCode, DeadTraceCheck check) {
  const std::string path = WriteFile(formatCode);
  const std::size_t record = RecordBytes(formatCode);
  alignas(64) static unsigned char buffer[segy_layout::MaxRecordLength + 64];
  auto trace = std::make_unique<LoadedTrace>();
  // Warm the page cache and both code paths.
  for (std::int32_t t = 0; t < Traces; ++t) {
    RawRead(path, buffer, record, t);
    if (TraceLoader::Load(path, t, 0, 0, check, *trace) != LoadStatus::Loaded) {
      state.SkipWithError("the benchmark file does not load");
      return;
    }
  }
  using Clock = std::chrono::steady_clock;
  std::vector<std::vector<double>> floorTimes(Traces);
  std::vector<std::vector<double>> loadTimes(Traces);
  std::int32_t next = 0;
  for (auto _ : state) {
    const std::int32_t t = next;
    next = (next + 1) % Traces;
    const auto t0 = Clock::now();
    RawRead(path, buffer, record, t);
    const auto t1 = Clock::now();
    benchmark::DoNotOptimize(TraceLoader::Load(path, t, 0, 0, check, *trace));
    benchmark::ClobberMemory();
    const auto t2 = Clock::now();
    floorTimes[static_cast<std::size_t>(t)].push_back(
        std::chrono::duration<double, std::micro>(t1 - t0).count());
    loadTimes[static_cast<std::size_t>(t)].push_back(
        std::chrono::duration<double, std::micro>(t2 - t1).count());
    state.SetIterationTime(std::chrono::duration<double>(t2 - t1).count());
  }
  std::vector<double> floors;
  std::vector<double> loads;
  double worst = 0.0;
  for (std::size_t t = 0; t < Traces; ++t) {
    floors.insert(floors.end(), floorTimes[t].begin(), floorTimes[t].end());
    loads.insert(loads.end(), loadTimes[t].begin(), loadTimes[t].end());
    if (!loadTimes[t].empty()) {
      worst = std::max(worst, Quantile(loadTimes[t], 0.5) / Quantile(floorTimes[t], 0.5));
    }
  }
  state.counters["floor_us"] = Quantile(floors, 0.5);
  state.counters["load_us"] = Quantile(loads, 0.5);
  state.counters["load_p95_us"] = Quantile(loads, 0.95);
  state.counters["load_max_us"] = Quantile(loads, 1.0);
  state.counters["floor_max_us"] = Quantile(floors, 1.0);
  state.counters["ratio"] = Quantile(loads, 0.5) / Quantile(floors, 0.5);
  state.counters["ratio_p95"] = Quantile(loads, 0.95) / Quantile(floors, 0.95);
  state.counters["worst_trace"] = worst;
  std::filesystem::remove(path);
}

void BM_LoadFourByteTrace(benchmark::State& state) {
  LoadAgainstRawRead(state, 1, DeadTraceCheck::Skip);
}
void BM_LoadFourByteTraceRefusingDead(benchmark::State& state) {
  LoadAgainstRawRead(state, 1, DeadTraceCheck::Refuse);
}
void BM_LoadTwoByteTrace(benchmark::State& state) {
  LoadAgainstRawRead(state, 3, DeadTraceCheck::Skip);
}
void BM_LoadTwoByteTraceRefusingDead(benchmark::State& state) {
  LoadAgainstRawRead(state, 3, DeadTraceCheck::Refuse);
}

void ReadTracesAgainstRawRead(benchmark::State& state, std::int16_t formatCode) {
  constexpr std::int16_t count = 1000;
  constexpr std::int32_t records = 512;
  constexpr std::int64_t gather = 64;
  const std::string path = WriteFile(formatCode, count, records);
  const std::size_t bytes = gather * RecordBytes(formatCode, count);
  std::vector<unsigned char> buffer(bytes + 64);
  std::vector<TraceHeaderValues> headers(gather);
  std::vector<float> samples(gather * count);
  TraceFile file;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (file.Open(path) != LoadStatus::Loaded || fd < 0) {
    state.SkipWithError("the benchmark file does not open");
    return;
  }
  using Clock = std::chrono::steady_clock;
  std::vector<double> floors;
  std::vector<double> reads;
  std::int64_t first = 0;
  for (auto _ : state) {
    const std::int64_t offset = segy_layout::FirstTraceOffset +
                                first * static_cast<std::int64_t>(RecordBytes(formatCode, count));
    const auto t0 = Clock::now();
    benchmark::DoNotOptimize(::pread(fd, buffer.data() + static_cast<std::size_t>(offset) % 64,
                                     bytes, static_cast<off_t>(offset)));
    benchmark::ClobberMemory();
    const auto t1 = Clock::now();
    benchmark::DoNotOptimize(file.ReadTraces(first, gather, headers, samples));
    benchmark::ClobberMemory();
    const auto t2 = Clock::now();
    floors.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    reads.push_back(std::chrono::duration<double, std::micro>(t2 - t1).count());
    state.SetIterationTime(std::chrono::duration<double>(t2 - t1).count());
    first = (first + gather) % (records - gather);
  }
  ::close(fd);
  state.counters["floor_us"] = Quantile(floors, 0.5);
  state.counters["read_us"] = Quantile(reads, 0.5);
  state.counters["ratio"] = Quantile(reads, 0.5) / Quantile(floors, 0.5);
  state.counters["ratio_p95"] = Quantile(reads, 0.95) / Quantile(floors, 0.95);
  std::filesystem::remove(path);
}

void BM_ReadTracesFourByte(benchmark::State& state) {
  ReadTracesAgainstRawRead(state, 1);
}
void BM_ReadTracesTwoByte(benchmark::State& state) {
  ReadTracesAgainstRawRead(state, 3);
}

constexpr benchmark::IterationCount Iterations = std::int64_t{Traces} * Rounds;
BENCHMARK(BM_LoadFourByteTrace)->UseManualTime()->Iterations(Iterations);
BENCHMARK(BM_LoadFourByteTraceRefusingDead)->UseManualTime()->Iterations(Iterations);
BENCHMARK(BM_LoadTwoByteTrace)->UseManualTime()->Iterations(Iterations);
BENCHMARK(BM_LoadTwoByteTraceRefusingDead)->UseManualTime()->Iterations(Iterations);
BENCHMARK(BM_ReadTracesFourByte)->UseManualTime()->Iterations(20000);
BENCHMARK(BM_ReadTracesTwoByte)->UseManualTime()->Iterations(20000);

} // namespace

BENCHMARK_MAIN();
