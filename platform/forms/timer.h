// TTimer: a handler run every Interval milliseconds while Enabled, in the program's event
// loop (never inside another handler), through CallHandler like every event of the layer.
//
//   Timer1 = new TTimer(this);  Timer1->SetInterval(500);
//   Timer1->OnTimer = [this] { Timer1Timer(); };  Timer1->SetEnabled(true);
#pragma once

#include "platform/forms/component.h"

#include <functional>
#include <memory>

class QTimer;

class TTimer : public TComponent {
public:
  explicit TTimer(TComponent* owner);
  ~TTimer() override;

  int Interval() const { return interval_; }
  void SetInterval(int milliseconds);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);

  std::function<void()> OnTimer;

private:
  void Apply();
  std::unique_ptr<QTimer> timer_;
  int interval_ = 1000;
  bool enabled_ = false;
};
