#include "platform/chart/chart_view.h"

#include "platform/chart/chart_renderer.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

ChartView::ChartView(TChart& chart, QWidget* parent) : QWidget(parent), chart_(&chart) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  animTimer_.setInterval(16);
  connect(&animTimer_, &QTimer::timeout, this, [this] { Step(); });
  chart.OnChange = [this](const ChartChange& change) { Changed(change); };
}

ChartView::~ChartView() {
  // Should Qt delete this widget with a parent before the chart goes, the chart must not
  // call into it.
  if (chart_)
    chart_->OnChange = nullptr;
}

// The chart as a control shows itself in this view.
TChart::TChart(TControl* parent) : TControl(parent) {
  AttachWidget(new ChartView(*this, ParentWidget()));
  SetVisible(false);
}

void ChartView::Detach() {
  chart_ = nullptr;
  animating_ = false;
  animTimer_.stop();
  drag_ = Drag::None;
}

double ChartView::Progress() const {
  const double t = std::min(1.0, double(animClock_.elapsed()) / kAnimationMs);
  // Ease out: fast at first, settling on the target.
  return 1.0 - (1.0 - t) * (1.0 - t);
}

ChartRanges ChartView::ShownRanges() const {
  if (!chart_)
    return {};
  if (!animating_)
    return chart_->Ranges();
  return Blend(animFrom_, chart_->Ranges(), Progress());
}

void ChartView::FinishAnimation() {
  animating_ = false;
  animTimer_.stop();
  update();
}

void ChartView::Step() {
  if (animClock_.elapsed() >= kAnimationMs)
    FinishAnimation();
  else
    update();
}

void ChartView::Changed(const ChartChange& change) {
  switch (change.What) {
  case ChartChange::Kind::Content:
    update();
    return;
  case ChartChange::Kind::Ranges:
    RangesChanged(change.From, change.Animate);
    return;
  case ChartChange::Kind::Gone:
    Detach();
    return;
  }
}

void ChartView::RangesChanged(const ChartRanges& from, bool animate) {
  if (animate && isVisible()) {
    // A new zoom during an animation starts from what is on screen, without a jump.
    animFrom_ = animating_ ? Blend(animFrom_, from, Progress()) : from;
    animating_ = true;
    animClock_.start();
    animTimer_.start();
  } else {
    animating_ = false;
    animTimer_.stop();
  }
  update();
}

void ChartView::paintEvent(QPaintEvent*) {
  if (!chart_)
    return;
  chart_->ChangeSeen();
  QPainter p(this);
  RenderChart(*chart_, p, QRectF(rect()), ShownRanges());
  if (drag_ == Drag::Zoom) {
    p.setPen(QPen(Qt::black, 1, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRect(pressAt_, dragAt_).normalized());
  }
}

void ChartView::mousePressEvent(QMouseEvent* e) {
  if (!chart_ || drag_ != Drag::None)
    return;
  FinishAnimation();
  pressAt_ = dragAt_ = e->position().toPoint();
  pressRanges_ = chart_->Ranges();
  if (e->button() == Qt::LeftButton)
    drag_ = Drag::Zoom;
  else if (e->button() == Qt::RightButton)
    drag_ = Drag::Scroll;
}

void ChartView::mouseMoveEvent(QMouseEvent* e) {
  if (!chart_ || drag_ == Drag::None)
    return;
  dragAt_ = e->position().toPoint();
  if (drag_ == Drag::Zoom) {
    update();
    return;
  }
  // Distances are measured on the layout of the press, so the data under the mouse
  // stays under it however far the drag goes.
  const ChartLayout l = LayoutChart(*chart_, pressRanges_, QRectF(rect()));
  const double dx = (dragAt_.x() - pressAt_.x()) * l.X.DataPerPixel();
  const double dy = (dragAt_.y() - pressAt_.y()) * l.Y.DataPerPixel();
  const ChartRanges now = chart_->Ranges();
  chart_->ScrollBy(pressRanges_.X.Min - dx - now.X.Min, pressRanges_.Y.Min - dy - now.Y.Min);
}

void ChartView::mouseReleaseEvent(QMouseEvent* e) {
  const bool zoomButton = e->button() == Qt::LeftButton && drag_ == Drag::Zoom;
  const bool scrollButton = e->button() == Qt::RightButton && drag_ == Drag::Scroll;
  if (!chart_ || (!zoomButton && !scrollButton))
    return;
  if (scrollButton) {
    mouseMoveEvent(e);
    drag_ = Drag::None;
    return;
  }
  drag_ = Drag::None;
  dragAt_ = e->position().toPoint();
  const QRectF band(
      QPointF(std::min(pressAt_.x(), dragAt_.x()), std::min(pressAt_.y(), dragAt_.y())),
      QPointF(std::max(pressAt_.x(), dragAt_.x()), std::max(pressAt_.y(), dragAt_.y())));
  update();
  if (band.width() < kMinZoomDrag || band.height() < kMinZoomDrag)
    return;
  const ChartLayout l = LayoutChart(*chart_, pressRanges_, QRectF(rect()));
  // Only the part of the rectangle over the plot counts.
  const QRectF inPlot = band.intersected(l.Plot);
  if (inPlot.width() < 1 || inPlot.height() < 1)
    return;
  ChartRanges to;
  to.X = {l.X.ToData(inPlot.left()), l.X.ToData(inPlot.right())};
  to.Y = {l.Y.ToData(inPlot.bottom()), l.Y.ToData(inPlot.top())};
  chart_->ZoomTo(to);
}
