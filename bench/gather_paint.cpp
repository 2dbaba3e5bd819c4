// The gather window's drawing and reading, each against a floor timed in alternation in the
// same iterations:
// - first paint (open the file, read the traces in view, draw 1600 x 900) of a 24 x 1000 and
//   a 1000 x 4000 gather. Floor: open, read and close the same bytes, plus a bare QPainter
//   stroke of the decimated wiggles. Goals: 20 ms and 100 ms, ratio at most 3. Both looks
//   are timed, the image look against the same floor.
// - one scroll step of a screen width (200 traces, 6000 samples each) near the end of the
//   100 000-trace 2.26 GiB file, with fresh traces every step. Goal: 16 ms. Same floor.
// - opening that file and drawing the whole of it (no goal given; it shows the file opens at
//   once). Same floor.
// "ratio" is paint / floor.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <QImage>
#include <QPainter>

#include <chrono>
#include <cstdlib>
#include <vector>

#include "bench/gather_files.h"
#include "platform/chart/gather_chart.h"
#include "platform/chart/gather_renderer.h"
#include "viewer/gather_cache.h"

#include <QApplication>

namespace {

constexpr int Width = 1600;
constexpr int Height = 900;

double Ms(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

// Reads the records of the plan's traces as the cache would, minus decoding and keeping.
void ReadBytes(const std::string& path, const GatherPlan& plan, std::int64_t record,
               std::vector<unsigned char>& buffer) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (plan.Stride == 1) {
    buffer.resize(static_cast<std::size_t>(plan.Count() * record));
    benchmark::DoNotOptimize(::pread(fd, buffer.data(), buffer.size(), 3600 + plan.First * record));
  } else {
    buffer.resize(static_cast<std::size_t>(record));
    for (std::int64_t k = plan.First; k <= plan.Last; k += plan.Stride)
      benchmark::DoNotOptimize(::pread(fd, buffer.data(), buffer.size(), 3600 + k * record));
  }
  ::close(fd);
}

// The wiggles as the renderer would stroke them, ready for one bare drawPolyline each.
std::vector<std::vector<QPointF>> Wiggles(TGather& gather, const QRectF& area) {
  const GatherLayout l = gather.Layout(area);
  const GatherPlan plan = PlanGather(l, gather.TraceCount(), gather.Style().Clip);
  const auto traces = gather.Source()->Traces(plan);
  const float common = CommonPeak(traces);
  std::vector<std::vector<QPointF>> lines;
  for (const GatherTrace& t : traces) {
    lines.emplace_back();
    WiggleLine(
        l, l.X.ToPixel(double(t.Number)), TracePixelsPerUnit(gather.Style(), plan, t, common),
        gather.Style().Clip * plan.Spacing, t, gather.Source()->SampleInterval(), lines.back());
  }
  return lines;
}

double Stroke(QImage& image, const std::vector<std::vector<QPointF>>& lines, bool antialias) {
  const auto t0 = std::chrono::steady_clock::now();
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing, antialias);
  p.setPen(QPen(Qt::black, 1));
  for (const auto& line : lines)
    p.drawPolyline(line.data(), int(line.size()));
  p.end();
  return Ms(t0, std::chrono::steady_clock::now());
}

void Report(benchmark::State& state, double paint, double read, double stroke) {
  const auto n = static_cast<double>(state.iterations());
  state.counters["paint_ms"] = paint / n;
  state.counters["read_ms"] = read / n;
  state.counters["stroke_ms"] = stroke / n;
  state.counters["ratio"] = paint / (read + stroke);
}

// Open the file and draw it whole, in a fresh cache every iteration, against the floor.
void FirstPaint(benchmark::State& state, const std::string& path, int samples, GatherLook look) {
  const QRectF area(0, 0, Width, Height);
  QImage image(Width, Height, QImage::Format_ARGB32_Premultiplied);
  const std::int64_t record = 240 + 4 * std::int64_t{samples};
  std::vector<unsigned char> buffer;

  GatherCache warm;
  TGather shape(nullptr);
  if (path.empty() || warm.Open(path) != LoadStatus::Loaded) {
    state.SkipWithError("no file");
    return;
  }
  shape.SetSource(&warm);
  const auto lines = Wiggles(shape, area);
  const GatherPlan plan = PlanGather(shape.Layout(area), shape.TraceCount(), 1.0);

  double paint = 0, read = 0, stroke = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    {
      GatherCache cache;
      TGather gather(nullptr);
      (void)cache.Open(path);
      gather.SetSource(&cache);
      gather.SetLook(look);
      QPainter p(&image);
      gather.Render(p, area);
    }
    const auto t1 = std::chrono::steady_clock::now();
    ReadBytes(path, plan, record, buffer);
    const auto t2 = std::chrono::steady_clock::now();
    stroke += Stroke(image, lines, plan.Spacing >= 6);
    paint += Ms(t0, t1);
    read += Ms(t1, t2);
    state.SetIterationTime(Ms(t0, t1) / 1000.0);
  }
  Report(state, paint, read, stroke);
  state.counters["traces_drawn"] = double(plan.Count());
}

void BM_GatherFirstPaint(benchmark::State& state) {
  const int samples = int(state.range(1));
  const std::string path = gather_bench::DenseGather(int(state.range(0)), samples);
  FirstPaint(state, path, samples, state.range(2) == 0 ? GatherLook::Wiggle : GatherLook::Image);
  std::filesystem::remove(path);
}
// Third argument: 0 wiggles, 1 the image look (against the same floor).
BENCHMARK(BM_GatherFirstPaint)
    ->Args({24, 1000, 0})
    ->Args({1000, 4000, 0})
    ->Args({24, 1000, 1})
    ->Args({1000, 4000, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Opening the 100 000-trace file and drawing all of it: a few hundred traces, one per stride.
void BM_GatherOpenBigFile(benchmark::State& state) {
  const std::string path = gather_bench::BigSparse();
  FirstPaint(state, path, gather_bench::kBigSamples, GatherLook::Wiggle);
  std::filesystem::remove(path);
}
BENCHMARK(BM_GatherOpenBigFile)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_GatherScrollStep(benchmark::State& state) {
  const std::string path = gather_bench::BigSparse();
  GatherCache cache;
  if (path.empty() || cache.Open(path) != LoadStatus::Loaded) {
    state.SkipWithError("no big file");
    return;
  }
  TGather gather(nullptr);
  gather.SetSource(&cache);
  const QRectF area(0, 0, Width, Height);
  QImage image(Width, Height, QImage::Format_ARGB32_Premultiplied);
  const double first = double(gather_bench::kNoisyFrom) - 0.5, width = 200;
  gather.ZoomTo({{first, first + width}, {0, 5.999}});
  const std::int64_t record = 240 + 4 * std::int64_t{gather_bench::kBigSamples};
  std::vector<unsigned char> buffer;
  {
    QPainter p(&image);
    gather.Render(p, area);
  }

  double paint = 0, read = 0, stroke = 0, fetch = 0;
  for (auto _ : state) {
    // Wrap round the noisy tail: 20 views, more than the cache keeps, so every step reads.
    if (gather.Ranges().X.Max + width > double(gather_bench::kBigTraces))
      gather.ZoomTo({{first, first + width}, {0, 5.999}});
    const auto t0 = std::chrono::steady_clock::now();
    gather.ScrollBy(width, 0);
    // The reading first, then the drawing from the cache: the same work as one Render.
    (void)cache.Traces(PlanGather(gather.Layout(area), gather.TraceCount(), gather.Style().Clip));
    const auto tf = std::chrono::steady_clock::now();
    {
      QPainter p(&image);
      gather.Render(p, area);
    }
    const auto t1 = std::chrono::steady_clock::now();
    fetch += Ms(t0, tf);
    const GatherPlan plan = PlanGather(gather.Layout(area), gather.TraceCount(), 1.0);
    ReadBytes(path, plan, record, buffer);
    const auto t2 = std::chrono::steady_clock::now();
    stroke += Stroke(image, Wiggles(gather, area), plan.Spacing >= 6);
    paint += Ms(t0, t1);
    read += Ms(t1, t2);
    state.SetIterationTime(Ms(t0, t1) / 1000.0);
  }
  Report(state, paint, read, stroke);
  state.counters["held_mb"] = double(cache.BytesHeld()) / (1 << 20);
  state.counters["fetch_ms"] = fetch / double(state.iterations());
  std::filesystem::remove(path);
}
BENCHMARK(BM_GatherScrollStep)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", /*overwrite=*/0);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
