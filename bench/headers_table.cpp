// The headers window's trace table on a file of 100 000 traces, each against reading the same
// headers with pread alone, timed in alternation in the same iterations:
// - first screen: open the file in the window and draw the Traces tab (offscreen, its widget
//   grabbed). Floor: open, pread the headers on screen, close. Goal: 100 ms.
// - page scroll: one page down and the redraw, fresh rows every step. Floor: pread of a page
//   of headers. Goal: 16 ms.
// - export: the CSV text of every trace's header, the columns shown. Floor: pread of all
//   100 000 headers. Goal: ratio at most 2.
// "ratio" is the window's time / the floor's.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <QPixmap>
#include <QWidget>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/forms/forms.h"
#include "platform/forms/testing/recording_dialogs.h"
#include "segy/testing/segy_writer.h"
#include "viewer/headers_window.h"
#include "viewer/startup.h"

namespace {

constexpr std::int64_t kTraces = 100000;
constexpr int kSamples = 1000;
constexpr std::int64_t kRecord = 240 + 4 * kSamples;

double Ms(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

// A sparse file whose every trace header holds numbers, as a field writer fills them.
const std::string& BigFile() {
  static const std::string path = [] {
    const std::string p = (std::filesystem::temp_directory_path() /
                           ("headers-bench-" + std::to_string(::getpid()) + ".sgy"))
                              .string();
    if (!segy_testing::WriteSparse(p, segy_testing::Pc(kSamples), kTraces, {}))
      return std::string();
    const int fd = ::open(p.c_str(), O_WRONLY | O_CLOEXEC);
    std::mt19937 random(7);
    std::vector<unsigned char> header(240);
    for (std::int64_t t = 0; t < kTraces; ++t) {
      for (auto& b : header)
        b = static_cast<unsigned char>(random());
      header[28] = 1;
      header[29] = 0;
      (void)::pwrite(fd, header.data(), header.size(), 3600 + t * kRecord);
    }
    ::close(fd);
    return p;
  }();
  return path;
}

// The floor: the headers of count traces from first, one pread each, through a fresh open.
void ReadHeaders(std::int64_t first, std::int64_t count) {
  const int fd = ::open(BigFile().c_str(), O_RDONLY | O_CLOEXEC);
  unsigned char header[240];
  for (std::int64_t t = first; t < first + count; ++t)
    benchmark::DoNotOptimize(::pread(fd, header, sizeof header, 3600 + t * kRecord));
  ::close(fd);
}

void Report(benchmark::State& state, double ours, double floor) {
  const auto n = static_cast<double>(state.iterations());
  state.counters["window_ms"] = ours / n;
  state.counters["pread_ms"] = floor / n;
  state.counters["ratio"] = ours / floor;
}

std::int64_t RowsOnScreen() {
  return HeadersForm->TraceGrid->BottomRow() - HeadersForm->TraceGrid->TopRow() + 1;
}

void BM_TracesFirstScreen(benchmark::State& state) {
  if (BigFile().empty()) {
    state.SkipWithError("no file");
    return;
  }
  HeadersForm->ShowFile(BigFile());
  double ours = 0, floor = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    HeadersForm->ShowFile(BigFile());
    benchmark::DoNotOptimize(HeadersForm->TracesPanel->Widget()->grab());
    const auto t1 = std::chrono::steady_clock::now();
    ReadHeaders(0, RowsOnScreen());
    const auto t2 = std::chrono::steady_clock::now();
    ours += Ms(t0, t1);
    floor += Ms(t1, t2);
    state.SetIterationTime(Ms(t0, t1) / 1000.0);
  }
  Report(state, ours, floor);
  state.counters["rows_read"] = double(HeadersForm->Rows().RowsRead());
}
BENCHMARK(BM_TracesFirstScreen)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_TracesPageScroll(benchmark::State& state) {
  if (BigFile().empty()) {
    state.SkipWithError("no file");
    return;
  }
  HeadersForm->ShowFile(BigFile());
  QWidget* panel = HeadersForm->TracesPanel->Widget();
  benchmark::DoNotOptimize(panel->grab());
  double ours = 0, floor = 0;
  for (auto _ : state) {
    if (HeadersForm->TraceGrid->BottomRow() + RowsOnScreen() >= kTraces)
      HeadersForm->TraceGrid->ScrollToRow(0);
    const auto t0 = std::chrono::steady_clock::now();
    HeadersForm->TraceGrid->ScrollPage(1);
    benchmark::DoNotOptimize(panel->grab());
    const auto t1 = std::chrono::steady_clock::now();
    ReadHeaders(HeadersForm->TraceGrid->TopRow(), RowsOnScreen());
    const auto t2 = std::chrono::steady_clock::now();
    ours += Ms(t0, t1);
    floor += Ms(t1, t2);
    state.SetIterationTime(Ms(t0, t1) / 1000.0);
  }
  Report(state, ours, floor);
}
BENCHMARK(BM_TracesPageScroll)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ExportTraceHeaders(benchmark::State& state) {
  if (BigFile().empty()) {
    state.SkipWithError("no file");
    return;
  }
  HeadersForm->ShowFile(BigFile());
  double ours = 0, floor = 0;
  std::size_t bytes = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    std::string csv;
    if (HeadersForm->TraceHeadersCsv(csv) != LoadStatus::Loaded) {
      state.SkipWithError("the headers could not be read");
      return;
    }
    const auto t1 = std::chrono::steady_clock::now();
    ReadHeaders(0, kTraces);
    const auto t2 = std::chrono::steady_clock::now();
    bytes = csv.size();
    ours += Ms(t0, t1);
    floor += Ms(t1, t2);
    state.SetIterationTime(Ms(t0, t1) / 1000.0);
  }
  Report(state, ours, floor);
  state.counters["csv_mb"] = double(bytes) / (1 << 20);
}
BENCHMARK(BM_ExportTraceHeaders)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", /*overwrite=*/0);
  benchmark::Initialize(&argc, argv);
  TApplication application;
  Application->Initialize();
  TRecordingDialogs dialogs;
  TDialogProviderScope scope(dialogs);
  CreateWavoscanForms();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  const bool clean = dialogs.Messages.empty();
  Application->DestroyForms();
  if (!BigFile().empty())
    std::filesystem::remove(BigFile());
  return clean ? 0 : 1;
}
