// Internal: the application-wide filter that turns the mouse entering a control, in any form,
// or highlighting a menu item, into Application->Hint.
#pragma once

#include <QObject>

class HintFilter : public QObject {
public:
  bool eventFilter(QObject* watched, QEvent* event) override;
};
