#include "platform/chart/chart.h"

#include "platform/chart/chart_view.h"

#include <algorithm>
#include <cmath>

namespace {
// NaN x sorts after every number so that the order stays a strict weak one.
bool XLess(double a, double b) {
  if (std::isnan(a))
    return false;
  if (std::isnan(b))
    return true;
  return a < b;
}
} // namespace

void TChartStrings::Clear() {
  lines_.clear();
  owner_.Changed();
}

void TChartStrings::Add(const std::string& line) {
  lines_.push_back(line);
  owner_.Changed();
}

void TChartAxisTitle::SetCaption(const std::string& caption) {
  caption_ = caption;
  owner_.Changed();
}

void TChartSwitch::SetVisible(bool visible) {
  visible_ = visible;
  owner_.Changed();
}

void TChartWall::SetBrushStyle(TBrushStyle style) {
  brush_ = style;
  owner_.Changed();
}

void TChartSeries::Changed() {
  if (owner_)
    owner_->Changed();
}

void TChartSeries::SetTitle(const std::string& title) {
  title_ = title;
  Changed();
}

void TChartSeries::SetSeriesColor(TColor color) {
  color_ = color;
  Changed();
}

void TChartSeries::Clear() {
  x_.clear();
  y_.clear();
  labels_.clear();
  colors_.clear();
  ownColors_ = 0;
  extentValid_ = false;
  Changed();
}

int TChartSeries::AddXY(double x, double y, const std::string& label, TColor color) {
  std::size_t at = x_.size();
  if (!x_.empty() && XLess(x, x_.back()))
    at = static_cast<std::size_t>(std::upper_bound(x_.begin(), x_.end(), x, XLess) - x_.begin());
  const auto pos = static_cast<std::ptrdiff_t>(at);
  x_.insert(x_.begin() + pos, x);
  y_.insert(y_.begin() + pos, y);
  labels_.insert(labels_.begin() + pos, label);
  colors_.insert(colors_.begin() + pos, color);
  if (color != clTeeColor)
    ++ownColors_;
  extentValid_ = false;
  Changed();
  return static_cast<int>(at);
}

TColor TChartSeries::PointColor(int i) const {
  const TColor c = colors_.at(static_cast<std::size_t>(i));
  return c == clTeeColor ? color_ : c;
}

const DataExtent& TChartSeries::Extent() const {
  if (extentValid_)
    return extent_;
  DataExtent e;
  for (std::size_t i = 0; i < x_.size(); ++i) {
    const double x = x_[i], y = y_[i];
    if (!std::isfinite(x) || !std::isfinite(y))
      continue;
    if (!e.Any) {
      e = {true, x, x, y, y};
      continue;
    }
    e.MinX = std::min(e.MinX, x);
    e.MaxX = std::max(e.MaxX, x);
    e.MinY = std::min(e.MinY, y);
    e.MaxY = std::max(e.MaxY, y);
  }
  extent_ = e;
  extentValid_ = true;
  return extent_;
}

void TLineSeries::SetPointerVisible(bool visible) {
  pointer_ = visible;
  Changed();
}

void TLineSeries::SetMarksVisible(bool visible) {
  marks_ = visible;
  Changed();
}

TChart::TChart(TControl* parent) : TControl(parent) {
  view_ = new ChartView(*this, ParentWidget());
  AttachWidget(view_);
  SetVisible(false);
}

TChart::~TChart() {
  // The layer deletes the widget after this body has run; it must not draw from us by then.
  if (view_)
    view_->Detach();
}

void TChart::SetBevelOuter(TBevelCut cut) {
  bevelOuter_ = cut;
  Changed();
}

void TChart::SetBevelInner(TBevelCut cut) {
  bevelInner_ = cut;
  Changed();
}

void TChart::Changed() {
  if (view_)
    view_->StateChanged();
}

void TChart::RangesChanged(const ChartRanges& from) {
  if (view_)
    view_->RangesChanged(from, animatedZoom_);
}

void TChart::SetView3D(bool on) {
  view3D_ = on;
  Changed();
}

void TChart::SetAnimatedZoom(bool on) {
  animatedZoom_ = on;
}

void TChart::Adopt(std::unique_ptr<TChartSeries> series) {
  series->owner_ = this;
  series_.push_back(std::move(series));
  Changed();
}

TChartSeries* TChart::GetSeries(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= series_.size())
    return nullptr;
  return series_[static_cast<std::size_t>(index)].get();
}

ChartRanges TChart::AutoRanges() const {
  DataExtent all;
  for (const auto& s : series_) {
    const DataExtent& e = s->Extent();
    if (!e.Any)
      continue;
    if (!all.Any) {
      all = e;
      continue;
    }
    all.MinX = std::min(all.MinX, e.MinX);
    all.MaxX = std::max(all.MaxX, e.MaxX);
    all.MinY = std::min(all.MinY, e.MinY);
    all.MaxY = std::max(all.MaxY, e.MaxY);
  }
  return {AutoRange(all.Any, all.MinX, all.MaxX), AutoRange(all.Any, all.MinY, all.MaxY)};
}

ChartRanges TChart::Ranges() const {
  return zoomed_ ? zoom_ : AutoRanges();
}

void TChart::ZoomTo(const ChartRanges& ranges) {
  // A range that cannot be mapped (empty, inverted, non-finite, too narrow) is refused.
  if (!Mappable(ranges.X) || !Mappable(ranges.Y))
    return;
  const ChartRanges from = Ranges();
  zoom_ = ranges;
  zoomed_ = true;
  RangesChanged(from);
}

void TChart::ScrollBy(double dx, double dy) {
  const ChartRanges from = Ranges();
  ChartRanges to = from;
  to.X.Min += dx;
  to.X.Max += dx;
  to.Y.Min += dy;
  to.Y.Max += dy;
  if (!Mappable(to.X) || !Mappable(to.Y))
    return;
  zoom_ = to;
  zoomed_ = true;
  // Scrolling follows the mouse; animating it would lag behind the hand.
  if (view_)
    view_->RangesChanged(from, false);
}

void TChart::UndoZoom() {
  if (!zoomed_)
    return;
  const ChartRanges from = Ranges();
  zoomed_ = false;
  RangesChanged(from);
}

namespace {
constexpr int kDefaultImageWidth = 640;
constexpr int kDefaultImageHeight = 400;
} // namespace

// On screen: the size shown. Hidden (nothing loaded yet): the size the chart was given, as
// it would be shown; a hidden widget's own size is whatever Qt left it at.
int TChart::ImageWidth() const {
  if (view_ && view_->isVisible() && view_->width() > 1)
    return view_->width();
  return Width() > 1 && Height() > 1 ? Scale(Width()) : kDefaultImageWidth;
}

int TChart::ImageHeight() const {
  if (view_ && view_->isVisible() && view_->height() > 1)
    return view_->height();
  return Width() > 1 && Height() > 1 ? Scale(Height()) : kDefaultImageHeight;
}
