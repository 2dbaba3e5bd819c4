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

void MouseDrag::Move(QPoint at, Target& target) {
  if (kind_ == Kind::None)
    return;
  at_ = at;
  if (kind_ == Kind::Zoom) {
    target.BandChanged();
    return;
  }
  const PlotMap press = target.MapFor(pressRanges_);
  const double dx = (at_.x() - pressedAt_.x()) * press.X.DataPerPixel();
  const double dy = (at_.y() - pressedAt_.y()) * press.Y.DataPerPixel();
  const ChartRanges now = target.Ranges();
  target.ScrollBy(pressRanges_.X.Min - dx - now.X.Min, pressRanges_.Y.Min - dy - now.Y.Min);
}

bool MouseDrag::Release(Qt::MouseButton button, QPoint at, Target& target) {
  if (!EndsWith(button))
    return false;
  if (kind_ == Kind::Scroll) {
    Move(at, target);
    Stop();
    return false;
  }
  Stop();
  at_ = at;
  target.BandChanged();
  const QRectF band = Band();
  const bool narrow = band.width() < kMinZoom, low = band.height() < kMinZoom;
  if (narrow && low)
    return true;
  if (narrow || low)
    return false;
  // Mapped on what is shown at the release, which the rectangle was drawn over.
  const PlotMap map = target.MapFor(target.Ranges());
  const QRectF inPlot = band.intersected(map.Plot);
  if (inPlot.width() < 1 || inPlot.height() < 1)
    return false;
  // Either axis may grow either way on the screen.
  const auto [x0, x1] = std::minmax({map.X.ToData(inPlot.left()), map.X.ToData(inPlot.right())});
  const auto [y0, y1] = std::minmax({map.Y.ToData(inPlot.top()), map.Y.ToData(inPlot.bottom())});
  target.ZoomTo({{x0, x1}, {y0, y1}});
  return false;
}

void MouseDrag::DrawBand(QPainter& painter) const {
  if (kind_ != Kind::Zoom)
    return;
  painter.setPen(QPen(Qt::black, 1, Qt::DashLine));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(QRect(pressedAt_, at_).normalized());
}
