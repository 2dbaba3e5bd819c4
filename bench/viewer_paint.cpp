// One whole paint of each chart window for the largest trace: the paint handler (parse, load,
// refill the series or estimate the spectrum), then the chart drawn into a 1600 x 900 image as
// on screen. Timed in alternation in the same iterations:
// - floor: a bare, not antialiased QPainter polyline of the per-column min/max decimated
//   points the chart shows, the plain way to draw the line (the chart fills dense columns
//   instead, which is cheaper still);
// - polyline_aa: the same polyline antialiased, beside it;
// - bare: TraceLoader::Load and the two vectors of the trace's points, the least a handler
//   that shows the samples does.
// Reported: handler_ms and paint_ms (handler + drawing); "ratio" = paint / floor and
// "aa_ratio" = antialiased polyline / floor; "handler_ratio" = handler / bare (the trace
// window's goal is a handler of at most 0.5 ms in a paint of about 8; the spectrum window's
// handler adds the spectrum to the bare work).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QImage>
#include <QPainter>
#include <QPen>
#include <QPointF>
#include <QPolygonF>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/chart/chart_renderer.h"
#include "platform/chart/testing/stroked_points.h"
#include "platform/forms/forms.h"
#include "platform/forms/testing/recording_dialogs.h"
#include "segy/loaded_trace.h"
#include "segy/sample_time.h"
#include "segy/testing/segy_writer.h"
#include "segy/trace_loader.h"
#include "viewer/spectrum_window.h"
#include "viewer/startup.h"
#include "viewer/trace_window.h"

namespace {

constexpr int Width = 1600;
constexpr int Height = 900;
constexpr std::int16_t Samples = 32767;
// For one sub-window the longest window accepted: M = 8192, (2K+1)M = 24576 samples.
constexpr int LongestSpectrumWindow = 24573;

std::string WriteLargestTrace() {
  segy_testing::File file;
  file.SampleCount = Samples;
  std::mt19937 random(42);
  std::normal_distribution<float> noise(0.0f, 1000.0f);
  for (int t = 0; t < 2; ++t) {
    segy_testing::Trace trace;
    for (int i = 0; i < Samples; ++i)
      trace.Samples.push_back(noise(random));
    file.Traces.push_back(trace);
  }
  const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                     ("viewer-paint-bench-" + std::to_string(::getpid()) + ".sgy");
  segy_testing::Write(path, file);
  return path.string();
}

const std::string& LargestTrace() {
  static const std::string path = WriteLargestTrace();
  return path;
}

double Milliseconds(std::chrono::steady_clock::time_point a,
                    std::chrono::steady_clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

// Of the points the chart strokes, per pixel column only the highest and the lowest, in the
// order they come: the fewest points whose polyline still spans every column's extent.
QPolygonF MinMaxPerColumn(const std::vector<QPointF>& stroked) {
  QPolygonF out;
  std::size_t i = 0;
  while (i < stroked.size()) {
    const double column = std::floor(stroked[i].x());
    std::size_t lo = i, hi = i, j = i;
    for (; j < stroked.size() && std::floor(stroked[j].x()) == column; ++j) {
      if (stroked[j].y() < stroked[lo].y())
        lo = j;
      if (stroked[j].y() > stroked[hi].y())
        hi = j;
    }
    out << stroked[std::min(lo, hi)];
    if (lo != hi)
      out << stroked[std::max(lo, hi)];
    i = j;
  }
  return out;
}

void DrawPolyline(QImage& image, const QPolygonF& points, bool antialias) {
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing, antialias);
  painter.setPen(QPen(QColor(255, 0, 0), 1.0));
  painter.drawPolyline(points);
}

template <class Window>
void WholePaintAgainstPolyline(benchmark::State& state, Window& window, DeadTraceCheck checkDead) {
  const QRectF area(0, 0, Width, Height);
  QImage image(Width, Height, QImage::Format_ARGB32_Premultiplied);
  window.Repaint();
  const QPolygonF points = MinMaxPerColumn(StrokedPoints(*window.Chart1, area));
  LoadedTrace trace;

  double paint = 0, handler = 0, floor = 0, antialiased = 0, bare = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    window.Repaint();
    const auto th = std::chrono::steady_clock::now();
    {
      QPainter painter(&image);
      RenderChart(*window.Chart1, painter, area);
    }
    const auto t1 = std::chrono::steady_clock::now();
    DrawPolyline(image, points, false);
    const auto t2 = std::chrono::steady_clock::now();
    DrawPolyline(image, points, true);
    const auto t3 = std::chrono::steady_clock::now();
    if (TraceLoader::Load(window.Caption(), 1, window.StartTime, window.EndTime, checkDead,
                          trace) != LoadStatus::Loaded)
      state.SkipWithError("the bare load failed");
    {
      std::vector<double> x, y;
      const auto count =
          static_cast<std::size_t>(std::max(0, trace.LastIndex - trace.FirstIndex + 1));
      x.reserve(count);
      y.reserve(count);
      for (std::int32_t i = trace.FirstIndex; i <= trace.LastIndex; ++i) {
        x.push_back(SampleTime(trace, i));
        y.push_back(static_cast<double>(trace.Samples[static_cast<std::size_t>(i)]));
      }
      benchmark::DoNotOptimize(x.data());
      benchmark::DoNotOptimize(y.data());
    }
    const auto t4 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(image.constBits());
    paint += Milliseconds(t0, t1);
    handler += Milliseconds(t0, th);
    floor += Milliseconds(t1, t2);
    antialiased += Milliseconds(t2, t3);
    bare += Milliseconds(t3, t4);
    state.SetIterationTime(Milliseconds(t0, t1) / 1000.0);
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["points"] = window.Series1->Count();
  state.counters["floor_points"] = static_cast<double>(points.size());
  state.counters["paint_ms"] = paint / n;
  state.counters["handler_ms"] = handler / n;
  state.counters["bare_ms"] = bare / n;
  state.counters["handler_ratio"] = handler / bare;
  state.counters["floor_ms"] = floor / n;
  state.counters["polyline_aa_ms"] = antialiased / n;
  state.counters["ratio"] = paint / floor;
  state.counters["aa_ratio"] = antialiased / floor;
}

void BM_TraceWindowPaint(benchmark::State& state) {
  Form1->SetCaption(LargestTrace());
  Form1->Label1->SetCaption("1");
  Form1->StartTime = 0;
  Form1->EndTime = 0;
  Form1->Show();
  Application->ProcessMessages();
  WholePaintAgainstPolyline(state, *Form1, DeadTraceCheck::Skip);
  Form1->Hide();
}
BENCHMARK(BM_TraceWindowPaint)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_SpectrumWindowPaint(benchmark::State& state) {
  Form2->SetCaption(LargestTrace());
  Form2->Label1->SetCaption("1");
  Form2->StartTime = 0;
  // Sample interval 1 ms: this end time selects samples 0 to LongestSpectrumWindow - 1.
  Form2->EndTime = static_cast<float>((LongestSpectrumWindow - 1) * 0.001);
  Form2->SubWindowCount = 1;
  Form2->Show();
  Application->ProcessMessages();
  WholePaintAgainstPolyline(state, *Form2, DeadTraceCheck::Refuse);
  if (Form2->Series1->Count() != 8192)
    state.SkipWithError("not the largest accepted window");
  Form2->Hide();
}
BENCHMARK(BM_SpectrumWindowPaint)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", /*overwrite=*/0);
  benchmark::Initialize(&argc, argv);
  TApplication application;
  Application->Initialize();
  TRecordingDialogs dialogs; // a failed paint must not wait on a real message box
  TDialogProviderScope scope(dialogs);
  CreateWavoscanForms();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  const bool clean = dialogs.Messages.empty();
  Application->DestroyForms();
  std::filesystem::remove(LargestTrace());
  return clean ? 0 : 1;
}
