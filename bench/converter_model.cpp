// The converter's hot path on the largest model the limits allow: 31 boundaries and 30
// layers, 40 triples in every block (10 920 lines). One iteration is one model. Each
// benchmark also reports its time against a floor measured in the same run (splitting the
// same text into lines, or a raw write of the same bytes), since absolute times are noisy.
#include "converter/binary_model.h"
#include "converter/line_reader.h"
#include "converter/node_counts.h"
#include "converter/testing/model_text.h"
#include "converter/velocity_model.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

using namespace converter;
constexpr ModelLimits Limits = CurrentProfile.Limits;
using Model = VelocityModel<Limits>;

const std::string& LargestModel() {
  static const std::string text = testing::LargestModelText(Limits.MaxBoundaries);
  return text;
}

long LineCount(const std::string& text) {
  return static_cast<long>(std::count(text.begin(), text.end(), '\n')) + 1;
}

template <typename F> double BestSeconds(F&& work) {
  double best = 1e30;
  for (int i = 0; i < 15; ++i) {
    const auto start = std::chrono::steady_clock::now();
    work();
    best = std::min(
        best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  return best;
}

void SplitLines(const std::string& text) {
  std::size_t lines = 0;
  for (const char* p = text.data();
       (p = static_cast<const char*>(
            std::memchr(p, '\n', static_cast<std::size_t>(text.data() + text.size() - p))));
       ++p)
    ++lines;
  benchmark::DoNotOptimize(lines);
}

template <typename F> void Measure(benchmark::State& state, double floorSeconds, F&& work) {
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state)
    work();
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double iterations = static_cast<double>(state.iterations());
  state.counters["lines/s"] = benchmark::Counter(
      static_cast<double>(LineCount(LargestModel())) * iterations, benchmark::Counter::kIsRate);
  state.counters["x_floor"] = seconds / iterations / floorSeconds;
}

void BM_ReadModel(benchmark::State& state) {
  const std::string& text = LargestModel();
  auto model = std::make_unique<Model>();
  const double floor = BestSeconds([&] { SplitLines(text); });
  Measure(state, floor, [&] {
    LineReader input(MemorySource(text));
    if (ReadVelocityModel(input, *model) != ReadOutcome::Complete)
      state.SkipWithError("the largest model did not read as complete");
    benchmark::DoNotOptimize(model->BoundaryX[0][0]);
  });
}
BENCHMARK(BM_ReadModel)->Unit(benchmark::kMicrosecond);

void BM_CountNodes(benchmark::State& state) {
  const std::string& text = LargestModel();
  auto model = std::make_unique<Model>();
  LineReader input(MemorySource(text));
  if (ReadVelocityModel(input, *model) != ReadOutcome::Complete)
    state.SkipWithError("the largest model did not read as complete");
  const double floor = BestSeconds([&] { SplitLines(text); });
  Measure(state, floor, [&] {
    const float rightEnd = FindRightEnd(*model, CurrentProfile);
    auto counts = CountNodes(*model, rightEnd);
    benchmark::DoNotOptimize(counts);
  });
}
BENCHMARK(BM_CountNodes)->Unit(benchmark::kMicrosecond);

void BM_EncodeAndWrite(benchmark::State& state) {
  const std::string& text = LargestModel();
  auto model = std::make_unique<Model>();
  LineReader input(MemorySource(text));
  if (ReadVelocityModel(input, *model) != ReadOutcome::Complete)
    state.SkipWithError("the largest model did not read as complete");
  const auto counts = CountNodes(*model, FindRightEnd(*model, CurrentProfile));
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "veltab-bench";
  std::filesystem::create_directories(folder);
  const std::vector<unsigned char> bytes = EncodeBinaryModel(*model, counts, 10.0f);
  // Floor: the raw open, write, fsync and close of the same bytes.
  const double floor = BestSeconds([&] {
    const int fd = ::open((folder / "raw.bin").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    benchmark::DoNotOptimize(::write(fd, bytes.data(), bytes.size()));
    ::fsync(fd);
    ::close(fd);
  });
  Measure(state, floor, [&] {
    WriteBinaryModel(folder, *model, counts, 10.0f, OutputOpenMode::CreateOrReplace);
  });
  state.counters["bytes"] = static_cast<double>(bytes.size());
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_EncodeAndWrite)->Unit(benchmark::kMicrosecond);

// The whole path of one run but the keyboard: read, count, encode.
void BM_ConvertModel(benchmark::State& state) {
  const std::string& text = LargestModel();
  auto model = std::make_unique<Model>();
  const double floor = BestSeconds([&] { SplitLines(text); });
  Measure(state, floor, [&] {
    LineReader input(MemorySource(text));
    if (ReadVelocityModel(input, *model) != ReadOutcome::Complete)
      state.SkipWithError("the largest model did not read as complete");
    const auto counts = CountNodes(*model, FindRightEnd(*model, CurrentProfile));
    auto bytes = EncodeBinaryModel(*model, counts, 10.0f);
    benchmark::DoNotOptimize(bytes.data());
  });
}
BENCHMARK(BM_ConvertModel)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
