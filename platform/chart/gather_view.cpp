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
  drag_.Stop();
}

void GatherView::paintEvent(QPaintEvent*) {
  if (!gather_)
    return;
  QPainter p(this);
  gather_->Render(p, QRectF(rect()));
  drag_.DrawBand(p);
}

void GatherView::StateChanged() {
  update();
  if (mouse_)
    Hover(*mouse_);
}

void GatherView::Hover(QPointF at) {
  mouse_ = at;
  if (!gather_ || !gather_->OnHover)
    return;
  const GatherLayout l = gather_->Layout(QRectF(rect()));
  const std::int64_t trace = TraceAtPixel(l, at.x(), gather_->TraceCount());
  const bool inside = l.Plot.contains(at) && trace >= 0;
  const double seconds = l.Y.ToData(at.y());
  CallHandler([&] { gather_->OnHover(inside, trace, seconds); });
}

void GatherView::leaveEvent(QEvent*) {
  mouse_.reset();
  if (gather_ && gather_->OnHover)
    CallHandler([&] { gather_->OnHover(false, -1, 0); });
}

void GatherView::mousePressEvent(QMouseEvent* e) {
  if (!gather_ || drag_.Running() != MouseDrag::Kind::None)
    return;
  setFocus(Qt::MouseFocusReason);
  drag_.Press(e->button(), e->position().toPoint(), gather_->Ranges());
}

void GatherView::mouseMoveEvent(QMouseEvent* e) {
  if (!gather_)
    return;
  Hover(e->position());
  if (drag_.Running() == MouseDrag::Kind::None)
    return;
  drag_.MoveTo(e->position().toPoint());
  if (drag_.Running() == MouseDrag::Kind::Zoom) {
    update();
    return;
  }
  const GatherLayout l = gather_->Layout(drag_.PressRanges(), QRectF(rect()));
  const MouseDrag::Shift by =
      drag_.ScrollToFollow(gather_->Ranges(), l.X.DataPerPixel(), l.Y.DataPerPixel());
  gather_->ScrollBy(by.X, by.Y);
}

void GatherView::mouseReleaseEvent(QMouseEvent* e) {
  if (!gather_ || !drag_.EndsWith(e->button()))
    return;
  if (drag_.Running() == MouseDrag::Kind::Scroll) {
    mouseMoveEvent(e);
    drag_.Stop();
    return;
  }
  drag_.Stop();
  drag_.MoveTo(e->position().toPoint());
  update();
  const QRectF band = drag_.Band();
  const QPoint pressedAt = drag_.PressedAt();
  const GatherLayout l = gather_->Layout(QRectF(rect()));
  if (band.width() < MouseDrag::kMinZoom && band.height() < MouseDrag::kMinZoom) {
    const std::int64_t trace = TraceAtPixel(l, pressedAt.x(), gather_->TraceCount());
    if (trace >= 0 && l.Plot.contains(QPointF(pressedAt)) && gather_->OnTraceClick)
      CallHandler([&] { gather_->OnTraceClick(trace); });
    return;
  }
  if (band.width() < MouseDrag::kMinZoom || band.height() < MouseDrag::kMinZoom)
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
  mouse_ = e->position();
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
