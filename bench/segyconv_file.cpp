// segy-to-pc's conversion of a 1 GB big-endian IBM file in the page cache, against copying
// the same file in the same run: copy_file_range, and cp. Each iteration times all of them
// in turn; the conversion is timed with and without its final fsync, and each copy is
// followed by an fsync where the conversion's is. "ratio" is conversion / copy_file_range
// without fsync (goal: at most 1.5); "ratio_cp" against cp; "ratio_synced" both with fsync.
// BM_Segyio does the same conversion once with python3-segyio (read, then write
// little-endian), reported beside them as "ratio_segyio" = segyio / conversion.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "segy/byte_order.h"
#include "segyconv/convert_file.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int Samples = 1000;
constexpr std::int64_t Record = 240 + 4 * Samples;
constexpr std::int64_t Traces = (std::int64_t{1} << 30) / Record;

std::string Folder() {
  static const std::string folder = [] {
    const auto path =
        std::filesystem::temp_directory_path() / ("segyconv-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(path);
    return path.string();
  }();
  return folder;
}

// The source, written once: random IBM words of moderate size, big-endian headers.
const std::string& Source() {
  static const std::string path = [] {
    const std::string p = Folder() + "/in.sgy";
    std::vector<unsigned char> head(3600, 0x40);
    using segy_standard::ByteOrder;
    segy_standard::StoreUnsigned(head.data() + 3216, 2, ByteOrder::BigEndian, 1000);
    segy_standard::StoreUnsigned(head.data() + 3220, 2, ByteOrder::BigEndian, Samples);
    segy_standard::StoreUnsigned(head.data() + 3224, 2, ByteOrder::BigEndian, 1);
    for (int i = 3200; i < 3600; ++i) {
      if (i < 3216 || i > 3225) {
        head[static_cast<std::size_t>(i)] = 0;
      }
    }
    std::ofstream out(p, std::ios::binary);
    out.write(reinterpret_cast<const char*>(head.data()), 3600);
    std::mt19937 random(20261224);
    std::vector<unsigned char> record(static_cast<std::size_t>(Record), 0);
    for (std::int64_t t = 0; t < Traces; ++t) {
      segy_standard::StoreUnsigned(record.data() + 28, 2, ByteOrder::BigEndian, 1);
      segy_standard::StoreUnsigned(record.data() + 108, 2, ByteOrder::BigEndian,
                                   static_cast<std::uint64_t>(t % 100));
      for (int i = 0; i < Samples; ++i) {
        const auto a = static_cast<std::uint32_t>(random());
        const auto b = static_cast<std::uint32_t>(random());
        const std::uint32_t word = (a & 0x80FFFFFFU) | 0x00100000U | ((0x3C + b % 12) << 24);
        segy_standard::StoreUnsigned(record.data() + 240 + 4 * i, 4, ByteOrder::BigEndian, word);
      }
      out.write(reinterpret_cast<const char*>(record.data()), Record);
    }
    return p;
  }();
  return path;
}

double CopyFileRange(const std::string& from, const std::string& to, bool sync) {
  std::filesystem::remove(to);
  const auto t0 = Clock::now();
  const int in = ::open(from.c_str(), O_RDONLY);
  const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  struct stat st {};
  ::fstat(in, &st);
  std::int64_t left = st.st_size;
  while (left > 0) {
    const ssize_t n =
        ::copy_file_range(in, nullptr, out, nullptr, static_cast<std::size_t>(left), 0);
    if (n <= 0) {
      break;
    }
    left -= n;
  }
  if (sync) {
    ::fsync(out);
  }
  ::close(in);
  ::close(out);
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

double Cp(const std::string& from, const std::string& to) {
  std::filesystem::remove(to);
  const auto t0 = Clock::now();
  const std::string command = "cp '" + from + "' '" + to + "'";
  if (std::system(command.c_str()) != 0) {
    return 0.0;
  }
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

double Convert(const std::string& from, const std::string& to, bool sync) {
  std::filesystem::remove(to);
  segyconv::ConvertOptions options;
  options.Durable = sync;
  const auto t0 = Clock::now();
  const segyconv::ConvertOutcome outcome = segyconv::ConvertFile(from, to, options);
  const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
  return outcome.Status == segyconv::ConvertStatus::Converted ? seconds : 0.0;
}

void BM_ConvertOneGigabyte(benchmark::State& state) {
  const std::string& in = Source();
  const std::string out = Folder() + "/out.sgy";
  const std::string copy = Folder() + "/copy.sgy";
  Convert(in, out, false); // the source into the page cache, the code warm
  double convert = 0, convertSynced = 0, range = 0, rangeSynced = 0, cp = 0;
  for (auto _ : state) {
    const double c = Convert(in, out, false);
    if (c == 0.0) {
      state.SkipWithError("the conversion failed");
      return;
    }
    convert += c;
    range += CopyFileRange(in, copy, false);
    cp += Cp(in, copy);
    convertSynced += Convert(in, out, true);
    rangeSynced += CopyFileRange(in, copy, true);
    state.SetIterationTime(c);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["convert_s"] = convert / n;
  state.counters["copy_file_range_s"] = range / n;
  state.counters["cp_s"] = cp / n;
  state.counters["ratio"] = convert / range;
  state.counters["ratio_cp"] = convert / cp;
  state.counters["ratio_synced"] = convertSynced / rangeSynced;
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * (3600 + Traces * Record));
  std::filesystem::remove(out);
  std::filesystem::remove(copy);
}

void BM_Segyio(benchmark::State& state) {
  const std::string& in = Source();
  const std::string out = Folder() + "/segyio.sgy";
  const double ours = Convert(in, Folder() + "/out.sgy", false);
  for (auto _ : state) {
    std::filesystem::remove(out);
    const auto t0 = Clock::now();
    const std::string command =
        std::string("/usr/bin/python3 -B '") + SEGYIO_CONVERT + "' '" + in + "' '" + out + "'";
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError("python3-segyio failed");
      return;
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    state.SetIterationTime(seconds);
    state.counters["segyio_s"] = seconds;
    state.counters["convert_s"] = ours;
    state.counters["ratio_segyio"] = seconds / ours;
  }
  std::filesystem::remove_all(Folder());
}

BENCHMARK(BM_ConvertOneGigabyte)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Segyio)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
