#pragma once
// The mouse gesture the chart and the gather share: the left button drags a rectangle to zoom
// into, the right button moves the data with the mouse. It keeps where the drag began and the
// ranges at that moment; each view turns it into zooms and scrolls through its own layout.
// Points are the widget's logical pixels.

#include "platform/chart/axis_range.h"

#include <QPoint>
#include <QRectF>

class QPainter;

class MouseDrag {
public:
  enum class Kind { None, Zoom, Scroll };
  // Drags shorter than this are clicks, not zoom rectangles.
  static constexpr int kMinZoom = 4;

  Kind Running() const { return kind_; }
  // Starts a zoom (left button) or a scroll (right button); other buttons start nothing.
  void Press(Qt::MouseButton button, QPoint at, const ChartRanges& ranges);
  void MoveTo(QPoint at) { at_ = at; }
  // Whether releasing this button ends the drag that runs: only its own button does.
  bool EndsWith(Qt::MouseButton button) const;
  void Stop() { kind_ = Kind::None; }

  QPoint PressedAt() const { return pressedAt_; }
  const ChartRanges& PressRanges() const { return pressRanges_; }
  // The rectangle from the press to the mouse.
  QRectF Band() const;
  // What to scroll by (data units) so that the data under the mouse at the press is under
  // it again, given the press's data units per pixel: measured on the press's layout, it
  // holds however far the drag goes.
  struct Shift {
    double X, Y;
  };
  Shift ScrollToFollow(const ChartRanges& now, double xPerPixel, double yPerPixel) const;
  // The dashed zoom rectangle, while a zoom runs.
  void DrawBand(QPainter& painter) const;

private:
  Kind kind_ = Kind::None;
  QPoint pressedAt_, at_;
  ChartRanges pressRanges_;
};
