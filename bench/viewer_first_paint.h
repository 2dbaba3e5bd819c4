#pragma once
// What the start-up benchmark's children share: at the first paint of a window they write
// one byte to the pipe the benchmark passes in KIT_PAINT_FD, then quit through quit().

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <utility>

class SignalFirstPaint : public QObject {
public:
  explicit SignalFirstPaint(std::function<void()> quit) : quit_(std::move(quit)) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!signalled_ && event->type() == QEvent::Paint && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->isWindow()) {
      signalled_ = true;
      if (const char* fd = std::getenv("KIT_PAINT_FD")) {
        const char byte = 'p';
        (void)!write(std::atoi(fd), &byte, 1);
      }
      QMetaObject::invokeMethod(qApp, quit_, Qt::QueuedConnection);
    }
    return false;
  }

private:
  std::function<void()> quit_;
  bool signalled_ = false;
};
