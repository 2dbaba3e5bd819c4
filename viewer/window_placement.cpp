#include "viewer/window_placement.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace {
constexpr int kFrameAllowance = 32; // screen pixels
} // namespace

void FitOnScreen(TForm& form) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr)
    return;
  const QRect area =
      screen->availableGeometry().adjusted(0, 0, -kFrameAllowance, -kFrameAllowance);
  const int width = std::min(form.Scale(form.Width()), area.width());
  const int height = std::min(form.Scale(form.Height()), area.height());
  const int left = std::clamp(form.Scale(form.Left()), area.left(), area.right() + 1 - width);
  const int top = std::clamp(form.Scale(form.Top()), area.top(), area.bottom() + 1 - height);
  if (left != form.Scale(form.Left()) || top != form.Scale(form.Top()) ||
      width != form.Scale(form.Width()) || height != form.Scale(form.Height()))
    form.SetBounds(form.Unscale(left), form.Unscale(top), form.Unscale(width),
                   form.Unscale(height));
}
