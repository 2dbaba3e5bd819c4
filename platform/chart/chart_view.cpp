#include "platform/chart/chart_view.h"

#include "platform/chart/chart_renderer.h"
#include "platform/forms/application.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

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
  bandDrag_ = false;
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
  if (bandDrag_) {
    p.setPen(QPen(QColor(0, 64, 192), 1, Qt::DotLine));
    p.setBrush(QColor(0, 64, 192, 24));
    p.drawRect(QRectF(pressAt_, bandAt_).normalized());
  }
}

namespace {
QPointF Inside(QPointF at, const QRectF& f) {
  return {std::clamp(at.x(), f.left(), f.right()), std::clamp(at.y(), f.top(), f.bottom())};
}
} // namespace

void ChartView::ReportLine(QPointF at, bool finished) {
  const ChartLayout l = LayoutChart(*chart_, chart_->Ranges(), QRectF(rect()));
  at = Inside(at, l.Plot);
  const ChartLine line{lineFrom_.x(), lineFrom_.y(), l.X.ToData(at.x()), l.Y.ToData(at.y())};
  CallHandler([&] { chart_->OnLineDrag(line, finished); });
}

void ChartView::ReportClick(QPointF at) {
  const ChartLayout l = LayoutChart(*chart_, chart_->Ranges(), QRectF(rect()));
  int bestSeries = -1, bestIndex = -1;
  double best = kClickReach * kClickReach;
  for (int i = 0; i < chart_->SeriesCount(); ++i) {
    const auto* s = dynamic_cast<const TLineSeries*>(chart_->GetSeries(i));
    if (s == nullptr || !s->PointerVisible())
      continue;
    for (int k = 0; k < s->Count(); ++k) {
      const QPointF p(l.X.ToPixel(s->XValues()[std::size_t(k)]),
                      l.Y.ToPixel(s->YValues()[std::size_t(k)]));
      const double dx = p.x() - at.x(), dy = p.y() - at.y();
      // Not-a-number distances fail the comparison: unplotted points are never hit.
      if (dx * dx + dy * dy <= best && l.Plot.contains(p)) {
        best = dx * dx + dy * dy;
        bestSeries = i;
        bestIndex = k;
      }
    }
  }
  if (bestSeries >= 0)
    CallHandler([&] { chart_->OnPointClick(bestSeries, bestIndex); });
}

void ChartView::ReportBand() {
  const ChartLayout l = LayoutChart(*chart_, chart_->Ranges(), QRectF(rect()));
  const QRectF band = QRectF(pressAt_, bandAt_).normalized().intersected(l.Plot);
  if (band.isEmpty())
    return;
  const auto [x0, x1] = std::minmax({l.X.ToData(band.left()), l.X.ToData(band.right())});
  const auto [y0, y1] = std::minmax({l.Y.ToData(band.top()), l.Y.ToData(band.bottom())});
  const ChartRanges ranges{{x0, x1}, {y0, y1}};
  CallHandler([&] { chart_->OnBandSelect(ranges); });
}

// The gesture zooms and scrolls the chart, measured on its layout in this widget.
auto ChartView::Drag() {
  return ViewDrag(*this, *chart_, [this](const ChartRanges& ranges) {
    const ChartLayout l = LayoutChart(*chart_, ranges, QRectF(rect()));
    return MouseDrag::PlotMap{l.Plot, l.X, l.Y};
  });
}

void ChartView::mousePressEvent(QMouseEvent* e) {
  if (!chart_ || drag_.Running() != MouseDrag::Kind::None || lineDrag_ || bandDrag_)
    return;
  FinishAnimation();
  const bool plainLeft = e->button() == Qt::LeftButton && !(e->modifiers() & Qt::ShiftModifier);
  if (plainLeft && (e->modifiers() & Qt::ControlModifier) && chart_->OnBandSelect) {
    bandDrag_ = true;
    pressAt_ = bandAt_ = e->position();
    return;
  }
  // Anywhere in the widget: a press on the frame or a margin still means the line the
  // chart offers, not a zoom nobody asked for.
  if (plainLeft && chart_->OnLineDrag) {
    const ChartLayout l = LayoutChart(*chart_, chart_->Ranges(), QRectF(rect()));
    lineDrag_ = true;
    lineMoved_ = false;
    pressAt_ = e->position();
    // In data units: the line drawn may change the ranges, and so the pixels, as it goes.
    const QPointF from = Inside(e->position(), l.Plot);
    lineFrom_ = QPointF(l.X.ToData(from.x()), l.Y.ToData(from.y()));
    return;
  }
  drag_.Press(e->button(), e->position().toPoint(), chart_->Ranges());
}

void ChartView::mouseMoveEvent(QMouseEvent* e) {
  if (!chart_)
    return;
  if (bandDrag_) {
    bandAt_ = e->position();
    update();
    return;
  }
  if (lineDrag_) {
    const QPointF d = e->position() - pressAt_;
    if (!lineMoved_ && std::max(std::abs(d.x()), std::abs(d.y())) < MouseDrag::kMinZoom)
      return;
    lineMoved_ = true;
    if (chart_->OnLineDrag)
      ReportLine(e->position(), false);
    return;
  }
  auto target = Drag();
  drag_.Move(e->position().toPoint(), target);
}

void ChartView::mouseReleaseEvent(QMouseEvent* e) {
  if (!chart_)
    return;
  if (bandDrag_) {
    if (e->button() != Qt::LeftButton)
      return;
    bandDrag_ = false;
    bandAt_ = e->position();
    update();
    if (chart_->OnBandSelect)
      ReportBand();
    return;
  }
  if (lineDrag_) {
    if (e->button() != Qt::LeftButton)
      return;
    lineDrag_ = false;
    if (lineMoved_) {
      if (chart_->OnLineDrag)
        ReportLine(e->position(), true);
    } else if (chart_->OnPointClick) {
      ReportClick(pressAt_);
    }
    return;
  }
  auto target = Drag();
  if (drag_.Release(e->button(), e->position().toPoint(), target) && chart_->OnPointClick)
    ReportClick(QPointF(drag_.PressedAt()));
}
