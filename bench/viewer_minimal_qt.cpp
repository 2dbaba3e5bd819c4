// The floor for the start-up benchmark: the least a Qt Widgets program does to show one
// window. It signals and quits at its window's first paint, as the start-up probe does.
// With the argument "label" the window holds one line of text, so that it also pays for
// loading the font database, as every window with text does.
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QTimer>
#include <QWidget>

#include <cstring>

#include "bench/viewer_first_paint.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  SignalFirstPaint signal([] { QCoreApplication::quit(); });
  app.installEventFilter(&signal);
  QWidget window;
  window.setWindowTitle("Minimal");
  window.resize(359, 305);
  if (argc > 1 && std::strcmp(argv[1], "label") == 0) {
    auto* label = new QLabel("Trace #", &window);
    label->move(8, 48);
  }
  window.show();
  // A platform that never paints must not hang the benchmark.
  QTimer::singleShot(10000, [] { QCoreApplication::exit(1); });
  return app.exec();
}
