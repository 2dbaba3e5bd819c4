#include "platform/chart/mouse_drag.h"

#include <QPainter>
#include <QPen>

#include <algorithm>

void MouseDrag::Press(Qt::MouseButton button, QPoint at, const ChartRanges& ranges) {
  pressedAt_ = at_ = at;
  pressRanges_ = ranges;
  if (button == Qt::LeftButton)
    kind_ = Kind::Zoom;
  else if (button == Qt::RightButton)
    kind_ = Kind::Scroll;
}

bool MouseDrag::EndsWith(Qt::MouseButton button) const {
  return (button == Qt::LeftButton && kind_ == Kind::Zoom) ||
         (button == Qt::RightButton && kind_ == Kind::Scroll);
}

QRectF MouseDrag::Band() const {
  return QRectF(QPointF(std::min(pressedAt_.x(), at_.x()), std::min(pressedAt_.y(), at_.y())),
                QPointF(std::max(pressedAt_.x(), at_.x()), std::max(pressedAt_.y(), at_.y())));
}

MouseDrag::Shift MouseDrag::ScrollToFollow(const ChartRanges& now, double xPerPixel,
                                           double yPerPixel) const {
  const double dx = (at_.x() - pressedAt_.x()) * xPerPixel;
  const double dy = (at_.y() - pressedAt_.y()) * yPerPixel;
  return {pressRanges_.X.Min - dx - now.X.Min, pressRanges_.Y.Min - dy - now.Y.Min};
}

void MouseDrag::DrawBand(QPainter& painter) const {
  if (kind_ != Kind::Zoom)
    return;
  painter.setPen(QPen(Qt::black, 1, Qt::DashLine));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(QRect(pressedAt_, at_).normalized());
}
