// Shows a chart of a noisy decaying wave to look at by eye.
// Arguments: "3d" for the 3D look, "zoom" to start zoomed in, "flat" for no gradient,
// "long" for 32767 points instead of 1500, "drag" to zoom by a left-button drag shortly after
// start (through the widget's own mouse handling, so the animation can be watched), "heading"
// for a heading with a long path, "deep" to zoom a million times into the data, and
// "png=NAME" to write NAME-1x.png and NAME-2x.png of the chart at the trace window's chart
// size (535 x 309) instead of showing it.
#include "platform/chart/chart.h"
#include "platform/chart/chart_export.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>

#include <cmath>
#include <cstring>
#include <random>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  bool view3D = false, zoom = false, flat = false, longTrace = false, drag = false;
  bool longHeading = false, deep = false;
  QString png;
  for (int i = 1; i < argc; ++i) {
    longHeading |= std::strcmp(argv[i], "heading") == 0;
    deep |= std::strcmp(argv[i], "deep") == 0;
    if (std::strncmp(argv[i], "png=", 4) == 0)
      png = QString::fromLocal8Bit(argv[i] + 4);
    view3D |= std::strcmp(argv[i], "3d") == 0;
    zoom |= std::strcmp(argv[i], "zoom") == 0;
    flat |= std::strcmp(argv[i], "flat") == 0;
    longTrace |= std::strcmp(argv[i], "long") == 0;
    drag |= std::strcmp(argv[i], "drag") == 0;
  }

  TChart chart(nullptr);
  chart.Title.Text.Clear();
  chart.Title.Text.Add(longHeading
                           ? "/home/observer/surveys/2024/line-07/refraction/shots/demo.sgy Trc#12"
                           : "demo.sgy Trc#12");
  chart.BottomAxis.Title.SetCaption("Time (sec)");
  chart.LeftAxis.Title.SetCaption("Amplitudes");
  chart.SetAnimatedZoom(true);
  chart.SetView3D(view3D);
  chart.Gradient.SetVisible(!flat);
  auto* series = chart.AddSeries(std::make_unique<TLineSeries>());
  series->SetTitle("Trace #12");

  const int n = longTrace ? 32767 : 1500;
  const double dt = 0.0005;
  std::mt19937 noise(7);
  std::normal_distribution<double> jitter(0.0, 800.0);
  for (int i = 0; i < n; ++i) {
    const double t = i * dt;
    const double y = 32000.0 * std::exp(-t * 3.0) * std::sin(2 * M_PI * 25.0 * t) + jitter(noise);
    series->AddXY(t, y, "", clTeeColor);
  }

  QWidget* view = chart.Widget();
  view->resize(800, 500);
  chart.SetBevelInner(bvRaised);
  view->setWindowTitle("chart demo");
  chart.SetVisible(true);
  if (zoom)
    chart.ZoomTo({{0.05, 0.15}, {-20000, 25000}});
  if (deep) {
    // Centred on the line between the two samples around x, steep or not.
    const double x = 0.1234567, span = 1e-7;
    const auto i = std::size_t(x / dt);
    const double slope = (series->YValues()[i + 1] - series->YValues()[i]) / dt;
    const double y = series->YValues()[i] + (x - series->XValues()[i]) * slope;
    const double half = std::max(1e-3, std::fabs(slope) * span * 0.6);
    chart.ZoomTo({{x - span / 2, x + span / 2}, {y - half, y + half}});
  }
  if (!png.isEmpty()) {
    bool ok = true;
    for (int ratio : {1, 2})
      ok &= RenderChartImage(chart, QSize(535, 309), ratio)
                .save(png + QStringLiteral("-%1x.png").arg(ratio));
    return ok ? 0 : 1;
  }
  if (drag) {
    QTimer::singleShot(700, view, [view] {
      auto send = [view](QEvent::Type type, QPoint at, Qt::MouseButtons held) {
        QMouseEvent e(type, QPointF(at), view->mapToGlobal(QPointF(at)),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held,
                      Qt::NoModifier);
        QApplication::sendEvent(view, &e);
      };
      send(QEvent::MouseButtonPress, {150, 80}, Qt::LeftButton);
      send(QEvent::MouseMove, {300, 200}, Qt::LeftButton);
      send(QEvent::MouseButtonRelease, {420, 300}, Qt::NoButton);
    });
  }
  return app.exec();
}
