// Drawing a noisy trace of 32767 points into a 1600x900 image against 3200 points of the
// same curve; decimation must keep the ratio near 1. The floor is the same chart with no
// points, so the series' own share can be read off as well. And the cost of filling a
// series with a trace.
#include "platform/chart/chart_renderer.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <random>
#include <utility>
#include <vector>

namespace {

const QSize kImage(1600, 900);
constexpr double kDuration = 16.0; // seconds, like a long record at 0.5 ms

std::unique_ptr<TChart> MakeChart(int points) {
  auto chart = std::make_unique<TChart>(nullptr);
  chart->Title.Text.Add("bench.sgy Trc#1");
  chart->BottomAxis.Title.SetCaption("Time (sec)");
  chart->LeftAxis.Title.SetCaption("Amplitudes");
  auto* s = chart->AddSeries(std::make_unique<TLineSeries>());
  std::mt19937 rng(5);
  std::normal_distribution<double> noise(0.0, 900.0);
  for (int i = 0; i < points; ++i) {
    const double t = kDuration * i / std::max(1, points - 1);
    s->AddXY(t, 30000.0 * std::exp(-t / 5) * std::sin(2 * M_PI * 1.7 * t) + noise(rng));
  }
  return chart;
}

double DrawOnce(const TChart& chart, QImage& image, bool antialias) {
  const auto t0 = std::chrono::steady_clock::now();
  {
    QPainter p(&image);
    RenderChart(chart, p, QRectF(QPointF(0, 0), QSizeF(kImage)), chart.Ranges(),
                RenderOptions{antialias});
  }
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// args: points, antialiasing
void BM_DrawChart(benchmark::State& state) {
  const auto chart = MakeChart(int(state.range(0)));
  QImage image(kImage, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state)
    DrawOnce(*chart, image, state.range(1) != 0);
  state.SetLabel(state.range(1) ? "antialiased" : "aliased");
}
BENCHMARK(BM_DrawChart)->ArgsProduct({{0, 3200, 32767}, {0, 1}})->Unit(benchmark::kMillisecond);

// The 3D look strokes a ribbon of every decimated segment; reported, no goal.
void BM_DrawChart3D(benchmark::State& state) {
  const auto chart = MakeChart(int(state.range(0)));
  chart->SetView3D(true);
  QImage image(kImage, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state)
    DrawOnce(*chart, image, true);
}
BENCHMARK(BM_DrawChart3D)->Arg(3200)->Arg(32767)->Unit(benchmark::kMillisecond);

// The ratio measured in one run, interleaved so drift hits both sides alike.
void BM_LongOverShort(benchmark::State& state) {
  const bool aa = state.range(0) != 0;
  const auto empty = MakeChart(0), shortChart = MakeChart(3200), longChart = MakeChart(32767);
  QImage image(kImage, QImage::Format_ARGB32_Premultiplied);
  double tEmpty = 0, tShort = 0, tLong = 0;
  for (auto _ : state) {
    tEmpty += DrawOnce(*empty, image, aa);
    tShort += DrawOnce(*shortChart, image, aa);
    tLong += DrawOnce(*longChart, image, aa);
  }
  const double n = double(state.iterations());
  state.counters["empty_ms"] = tEmpty / n;
  state.counters["short_ms"] = tShort / n;
  state.counters["long_ms"] = tLong / n;
  state.counters["ratio"] = tLong / tShort;
  state.counters["series_ratio"] = (tLong - tEmpty) / std::max(1e-9, tShort - tEmpty);
  state.SetLabel(aa ? "antialiased" : "aliased");
}
BENCHMARK(BM_LongOverShort)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Refilling a series with a whole trace, as every paint of the trace window does: point by
// point (AddXY with the empty label the window passes) and at once (SetXY of freshly built
// vectors). The floor is building those two vectors alone; ratios against it, same run.
void BM_Fill(benchmark::State& state) {
  constexpr int kPoints = 32767;
  std::vector<double> samples(kPoints);
  std::mt19937 rng(7);
  std::normal_distribution<double> noise(0.0, 1000.0);
  for (double& v : samples)
    v = noise(rng);
  TChart chart(nullptr);
  TChartSeries* s = chart.AddSeries(std::make_unique<TLineSeries>());
  auto build = [&] {
    std::vector<double> x, y;
    x.reserve(kPoints);
    y.reserve(kPoints);
    for (int i = 0; i < kPoints; ++i) {
      x.push_back(i * 0.001);
      y.push_back(samples[std::size_t(i)]);
    }
    return std::pair{std::move(x), std::move(y)};
  };
  using Clock = std::chrono::steady_clock;
  auto ms = [](Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
  };
  double tFloor = 0, tAdd = 0, tSet = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    auto floor = build();
    benchmark::DoNotOptimize(floor.first.data());
    benchmark::DoNotOptimize(floor.second.data());
    const auto t1 = Clock::now();
    s->Clear();
    for (int i = 0; i < kPoints; ++i)
      s->AddXY(i * 0.001, samples[std::size_t(i)], "", clTeeColor);
    const auto t2 = Clock::now();
    // Alternating the last sample keeps every SetXY a real change.
    samples.back() = -samples.back();
    auto [x, y] = build();
    s->SetXY(std::move(x), std::move(y));
    const auto t3 = Clock::now();
    benchmark::DoNotOptimize(s->Count());
    tFloor += ms(t0, t1);
    tAdd += ms(t1, t2);
    tSet += ms(t2, t3);
  }
  const double n = double(state.iterations());
  state.counters["floor_ms"] = tFloor / n;
  state.counters["addxy_ms"] = tAdd / n;
  state.counters["setxy_ms"] = tSet / n;
  state.counters["addxy_ratio"] = tAdd / tFloor;
  state.counters["setxy_ratio"] = tSet / tFloor;
}
BENCHMARK(BM_Fill)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM"))
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
