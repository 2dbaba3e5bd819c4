#include "platform/forms/timer.h"

#include "platform/forms/application.h"

#include <QTimer>

TTimer::TTimer(TComponent* owner) : TComponent(owner), timer_(std::make_unique<QTimer>()) {
  QObject::connect(timer_.get(), &QTimer::timeout, [this] { CallHandler(OnTimer); });
}

TTimer::~TTimer() = default;

void TTimer::SetInterval(int milliseconds) {
  interval_ = milliseconds;
  Apply();
}

void TTimer::SetEnabled(bool enabled) {
  enabled_ = enabled;
  Apply();
}

void TTimer::Apply() {
  timer_->setInterval(interval_);
  if (enabled_)
    timer_->start();
  else
    timer_->stop();
}
