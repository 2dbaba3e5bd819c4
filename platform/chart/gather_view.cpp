#include "platform/chart/gather_view.h"

#include "platform/chart/gather_style.h"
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
  gather.OnChange = [this](const ChartChange& change) { Changed(change); };
}

GatherView::~GatherView() {
  // Should Qt delete this widget with a parent before the gather goes, the gather must not
  // call into it.
  if (gather_)
    gather_->OnChange = nullptr;
}

// The gather as a control shows itself in this view.
TGather::TGather(TControl* parent) : TControl(parent) {
  AttachWidget(new GatherView(*this, ParentWidget()));
}

void GatherView::Detach() {
  gather_ = nullptr;
  drag_.Stop();
  pickDrag_ = false;
  rightPress_ = false;
}

void GatherView::Changed(const ChartChange& change) {
  if (change.What == ChartChange::Kind::Gone) {
    Detach();
    return;
  }
  update();
  if (mouse_)
    Hover(*mouse_);
}

void GatherView::paintEvent(QPaintEvent*) {
  if (!gather_)
    return;
  QPainter p(this);
  gather_->Render(p, QRectF(rect()));
  drag_.DrawBand(p);
  if (pickDrag_) {
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(gather_style::kMarkRim, 3));
    p.drawLine(pickFrom_, pickTo_);
    p.setPen(QPen(gather_style::kMark, 1.5));
    p.drawLine(pickFrom_, pickTo_);
  }
}

void GatherView::Hover(QPointF at) {
  mouse_ = at;
  if (!gather_ || !gather_->OnHover)
    return;
  const GatherLayout l = gather_->Layout(QRectF(rect()));
  const std::int64_t trace = TraceAtPixel(l, at.x(), gather_->TraceCount());
  const bool inside = l.Plot.contains(at) && trace >= 0;
  hoverTrace_ = inside ? trace : -1;
  const double seconds = l.Y.ToData(at.y()) + gather_->ShiftOf(trace);
  CallHandler([&] { gather_->OnHover(inside, trace, seconds); });
}

void GatherView::leaveEvent(QEvent*) {
  hoverTrace_ = -1;
  mouse_.reset();
  if (gather_ && gather_->OnHover)
    CallHandler([&] { gather_->OnHover(false, -1, 0); });
}

// A short drag is a click at the point of release; a longer one a line across the traces.
void GatherView::EndPickDrag(QPointF at, bool exact) {
  pickDrag_ = false;
  update();
  const GatherLayout l = gather_->Layout(QRectF(rect()));
  const QRectF& f = l.Plot;
  at = QPointF(std::clamp(at.x(), f.left(), f.right()), std::clamp(at.y(), f.top(), f.bottom()));
  const QPointF moved = at - pickFrom_;
  if (std::fabs(moved.x()) < MouseDrag::kMinZoom && std::fabs(moved.y()) < MouseDrag::kMinZoom) {
    const std::int64_t trace = TraceAtPixel(l, at.x(), gather_->TraceCount());
    if (trace >= 0 && gather_->OnPickClick)
      CallHandler([&] {
        gather_->OnPickClick(trace, l.Y.ToData(at.y()) + gather_->ShiftOf(trace), exact);
      });
    return;
  }
  const GatherLine line{l.X.ToData(pickFrom_.x()), l.Y.ToData(pickFrom_.y()), l.X.ToData(at.x()),
                        l.Y.ToData(at.y())};
  if (gather_->OnPickDrag)
    CallHandler([&] { gather_->OnPickDrag(line, exact); });
}

// The gesture zooms and scrolls the gather, measured on its layout in this widget.
auto GatherView::Drag() {
  return ViewDrag(*this, *gather_, [this](const ChartRanges& ranges) {
    const GatherLayout l = gather_->Layout(ranges, QRectF(rect()));
    return MouseDrag::PlotMap{l.Plot, l.X, l.Y};
  });
}

// A click on the plot picks the trace under it.
void GatherView::Clicked(QPoint at) {
  const GatherLayout l = gather_->Layout(QRectF(rect()));
  const std::int64_t trace = TraceAtPixel(l, at.x(), gather_->TraceCount());
  if (trace >= 0 && l.Plot.contains(QPointF(at)) && gather_->OnTraceClick)
    CallHandler([&] { gather_->OnTraceClick(trace); });
}

void GatherView::mousePressEvent(QMouseEvent* e) {
  if (!gather_ || drag_.Running() != MouseDrag::Kind::None || pickDrag_)
    return;
  setFocus(Qt::MouseFocusReason);
  if (gather_->PickMode() && e->button() == Qt::LeftButton &&
      !(e->modifiers() & Qt::ControlModifier)) {
    if (gather_->Layout(QRectF(rect())).Plot.contains(e->position())) {
      pickDrag_ = true;
      pickFrom_ = pickTo_ = e->position();
    }
    return;
  }
  rightPress_ = gather_->PickMode() && e->button() == Qt::RightButton;
  rightAt_ = e->position().toPoint();
  drag_.Press(e->button(), e->position().toPoint(), gather_->Ranges());
}

void GatherView::mouseMoveEvent(QMouseEvent* e) {
  if (!gather_)
    return;
  Hover(e->position());
  if (pickDrag_) {
    pickTo_ = e->position();
    update();
    return;
  }
  auto target = Drag();
  drag_.Move(e->position().toPoint(), target);
}

void GatherView::mouseReleaseEvent(QMouseEvent* e) {
  if (!gather_)
    return;
  if (pickDrag_) {
    if (e->button() == Qt::LeftButton)
      EndPickDrag(e->position(), e->modifiers() & Qt::ShiftModifier);
    return;
  }
  if (rightPress_ && e->button() == Qt::RightButton) {
    rightPress_ = false;
    const QPoint moved = e->position().toPoint() - rightAt_;
    const GatherLayout l = gather_->Layout(QRectF(rect()));
    const std::int64_t trace = TraceAtPixel(l, rightAt_.x(), gather_->TraceCount());
    if (std::abs(moved.x()) < MouseDrag::kMinZoom && std::abs(moved.y()) < MouseDrag::kMinZoom &&
        trace >= 0 && l.Plot.contains(QPointF(rightAt_)) && gather_->OnPickRemove)
      CallHandler([&] { gather_->OnPickRemove(trace); });
  }
  // The scroll's last step is a move, which tells what is under the mouse.
  if (drag_.Running() == MouseDrag::Kind::Scroll && drag_.EndsWith(e->button()))
    Hover(e->position());
  auto target = Drag();
  if (drag_.Release(e->button(), e->position().toPoint(), target))
    Clicked(drag_.PressedAt());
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
  if (e->modifiers() & Qt::ControlModifier) {
    const GatherLayout l = gather_->Layout(QRectF(rect()));
    gather_->ZoomAround(l.X.ToData(mouse_->x()), l.Y.ToData(mouse_->y()),
                        std::pow(kWheelZoom, notches));
  } else {
    const double span = gather_->Ranges().X.Span();
    gather_->ScrollBy(-notches * kWheelStep * span, 0);
  }
  e->accept();
}

void GatherView::keyPressEvent(QKeyEvent* e) {
  if (!gather_) {
    QWidget::keyPressEvent(e);
    return;
  }
  const bool ctrl = e->modifiers() & Qt::ControlModifier;
  const bool alt = e->modifiers() & Qt::AltModifier;
  auto command = [&](GatherCommand c) {
    if (gather_->OnCommand)
      CallHandler([&] { gather_->OnCommand(c); });
  };
  if (e->key() == Qt::Key_P && !ctrl && !alt)
    return command(GatherCommand::TogglePickMode);
  if (e->key() == Qt::Key_Z && ctrl && !alt)
    return command(e->modifiers() & Qt::ShiftModifier ? GatherCommand::Redo : GatherCommand::Undo);
  if (e->key() == Qt::Key_Y && ctrl && !alt)
    return command(GatherCommand::Redo);
  if (e->key() == Qt::Key_Delete || e->key() == Qt::Key_Backspace) {
    if (hoverTrace_ >= 0 && gather_->OnPickRemove) {
      const std::int64_t trace = hoverTrace_;
      CallHandler([&] { gather_->OnPickRemove(trace); });
    }
    return;
  }
  if (ctrl && !alt && (e->key() == Qt::Key_PageDown || e->key() == Qt::Key_PageUp))
    return command(e->key() == Qt::Key_PageDown ? GatherCommand::NextShot
                                                : GatherCommand::PreviousShot);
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
