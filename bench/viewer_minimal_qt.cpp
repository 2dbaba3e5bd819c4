// The floor for the start-up benchmark: the least a Qt Widgets program does to show one
// window. It quits at its window's first paint, as the start-up probe does. With the
// argument "label" the window holds one line of text, so that it also pays for loading
// the font database, as every window with text does.
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QTimer>
#include <QWidget>

#include <cstring>

namespace {

class QuitOnFirstPaint : public QObject {
public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->isWindow()) {
      QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    }
    return false;
  }
};

} // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QuitOnFirstPaint quit;
  app.installEventFilter(&quit);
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
