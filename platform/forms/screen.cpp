#include "platform/forms/screen.h"

#include "platform/forms/control.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

std::optional<TScreenArea> WorkArea() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr)
    return std::nullopt;
  const QRect area = screen->availableGeometry();
  return TScreenArea{area.left(), area.top(), area.width(), area.height()};
}

void FitOnWorkArea(TControl& w, int frameAllowance) {
  const std::optional<TScreenArea> screen = WorkArea();
  if (!screen)
    return;
  const int roomX = screen->Width - frameAllowance, roomY = screen->Height - frameAllowance;
  const int width = std::min(w.Scale(w.Width()), roomX);
  const int height = std::min(w.Scale(w.Height()), roomY);
  const int left = std::clamp(w.Scale(w.Left()), screen->Left, screen->Left + roomX - width);
  const int top = std::clamp(w.Scale(w.Top()), screen->Top, screen->Top + roomY - height);
  if (left != w.Scale(w.Left()) || top != w.Scale(w.Top()) || width != w.Scale(w.Width()) ||
      height != w.Scale(w.Height()))
    w.SetBounds(w.Unscale(left), w.Unscale(top), w.Unscale(width), w.Unscale(height));
}
