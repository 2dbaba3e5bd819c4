#include "platform/chart/chart_view.h"

#include "platform/chart/chart_renderer.h"
#include "platform/forms/application.h"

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
  drag_.Stop();
  lineDrag_ = false;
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
  drag_.DrawBand(p);
}

void ChartView::ReportLine(QPointF at, bool finished) {
  const ChartLayout l = LayoutChart(*chart_, chart_->Ranges(), QRectF(rect()));
  const QRectF& f = l.Plot;
  at = QPointF(std::clamp(at.x(), f.left(), f.right()), std::clamp(at.y(), f.top(), f.bottom()));
  const ChartLine line{l.X.ToData(lineFrom_.x()), l.Y.ToData(lineFrom_.y()), l.X.ToData(at.x()),
                       l.Y.ToData(at.y())};
  CallHandler([&] { chart_->OnLineDrag(line, finished); });
}

// The gesture zooms and scrolls the chart, measured on its layout in this widget.
auto ChartView::Drag() {
  return ViewDrag(*this, *chart_, [this](const ChartRanges& ranges) {
    const ChartLayout l = LayoutChart(*chart_, ranges, QRectF(rect()));
    return MouseDrag::PlotMap{l.Plot, l.X, l.Y};
  });
}

void ChartView::mousePressEvent(QMouseEvent* e) {
  if (!chart_ || drag_.Running() != MouseDrag::Kind::None || lineDrag_)
    return;
  FinishAnimation();
  if (chart_->OnLineDrag && e->button() == Qt::LeftButton &&
      !(e->modifiers() & Qt::ShiftModifier)) {
    const ChartLayout l = LayoutChart(*chart_, chart_->Ranges(), QRectF(rect()));
    if (l.Plot.contains(e->position())) {
      lineDrag_ = true;
      lineFrom_ = e->position();
      return;
    }
  }
  drag_.Press(e->button(), e->position().toPoint(), chart_->Ranges());
}

void ChartView::mouseMoveEvent(QMouseEvent* e) {
  if (chart_ && lineDrag_) {
    if (chart_->OnLineDrag)
      ReportLine(e->position(), false);
    return;
  }
  if (!chart_)
    return;
  auto target = Drag();
  drag_.Move(e->position().toPoint(), target);
}

void ChartView::mouseReleaseEvent(QMouseEvent* e) {
  if (chart_ && lineDrag_) {
    if (e->button() != Qt::LeftButton)
      return;
    lineDrag_ = false;
    if (chart_->OnLineDrag)
      ReportLine(e->position(), true);
    return;
  }
  if (!chart_)
    return;
  auto target = Drag();
  drag_.Release(e->button(), e->position().toPoint(), target);
}
