// The sample conversion kernels of segy-to-pc on 4 MB in memory, against memcpy of the same
// bytes, timed in alternation in each iteration. "ratio" is kernel time / memcpy time
// (goal for IBM to IEEE: at most 2).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "segy/sample_formats.h"

namespace {

constexpr std::size_t Bytes = 4 << 20;

// Big-endian samples as seismic data has them: normalised IBM words of moderate exponent,
// or IEEE singles and 16-bit integers of random values.
std::vector<unsigned char> Samples(int code) {
  std::mt19937 random(20261224);
  std::vector<unsigned char> bytes(Bytes);
  const int width = segy_standard::FindSampleFormat(code)->Width;
  for (std::size_t at = 0; at + static_cast<std::size_t>(width) <= Bytes;
       at += static_cast<std::size_t>(width)) {
    const auto next = [&random] { return static_cast<std::uint32_t>(random()); };
    std::uint64_t word = next();
    if (code == 1) {
      const std::uint32_t fraction = (next() & 0xFFFFFF) | 0x100000;
      const std::uint32_t exponent = 0x3C + next() % 12;
      word = (next() & 0x80000000U) | (exponent << 24) | fraction;
    }
    segy_standard::StoreUnsigned(bytes.data() + at, width, segy_standard::ByteOrder::BigEndian,
                                 word);
  }
  return bytes;
}

void KernelAgainstMemcpy(benchmark::State& state, int code) {
  const segy_standard::SampleFormat& format = *segy_standard::FindSampleFormat(code);
  const std::vector<unsigned char> in = Samples(code);
  const std::size_t count = Bytes / static_cast<std::size_t>(format.Width);
  std::vector<unsigned char> out(
      count * static_cast<std::size_t>(segy_standard::OutputWidth(format.OutputCode)));
  std::vector<unsigned char> copy(Bytes);
  segy_standard::SampleChanges changes;
  using Clock = std::chrono::steady_clock;
  Clock::duration floor{};
  Clock::duration kernel{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    std::memcpy(copy.data(), in.data(), Bytes);
    benchmark::ClobberMemory();
    const auto t1 = Clock::now();
    segy_standard::ConvertSamples(format, segy_standard::ByteOrder::BigEndian, in.data(),
                                  out.data(), count, changes);
    benchmark::ClobberMemory();
    const auto t2 = Clock::now();
    floor += t1 - t0;
    kernel += t2 - t1;
    state.SetIterationTime(std::chrono::duration<double>(t2 - t1).count());
  }
  benchmark::DoNotOptimize(changes);
  const double n = static_cast<double>(state.iterations());
  state.counters["memcpy_us"] = std::chrono::duration<double, std::micro>(floor).count() / n;
  state.counters["kernel_us"] = std::chrono::duration<double, std::micro>(kernel).count() / n;
  state.counters["ratio"] =
      static_cast<double>(kernel.count()) / static_cast<double>(floor.count());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(Bytes));
}

void BM_IbmToIeee(benchmark::State& state) {
  KernelAgainstMemcpy(state, 1);
}
void BM_IeeeBigToLittle(benchmark::State& state) {
  KernelAgainstMemcpy(state, 5);
}
void BM_Int16BigToLittle(benchmark::State& state) {
  KernelAgainstMemcpy(state, 3);
}

BENCHMARK(BM_IbmToIeee)->UseManualTime()->MinTime(1.0);
BENCHMARK(BM_IeeeBigToLittle)->UseManualTime()->MinTime(0.5);
BENCHMARK(BM_Int16BigToLittle)->UseManualTime()->MinTime(0.5);

} // namespace

BENCHMARK_MAIN();
