// Shows a chart of a noisy decaying wave to look at by eye.
// Arguments: "3d" for the 3D look, "zoom" to start zoomed in, "flat" for no gradient,
// "long" for 32767 points instead of 1500, "drag" to zoom by a left-button drag shortly after
// start (through the widget's own mouse handling, so the animation can be watched).
#include "platform/chart/chart.h"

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
  for (int i = 1; i < argc; ++i) {
    view3D |= std::strcmp(argv[i], "3d") == 0;
    zoom |= std::strcmp(argv[i], "zoom") == 0;
    flat |= std::strcmp(argv[i], "flat") == 0;
    longTrace |= std::strcmp(argv[i], "long") == 0;
    drag |= std::strcmp(argv[i], "drag") == 0;
  }

  TChart chart(nullptr);
  chart.Title.Text.Clear();
  chart.Title.Text.Add("demo.sgy Trc#12");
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
