// Internal: the per-control event filter that keeps a control's layout and a form's window
// behaviour in step with its Qt widget.
#pragma once

#include <QObject>

#include <string>
#include <vector>

class TControl;

class ControlHook : public QObject {
public:
  ControlHook(TControl* control, QObject* parent) : QObject(parent), control_(control) {}
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  TControl* control_;
  std::vector<std::string> dragged_; // the files of the drag over the control
};
