#include "platform/forms/screen.h"

#include <QGuiApplication>
#include <QScreen>

std::optional<TScreenArea> WorkArea() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr)
    return std::nullopt;
  const QRect area = screen->availableGeometry();
  return TScreenArea{area.left(), area.top(), area.width(), area.height()};
}
