#pragma once
// TChart and TLineSeries: the chart component of the viewer windows.
//
// Conventions:
// - Data values are doubles in the units of the data (seconds, hertz, amplitudes).
//   Non-finite values may be stored; they are never drawn and never widen a range.
// - A series keeps its points in ascending x (NaN x sorts after everything);
//   y values are unordered.
// - Colours are TColor values 0x00BBGGRR. clTeeColor (0x80000000) on a point means
//   "the series' own colour".
// - State lives here and only here, and knows nothing of what shows it. A setter that
//   changes a value signals OnChange; one that leaves it as it was signals nothing. Drawing
//   (screen, clipboard copies, print) is done by the one renderer in chart_renderer.h, which
//   only reads this state.
// - Defaults: legend hidden, 3D off, zoom not animated, back wall clear, gradient on,
//   series colour red.
// - The axis ranges shown are either automatic (from the data) or the zoom the user
//   made with the mouse; UndoZoom returns to automatic.
// - TChart is a control of the forms layer: made with its parent (`new TChart(Form1)`),
//   placed, aligned, shown and hinted like any control, hidden until SetVisible(true). Its
//   own redraws never run the form's OnPaint. With no parent it is a window of its own.
#include "platform/chart/axis_range.h"
#include "platform/chart/chart_change.h"
#include "platform/chart/zoom_state.h"
#include "platform/forms/color.h"
#include "platform/forms/control.h"
#include "platform/forms/ext_controls.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QPrinter;

inline constexpr TColor clTeeColor = 0x80000000;

class TChart;

// A list of text lines whose edits redraw the chart that owns it.
class TChartStrings {
public:
  void Clear();
  void Add(const std::string& line);
  int Count() const { return static_cast<int>(lines_.size()); }
  const std::string& operator[](int i) const { return lines_.at(static_cast<std::size_t>(i)); }
  const std::vector<std::string>& Lines() const { return lines_; }

private:
  friend class TChartTitle;
  explicit TChartStrings(TChart& owner) : owner_(owner) {}
  TChart& owner_;
  std::vector<std::string> lines_;
};

class TChartTitle {
public:
  TChartStrings Text;

private:
  friend class TChart;
  explicit TChartTitle(TChart& owner) : Text(owner) {}
};

class TChartAxisTitle {
public:
  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption);

private:
  friend class TChartAxis;
  explicit TChartAxisTitle(TChart& owner) : owner_(owner) {}
  TChart& owner_;
  std::string caption_;
};

class TChartAxis {
public:
  TChartAxisTitle Title;
  // Inverted: the range runs downwards (left axis) or leftwards (bottom axis), as depth does.
  bool Inverted() const { return inverted_; }
  void SetInverted(bool inverted);

private:
  friend class TChart;
  explicit TChartAxis(TChart& owner) : Title(owner), owner_(owner) {}
  TChart& owner_;
  bool inverted_ = false;
};

// Visible-flag settings (legend, gradient) share this shape.
class TChartSwitch {
public:
  bool Visible() const { return visible_; }
  void SetVisible(bool visible);

private:
  friend class TChart;
  TChartSwitch(TChart& owner, bool visible) : owner_(owner), visible_(visible) {}
  TChart& owner_;
  bool visible_;
};
using TChartLegend = TChartSwitch;
using TChartGradient = TChartSwitch;

enum class TBrushStyle { bsSolid, bsClear };

class TChartWall {
public:
  TBrushStyle BrushStyle() const { return brush_; }
  void SetBrushStyle(TBrushStyle style);

private:
  friend class TChart;
  explicit TChartWall(TChart& owner) : owner_(owner) {}
  TChart& owner_;
  TBrushStyle brush_ = TBrushStyle::bsClear;
};

// Finite extent of a series' data; Any is false when no point has finite x and y.
struct DataExtent {
  bool Any = false;
  double MinX = 0, MaxX = 0, MinY = 0, MaxY = 0;
};

class TChartSeries {
public:
  virtual ~TChartSeries() = default;
  TChartSeries(const TChartSeries&) = delete;
  TChartSeries& operator=(const TChartSeries&) = delete;

  const std::string& Title() const { return title_; }
  void SetTitle(const std::string& title);
  // Whether the legend lists the series (it does by default).
  bool ShowInLegend() const { return inLegend_; }
  void SetShowInLegend(bool shown);
  TColor SeriesColor() const { return color_; }
  void SetSeriesColor(TColor color);

  void Clear();
  // Inserts in x order (after equal x values) and returns the index it got. Amortised
  // constant time when x does not go back, which is how series are filled.
  int AddXY(double x, double y, const std::string& label = {}, TColor color = clTeeColor);
  // Replaces all points at once, with one change signal: the same points, in the same
  // order, as Clear() and AddXY() of each pair in turn would leave, without labels and in
  // the series' colour. Throws std::invalid_argument, changing nothing, when the lengths
  // differ.
  void SetXY(std::vector<double> x, std::vector<double> y);

  int Count() const { return static_cast<int>(x_.size()); }
  const std::vector<double>& XValues() const { return x_; }
  const std::vector<double>& YValues() const { return y_; }
  // Empty for a point added without one. Throws std::out_of_range past the points.
  const std::string& Label(int i) const;
  // The colour point i is drawn in, clTeeColor resolved.
  TColor PointColor(int i) const;
  bool AllPointsInSeriesColor() const { return ownColors_ == 0; }
  const DataExtent& Extent() const;

protected:
  TChartSeries() = default;
  void Changed();
  // The points were replaced, added to or cleared.
  virtual void PointsChanged() {}

private:
  friend class TChart;
  TChart* owner_ = nullptr;
  std::string title_;
  bool inLegend_ = true;
  TColor color_ = clRed;
  std::vector<double> x_, y_;
  // Both stay empty until some point has a label or a colour of its own.
  std::vector<std::string> labels_;
  std::vector<TColor> colors_;
  std::size_t ownColors_ = 0;
  mutable DataExtent extent_;
  mutable bool extentValid_ = true;
};

// The marker drawn at a point when the series' pointer is visible: 6 x 6 logical pixels,
// outlined in black, filled in the point's colour or hollow (the outline in its colour).
enum class TPointerShape { psRectangle, psCircle, psTriangle, psDiamond };
struct TPointer {
  TPointerShape Shape = TPointerShape::psRectangle;
  bool Filled = true;
  bool operator==(const TPointer&) const = default;
};

class TLineSeries : public TChartSeries {
public:
  TLineSeries() = default;
  bool PointerVisible() const { return pointer_; }
  void SetPointerVisible(bool visible);
  bool MarksVisible() const { return marks_; }
  void SetMarksVisible(bool visible);
  // Off: only the markers (and marks) are drawn, no line joins the points.
  bool LineVisible() const { return line_; }
  void SetLineVisible(bool visible);
  // Every point's marker, or one for all.
  void SetPointer(TPointer pointer);
  // One marker a point, in the series' order (ascending x): set after the points, as any
  // change of the points returns to the one for all. Throws std::invalid_argument, changing
  // nothing, when the count is not Count().
  void SetPointers(std::vector<TPointer> pointers);
  TPointer Pointer(int i) const;
  // Drawn dashed and a little wider, for a line that stands beside another of its colour
  // (a model's times beside the picks). 2D only; the 3D ribbon stays solid.
  bool Dashed() const { return dashed_; }
  void SetDashed(bool dashed);

private:
  bool pointer_ = false;
  bool marks_ = false;
  bool line_ = true;
  TPointer shared_;
  std::vector<TPointer> pointers_; // empty: shared_ for every point
  bool dashed_ = false;
  void PointsChanged() override { pointers_.clear(); }
};

// A raster of colours under the series, filling a rectangle of data (column 0 at X0, row 0
// at Y0); drawn in the plot only, never widening a range. Pixels row by row; none when empty.
struct ChartImage {
  int Columns = 0;
  int Rows = 0;
  std::vector<TColor> Pixels;
  double X0 = 0, X1 = 1, Y0 = 0, Y1 = 1;
  bool operator==(const ChartImage&) const = default;
};

// A colour bar right of the plot: the palette spread from Min (bottom) to Max (top), ticks
// and a title beside it; copies and prints carry it as the screen does.
struct ChartColorBar {
  bool Visible = false;
  std::string Title;
  double Min = 0, Max = 1;
  std::vector<TColor> Palette; // from Min to Max
  bool operator==(const ChartColorBar&) const = default;
};

// A straight line over the plot, in data units, from where the drag began to where it is.
struct ChartLine {
  double X0 = 0, Y0 = 0, X1 = 0, Y1 = 0;
};

class TChart : public TControl {
public:
  explicit TChart(TControl* parent);
  ~TChart() override;

  TChartTitle Title{*this};
  TChartAxis BottomAxis{*this};
  TChartAxis LeftAxis{*this};
  TChartLegend Legend{*this, false};
  TChartWall BackWall{*this};
  TChartGradient Gradient{*this, true};

  bool View3D() const { return view3D_; }
  void SetView3D(bool on);
  bool AnimatedZoom() const { return animatedZoom_; }
  void SetAnimatedZoom(bool on);
  // A line written at the top of the plot (wrapped where the plot is too narrow), the series
  // faded under it, for as long as the points shown are not the ones the heading asks for.
  // Empty: none, the series as they are. Copies and prints carry it as the screen does.
  const std::string& Notice() const { return notice_; }
  void SetNotice(const std::string& notice);

  const ChartImage& Image() const { return image_; }
  void SetImage(ChartImage image);
  const ChartColorBar& ColorBar() const { return colorBar_; }
  void SetColorBar(ChartColorBar bar);

  // The one listener of changes, set by the chart's view. A Content change is signalled once
  // and then not again until ChangeSeen() is called (the view does when it draws), so filling
  // a series point by point costs one signal. Ranges and Gone are always signalled. Whoever
  // sets another listener passes every change on to the one it replaces.
  std::function<void(const ChartChange&)> OnChange;
  void ChangeSeen() { contentPending_ = false; }

  // When set, a left drag draws a line instead of zooming (Shift with the left drag still
  // zooms), from where it began, brought inside the plot, to the mouse, held inside too: the
  // handler gets the line at every move (finished false) and at the release (true). A press
  // and release that move less than a few pixels are a click, not a line. What to draw of
  // it is the handler's to decide.
  std::function<void(const ChartLine& line, bool finished)> OnLineDrag;
  // When set, Ctrl with the left drag draws a rubber band; at the release the handler gets
  // the part of it over the plot, in data units.
  std::function<void(const ChartRanges& band)> OnBandSelect;
  // When set, a left click within a few pixels of a drawn marker (a series with its pointer
  // visible) gets the nearest such point: its series and its index there.
  std::function<void(int series, int index)> OnPointClick;

  // Automatic ranges reach 0 on both axes, so the axes start at the origin.
  bool OriginShown() const { return originShown_; }
  void SetOriginShown(bool shown);

  // The chart owns its series; series number i counts from 0 in order of adding.
  template <class S> S* AddSeries(std::unique_ptr<S> series) {
    S* raw = series.get();
    Adopt(std::move(series));
    return raw;
  }
  TChartSeries* GetSeries(int index) const;
  int SeriesCount() const { return static_cast<int>(series_.size()); }

  // Axis ranges as shown: the zoom if there is one, otherwise automatic from the data.
  ChartRanges Ranges() const;
  ChartRanges AutoRanges() const;
  bool Zoomed() const { return zoom_.Zoomed(); }
  void ZoomTo(const ChartRanges& ranges);
  // Moves the shown window by the given data distances (the zoom, or the automatic one).
  void ScrollBy(double dx, double dy);
  void UndoZoom();

  // Bevels of the chart's panel, outer one at the edge, inner one just inside it.
  TBevelCut BevelOuter() const { return bevelOuter_; }
  void SetBevelOuter(TBevelCut cut);
  TBevelCut BevelInner() const { return bevelInner_; }
  void SetBevelInner(TBevelCut cut);

  // Vector copy (SVG, with a PNG fallback) or bitmap copy (PNG) of the whole chart, at the
  // size it has on screen and, for the PNG, the screen's pixel ratio. The flag is kept for
  // callers; both kinds are enhanced.
  void CopyToClipboardMetafile(bool enhanced);
  void CopyToClipboardBitmap();
  // Prints the whole chart on the printer of the printer set-up dialog (Printer()).
  void Print();
  // Prints on the given printer; false when the printer cannot be opened.
  bool Print(QPrinter& printer);

  // Size in pixels that copies and prints are laid out at: the size on screen, or for a
  // hidden chart its given size (640 x 400 when it has none).
  int ImageWidth() const;
  int ImageHeight() const;

private:
  friend class TChartStrings;
  friend class TChartAxisTitle;
  friend class TChartAxis;
  friend class TChartSwitch;
  friend class TChartWall;
  friend class TChartSeries;

  void Adopt(std::unique_ptr<TChartSeries> series);
  void Changed();
  void RangesChanged(const ChartRanges& from, bool animate);

  std::vector<std::unique_ptr<TChartSeries>> series_;
  bool view3D_ = false;
  bool animatedZoom_ = false;
  TBevelCut bevelOuter_ = bvRaised;
  TBevelCut bevelInner_ = bvNone;
  ZoomState zoom_;
  std::string notice_;
  ChartImage image_;
  ChartColorBar colorBar_;
  bool contentPending_ = false;
  bool originShown_ = false;
};
