#pragma once
// TGather: a control that shows many traces side by side, as wiggles or as an image.
//
// State lives here (heading, style, zoom, the source) and knows nothing of what shows it; its
// view listens to OnChange, as the chart's does. A setter that changes a value signals
// Content; one that leaves it as it was signals nothing. Drawing is RenderGather's, reached
// through Render, which the screen, the clipboard copies and print all use.
//
// Mouse on the widget: left drag zooms into a rectangle, right drag moves, the wheel scrolls
// through the traces (with Ctrl it zooms in and out around the mouse), a left click without a drag
// picks a trace (OnTraceClick), and every move reports what is under the mouse (OnHover). Keys: +
// and - change the gain, Left and Right scroll a tenth of the view, Page Up and Page Down a whole
// view, Home and End go to the ends.
//
// Picks mode changes the left button: a click picks at the trace and time under the mouse
// (OnPickClick), a drag across traces picks along the dragged line (OnPickDrag), Ctrl with
// the left button still zooms, a right click removes (OnPickRemove); Shift asks for the time
// exactly where the mouse is. In any mode Delete removes the pick of the trace under the
// mouse, and P, Ctrl+Z and Ctrl+Shift+Z (or Ctrl+Y), Ctrl+Page Down and Ctrl+Page Up go to
// OnCommand. Marks (the picks) are drawn over the traces.
//
// Time shifts (a reduced-time display): trace k is drawn shift[k] seconds earlier, its marks
// with it; the times the mouse reports (OnHover, OnPickClick) are the trace's own, shift
// added back, while a dragged line (OnPickDrag) is in the times shown. A time limit ends the
// unzoomed view there.
#include "platform/chart/axis_range.h"
#include "platform/chart/chart_change.h"
#include "platform/chart/chart_export.h"
#include "platform/chart/gather_layout.h"
#include "platform/chart/gather_source.h"
#include "platform/chart/gather_style.h"
#include "platform/chart/zoom_state.h"
#include "platform/forms/control.h"

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QPainter;
class QPrinter;
class QRectF;

// A straight line over the plot in traces (fractional) and seconds, from its start to its end.
struct GatherLine {
  double Trace0 = 0, Time0 = 0, Trace1 = 0, Time1 = 0;
};

enum class GatherCommand { TogglePickMode, Undo, Redo, NextShot, PreviousShot };

class TGather : public TControl {
public:
  explicit TGather(TControl* parent);
  ~TGather() override;

  // Gives the widget the keyboard, so that the keys act on the gather.
  void SetFocus();

  // Not owned; nullptr shows an empty plot. A new source returns to the unzoomed view.
  void SetSource(GatherSource* source);
  GatherSource* Source() const { return source_; }
  std::int64_t TraceCount() const;

  const GatherTitles& Titles() const { return titles_; }
  void SetHeading(const std::vector<std::string>& lines);
  void SetFirstNumber(std::int64_t first);
  // The values axis under the plot (gather_layout.h); no values, no axis.
  void SetTraceValues(const std::string& title, std::vector<double> values);

  // Seconds each trace is drawn earlier (one a trace; empty, or a non-finite entry: none).
  const std::vector<double>& TimeShifts() const { return shifts_; }
  void SetTimeShifts(std::vector<double> shifts);
  double ShiftOf(std::int64_t trace) const;
  // The latest time of the unzoomed view, in the times shown; 0 or less: the whole trace.
  double TimeLimit() const { return timeLimit_; }
  void SetTimeLimit(double seconds);

  const GatherStyle& Style() const { return style_; }
  void SetLook(GatherLook look);
  void SetPalette(GatherPalette palette);
  void SetScaling(GatherScaling scaling);
  // Clamped to the gain limits of gather_style.h.
  void SetGain(double gain);
  void GainUp();
  void GainDown();
  void SetClip(double clip);
  void SetHighlight(std::int64_t trace);

  const std::vector<GatherMark>& Marks() const { return marks_; }
  void SetMarks(std::vector<GatherMark> marks);
  bool PickMode() const { return pickMode_; }
  void SetPickMode(bool on);

  ChartRanges Ranges() const;
  ChartRanges AutoRanges() const;
  bool Zoomed() const { return zoom_.Zoomed(); }
  void ZoomTo(const ChartRanges& ranges);
  // Moves the view by data distances; across the traces it stops at the gather's ends.
  void ScrollBy(double traces, double seconds);
  // Zooms by factor (above 1 in, below out) keeping the data point at (trace, seconds) put.
  void ZoomAround(double trace, double seconds, double factor);
  void UndoZoom();

  // Where things go in an area, for the current ranges.
  GatherLayout Layout(const QRectF& area) const;
  GatherLayout Layout(const ChartRanges& ranges, const QRectF& area) const;
  // Draws the whole gather (heading, axes, traces) into area, reading from the source.
  void Render(QPainter& painter, const QRectF& area) const;

  // size in logical pixels; the image has devicePixelRatio times as many.
  QImage RenderImage(QSize size, qreal devicePixelRatio = 1) const;
  QByteArray RenderSvg(QSize size) const;
  // SVG with a PNG fallback, at the size shown.
  void CopyToClipboard() const;
  // The gather as shown, scaled to the page; false when the printer cannot be opened.
  bool Print(QPrinter& printer) const;
  // On the printer of the printer set-up dialog (Printer()).
  void Print() const;
  int ImageWidth() const;
  int ImageHeight() const;

  std::function<void(std::int64_t trace)> OnTraceClick;
  // inside false: the mouse left the plot.
  std::function<void(bool inside, std::int64_t trace, double seconds)> OnHover;
  // The user changed the style from the widget (the gain keys).
  std::function<void()> OnStyleChanged;
  std::function<void(std::int64_t trace, double seconds, bool exact)> OnPickClick;
  std::function<void(const GatherLine& line, bool exact)> OnPickDrag;
  std::function<void(std::int64_t trace)> OnPickRemove;
  std::function<void(GatherCommand command)> OnCommand;

  // The one listener of changes, set by the gather's view: Content for any change, Gone
  // when the gather is destroyed. Whoever sets another listener passes every change on to
  // the one it replaces.
  std::function<void(const ChartChange&)> OnChange;

private:
  void Changed();
  DrawPicture Picture() const;

  GatherSource* source_ = nullptr;
  GatherTitles titles_;
  GatherStyle style_;
  ZoomState zoom_;
  std::vector<GatherMark> marks_;
  std::vector<double> shifts_;
  double timeLimit_ = 0;
  bool pickMode_ = false;
};
