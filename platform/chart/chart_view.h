#pragma once
// The chart's own widget: draws the chart and turns the mouse into zoom and scroll.
//
// Left drag: a rectangle to zoom into (animated when the chart says so), or a line, a
// rubber band and clicks on markers where the chart asks for them (TChart::OnLineDrag,
// OnBandSelect, OnPointClick); right drag: the axes follow the mouse. Repaints of this
// widget are the chart's own and never reach the paint handler of the form it sits on. The
// view listens to the chart's OnChange; the chart knows nothing of it.
#include "platform/chart/chart.h"
#include "platform/chart/mouse_drag.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

class ChartView : public QWidget {
public:
  ChartView(TChart& chart, QWidget* parent);
  ~ChartView() override;

  // The ranges drawn at this moment (between two states while a zoom animates).
  ChartRanges ShownRanges() const;
  bool Animating() const { return animating_; }
  // Jumps to the end of a running animation.
  void FinishAnimation();

  // The chart is going away; from now on the widget draws nothing and touches nothing.
  void Detach();

  static constexpr int kAnimationMs = 250;
  // How far from a marker a click still hits it, in logical pixels.
  static constexpr double kClickReach = 6;

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

private:
  auto Drag();
  void Changed(const ChartChange& change);
  void RangesChanged(const ChartRanges& from, bool animate);
  void Step();
  double Progress() const;
  // The line drag (TChart::OnLineDrag): the line from where it began to at, in the plot.
  void ReportLine(QPointF at, bool finished);
  // A left click at: the nearest marker within reach goes to TChart::OnPointClick.
  void ReportClick(QPointF at);
  // The rubber band's part over the plot, in data units, to TChart::OnBandSelect.
  void ReportBand();

  TChart* chart_;
  MouseDrag drag_;
  bool lineDrag_ = false;  // a left press of a line chart: a line once it moves, else a click
  bool lineMoved_ = false; // it moved far enough to be a line
  QPointF pressAt_;
  QPointF lineFrom_; // the press, brought inside the plot, in data units
  bool bandDrag_ = false;
  QPointF bandAt_;
  bool animating_ = false;
  ChartRanges animFrom_;
  QElapsedTimer animClock_;
  QTimer animTimer_;
};
