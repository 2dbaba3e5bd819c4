#include "platform/chart/gather_view.h"

#include "platform/forms/application.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

GatherView::GatherView(TGather& gather, QWidget* parent) : QWidget(parent), gather_(&gather) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
}

GatherView::~GatherView() {
  if (gather_ && gather_->view_ == this)
    gather_->view_ = nullptr;
}

void GatherView::Detach() {
  gather_ = nullptr;
  drag_ = Drag::None;
}

void GatherView::paintEvent(QPaintEvent*) {
  if (!gather_)
    return;
  QPainter p(this);
  gather_->Render(p, QRectF(rect()));
  if (drag_ == Drag::Zoom) {
    p.setPen(QPen(Qt::black, 1, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRect(pressAt_, dragAt_).normalized());
  }
}

void GatherView::Hover(QPointF at) {
  if (!gather_ || !gather_->OnHover)
    return;
  const GatherLayout l = gather_->Layout(QRectF(rect()));
  const std::int64_t trace = TraceAtPixel(l, at.x(), gather_->TraceCount());
  const bool inside = l.Plot.contains(at) && trace >= 0;
  const double seconds = l.Y.ToData(at.y());
  CallHandler([&] { gather_->OnHover(inside, trace, seconds); });
}

void GatherView::leaveEvent(QEvent*) {
  if (gather_ && gather_->OnHover)
    CallHandler([&] { gather_->OnHover(false, -1, 0); });
}

void GatherView::mousePressEvent(QMouseEvent* e) {
  if (!gather_ || drag_ != Drag::None)
    return;
  setFocus(Qt::MouseFocusReason);
  pressAt_ = dragAt_ = e->position().toPoint();
  pressRanges_ = gather_->Ranges();
  if (e->button() == Qt::LeftButton)
    drag_ = Drag::Zoom;
  else if (e->button() == Qt::RightButton)
    drag_ = Drag::Scroll;
}

void GatherView::mouseMoveEvent(QMouseEvent* e) {
  if (!gather_)
    return;
  Hover(e->position());
  if (drag_ == Drag::None)
    return;
  dragAt_ = e->position().toPoint();
  if (drag_ == Drag::Zoom) {
    update();
    return;
  }
  // Measured on the layout of the press, so the data under the mouse stays under it.
  const ChartRanges now = gather_->Ranges();
  const GatherLayout l = gather_->Layout(pressRanges_, QRectF(rect()));
  const double dx = (dragAt_.x() - pressAt_.x()) * l.X.DataPerPixel();
  const double dy = (dragAt_.y() - pressAt_.y()) * l.Y.DataPerPixel();
  gather_->ScrollBy(pressRanges_.X.Min - dx - now.X.Min, pressRanges_.Y.Min - dy - now.Y.Min);
}

void GatherView::mouseReleaseEvent(QMouseEvent* e) {
  const bool zoomButton = e->button() == Qt::LeftButton && drag_ == Drag::Zoom;
  const bool scrollButton = e->button() == Qt::RightButton && drag_ == Drag::Scroll;
  if (!gather_ || (!zoomButton && !scrollButton))
    return;
  if (scrollButton) {
    mouseMoveEvent(e);
    drag_ = Drag::None;
    return;
  }
  drag_ = Drag::None;
  dragAt_ = e->position().toPoint();
  update();
  const QRectF band(
      QPointF(std::min(pressAt_.x(), dragAt_.x()), std::min(pressAt_.y(), dragAt_.y())),
      QPointF(std::max(pressAt_.x(), dragAt_.x()), std::max(pressAt_.y(), dragAt_.y())));
  const GatherLayout l = gather_->Layout(QRectF(rect()));
  if (band.width() < kMinZoomDrag && band.height() < kMinZoomDrag) {
    const std::int64_t trace = TraceAtPixel(l, pressAt_.x(), gather_->TraceCount());
    if (trace >= 0 && l.Plot.contains(QPointF(pressAt_)) && gather_->OnTraceClick)
      CallHandler([&] { gather_->OnTraceClick(trace); });
    return;
  }
  if (band.width() < kMinZoomDrag || band.height() < kMinZoomDrag)
    return;
  const QRectF inPlot = band.intersected(l.Plot);
  if (inPlot.width() < 1 || inPlot.height() < 1)
    return;
  ChartRanges to;
  to.X = {l.X.ToData(inPlot.left()), l.X.ToData(inPlot.right())};
  to.Y = {l.Y.ToData(inPlot.top()), l.Y.ToData(inPlot.bottom())};
  gather_->ZoomTo(to);
}

void GatherView::wheelEvent(QWheelEvent* e) {
  if (!gather_)
    return;
  // One notch is 120 eighths of a degree; touchpads send less at a time.
  const QPoint delta = e->angleDelta();
  wheelRest_ += delta.y() != 0 ? delta.y() : delta.x();
  const double notches = std::trunc(wheelRest_ / 120.0 * 8.0) / 8.0;
  if (notches == 0)
    return;
  wheelRest_ -= notches * 120.0;
  const double span = gather_->Ranges().X.Span();
  gather_->ScrollBy(-notches * kWheelStep * span, 0);
  e->accept();
}

void GatherView::keyPressEvent(QKeyEvent* e) {
  if (!gather_) {
    QWidget::keyPressEvent(e);
    return;
  }
  const double span = gather_->Ranges().X.Span();
  const double all = double(gather_->TraceCount());
  switch (e->key()) {
  case Qt::Key_Plus:
  case Qt::Key_Equal:
    gather_->GainUp();
    break;
  case Qt::Key_Minus:
    gather_->GainDown();
    break;
  case Qt::Key_Left:
    gather_->ScrollBy(-kWheelStep * span, 0);
    return;
  case Qt::Key_Right:
    gather_->ScrollBy(kWheelStep * span, 0);
    return;
  case Qt::Key_PageUp:
    gather_->ScrollBy(-span, 0);
    return;
  case Qt::Key_PageDown:
    gather_->ScrollBy(span, 0);
    return;
  case Qt::Key_Home:
    gather_->ScrollBy(-all, 0);
    return;
  case Qt::Key_End:
    gather_->ScrollBy(all, 0);
    return;
  default:
    QWidget::keyPressEvent(e);
    return;
  }
  if (gather_->OnStyleChanged)
    CallHandler(gather_->OnStyleChanged);
}
