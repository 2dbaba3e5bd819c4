// Wavoscan's start-up as main() runs it, ending at the main window's first paint: the
// program timed by the start-up benchmark.
#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include "platform/forms/application.h"
#include "viewer/startup.h"

namespace {

class TerminateOnFirstPaint : public QObject {
public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->isWindow()) {
      QMetaObject::invokeMethod(
          qApp, [] { Application->Terminate(); }, Qt::QueuedConnection);
    }
    return false;
  }
};

} // namespace

int main() {
  TApplication application;
  Application->Initialize();
  TerminateOnFirstPaint terminate;
  qApp->installEventFilter(&terminate);
  CreateWavoscanForms();
  // A platform that never paints must not hang the benchmark.
  bool painted = true;
  QTimer::singleShot(10000, [&painted] {
    painted = false;
    Application->Terminate();
  });
  Application->Run();
  return painted ? 0 : 1;
}
