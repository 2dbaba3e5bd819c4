#include "platform/forms/after_first_paint.h"

#include "platform/forms/form.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

class TAfterFirstPaint::Filter : public QObject {
public:
  Filter(QWidget* watched, std::function<void()> call) : watched_(watched), call_(std::move(call)) {
    QCoreApplication::instance()->installEventFilter(this);
  }
  ~Filter() override { Done(); }

  void Run() {
    if (Done())
      call_();
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
    case QEvent::Paint:
      // After the paint, not inside it.
      if (watched_ != nullptr && watched == watched_)
        QTimer::singleShot(0, this, [this] { Run(); });
      break;
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::DragEnter:
    case QEvent::Drop:
    case QEvent::Close:
      Run();
      break;
    default:
      break;
    }
    return false;
  }

private:
  // True the first time only.
  bool Done() {
    if (done_)
      return false;
    done_ = true;
    QCoreApplication::instance()->removeEventFilter(this);
    return true;
  }

  QPointer<QWidget> watched_;
  std::function<void()> call_;
  bool done_ = false;
};

TAfterFirstPaint::TAfterFirstPaint(TForm& form, std::function<void()> call)
    : filter_(std::make_unique<Filter>(form.Widget(), std::move(call))) {}

TAfterFirstPaint::~TAfterFirstPaint() = default;

void TAfterFirstPaint::Run() {
  filter_->Run();
}
