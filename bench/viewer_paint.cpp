// One whole paint of each chart window for the largest trace: from the paint handler's start
// (parse, load, refill the series or estimate the spectrum) to the chart drawn into a
// 1600 x 900 image. The floor, timed in alternation in the same iterations, is a bare
// QPainter polyline of the same decimated points the renderer strokes. "ratio" is whole
// paint / floor (goal: at most 1.5).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QImage>
#include <QPainter>
#include <QPen>
#include <QPointF>
#include <QPolygonF>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/chart/chart_renderer.h"
#include "platform/forms/forms.h"
#include "platform/forms/testing/recording_dialogs.h"
#include "viewer/spectrum_window.h"
#include "viewer/startup.h"
#include "viewer/tests/segy_fixture.h"
#include "viewer/trace_window.h"

namespace {

constexpr int Width = 1600;
constexpr int Height = 900;
constexpr std::int16_t Samples = 32767;
// For one sub-window the longest window accepted: M = 8192, (2K+1)M = 24576 samples.
constexpr int LongestSpectrumWindow = 24573;

std::string WriteLargestTrace() {
  segy_fixture::File file;
  file.SampleCount = Samples;
  std::mt19937 random(42);
  std::normal_distribution<float> noise(0.0f, 1000.0f);
  for (int t = 0; t < 2; ++t) {
    segy_fixture::Trace trace;
    for (int i = 0; i < Samples; ++i)
      trace.Samples.push_back(noise(random));
    file.Traces.push_back(trace);
  }
  const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                     ("viewer-paint-bench-" + std::to_string(::getpid()) + ".sgy");
  segy_fixture::Write(path, file);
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

template <class Window> void WholePaintAgainstPolyline(benchmark::State& state, Window& window) {
  const QRectF area(0, 0, Width, Height);
  QImage image(Width, Height, QImage::Format_ARGB32_Premultiplied);
  window.Repaint();
  const std::vector<QPointF> stroked = StrokedPoints(*window.Chart1, area);
  const QPolygonF points(stroked.begin(), stroked.end());
  QPen pen(QColor(255, 0, 0));
  pen.setWidthF(1.0);

  double paint = 0, floor = 0, handler = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    window.Repaint();
    const auto th = std::chrono::steady_clock::now();
    {
      QPainter painter(&image);
      RenderChart(*window.Chart1, painter, area);
    }
    const auto t1 = std::chrono::steady_clock::now();
    {
      QPainter painter(&image);
      painter.setRenderHint(QPainter::Antialiasing, RenderOptions{}.Antialiasing);
      painter.setPen(pen);
      painter.drawPolyline(points);
    }
    const auto t2 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(image.constBits());
    paint += Milliseconds(t0, t1);
    handler += Milliseconds(t0, th);
    floor += Milliseconds(t1, t2);
    state.SetIterationTime(Milliseconds(t0, t1) / 1000.0);
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["points"] = window.Series1->Count();
  state.counters["stroked"] = points.size();
  state.counters["paint_ms"] = paint / n;
  state.counters["handler_ms"] = handler / n; // load and refill, before drawing
  state.counters["polyline_ms"] = floor / n;
  state.counters["ratio"] = paint / floor;
}

void BM_TraceWindowPaint(benchmark::State& state) {
  Form1->SetCaption(LargestTrace());
  Form1->Label1->SetCaption("1");
  Form1->StartTime = 0;
  Form1->EndTime = 0;
  Form1->Show();
  Application->ProcessMessages();
  WholePaintAgainstPolyline(state, *Form1);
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
  WholePaintAgainstPolyline(state, *Form2);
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
