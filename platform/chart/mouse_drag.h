#pragma once
// The mouse gesture the chart and the gather share: the left button drags a rectangle to zoom
// into, the right button moves the data with the mouse, a left press and release without a
// drag is a click. It keeps where the drag began and the ranges at that moment, and acts on
// a view's state through the view's Target. Points are the widget's logical pixels.

#include "platform/chart/axis_range.h"
#include "platform/chart/scale_map.h"

#include <QPoint>
#include <QRectF>
#include <QWidget>

class QPainter;

class MouseDrag {
public:
  enum class Kind { None, Zoom, Scroll };
  // Drags shorter than this are clicks, not zoom rectangles.
  static constexpr int kMinZoom = 4;

  // Where a view puts its plot for some ranges.
  struct PlotMap {
    QRectF Plot;
    ScaleMap X, Y;
  };
  // What the gesture acts on: a view's state, seen through its layout.
  class Target {
  public:
    virtual ChartRanges Ranges() const = 0;
    virtual PlotMap MapFor(const ChartRanges& ranges) const = 0;
    virtual void ScrollBy(double dx, double dy) = 0;
    virtual void ZoomTo(const ChartRanges& ranges) = 0;
    // The zoom rectangle moved or went: repaint.
    virtual void BandChanged() = 0;

  protected:
    ~Target() = default;
  };

  Kind Running() const { return kind_; }
  // Starts a zoom (left button) or a scroll (right button); other buttons start nothing.
  void Press(Qt::MouseButton button, QPoint at, const ChartRanges& ranges);
  // A scroll keeps the data under the mouse at the press under it: measured on the press's
  // layout, that holds however far the drag goes.
  void Move(QPoint at, Target& target);
  // Ends the drag that runs when it is this button's: a zoom to the part of the rectangle
  // over the plot, or the scroll's last step. True when it was a click: a left press and
  // release without a drag, at PressedAt().
  bool Release(Qt::MouseButton button, QPoint at, Target& target);
  // Whether releasing this button ends the drag that runs: only its own button does.
  bool EndsWith(Qt::MouseButton button) const;
  void Stop() { kind_ = Kind::None; }

  QPoint PressedAt() const { return pressedAt_; }
  // The rectangle from the press to the mouse.
  QRectF Band() const;
  // The dashed zoom rectangle, while a zoom runs.
  void DrawBand(QPainter& painter) const;

private:
  Kind kind_ = Kind::None;
  QPoint pressedAt_, at_;
  ChartRanges pressRanges_;
};

// The Target of a view's widget showing a state (a chart, a gather) with Ranges, ScrollBy and
// ZoomTo; map(ranges) gives the plot in the widget for those ranges.
template <class State, class Map> class ViewDrag final : public MouseDrag::Target {
public:
  ViewDrag(QWidget& view, State& state, Map map) : view_(view), state_(state), map_(map) {}
  ChartRanges Ranges() const override { return state_.Ranges(); }
  MouseDrag::PlotMap MapFor(const ChartRanges& ranges) const override { return map_(ranges); }
  void ScrollBy(double dx, double dy) override { state_.ScrollBy(dx, dy); }
  void ZoomTo(const ChartRanges& ranges) override { state_.ZoomTo(ranges); }
  void BandChanged() override { view_.update(); }

private:
  QWidget& view_;
  State& state_;
  Map map_;
};
