#pragma once
// TGather's widget: draws the gather and turns mouse, wheel and keys into its operations.
// Its repaints are its own and never reach the paint handler of the form it sits on. The view
// listens to the gather's OnChange; the gather knows nothing of it.
#include "platform/chart/gather_chart.h"
#include "platform/chart/mouse_drag.h"

#include <QPointF>
#include <QWidget>

#include <optional>

class GatherView : public QWidget {
public:
  GatherView(TGather& gather, QWidget* parent);
  ~GatherView() override;

  // The gather is going away; from now on the widget draws nothing and touches nothing.
  void Detach();

  // Share of the view one wheel notch scrolls.
  static constexpr double kWheelStep = 0.1;
  // Ctrl+wheel: zoom in by this factor a notch, out by its inverse.
  static constexpr double kWheelZoom = 1.25;

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void leaveEvent(QEvent* event) override;

private:
  auto Drag();
  void Clicked(QPoint at);
  // Redraws, and tells again what is under a mouse that stayed put while the view moved
  // under it (keys, wheel, zoom).
  void Changed(const ChartChange& change);
  void Hover(QPointF at);
  void EndPickDrag(QPointF at, bool exact);

  TGather* gather_;
  MouseDrag drag_;
  // Picks mode: the left drag that picks, from where it began to the mouse.
  bool pickDrag_ = false;
  QPointF pickFrom_, pickTo_;
  // A right press in picks mode, a removal if released where it began.
  bool rightPress_ = false;
  QPoint rightAt_;
  std::int64_t hoverTrace_ = -1; // the trace under the mouse, -1 off the plot
  double wheelRest_ = 0;         // eighths of a degree not yet scrolled
  std::optional<QPointF> mouse_; // where the mouse is over the widget, if it is
};
