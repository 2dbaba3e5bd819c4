// The floor for the start-up benchmark: the least a Qt Widgets program does to show one
// window. It quits at its window's first paint, as the start-up probe does.
#include <QApplication>
#include <QEvent>
#include <QWidget>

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

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QuitOnFirstPaint quit;
  app.installEventFilter(&quit);
  QWidget window;
  window.setWindowTitle("Minimal");
  window.resize(359, 305);
  window.show();
  return app.exec();
}
