#include "platform/chart/chart.h"

#include "platform/chart/chart_export.h"

#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include <stdexcept>

namespace {
// NaN x sorts after every number so that the order stays a strict weak one.
bool XLess(double a, double b) {
  if (std::isnan(a))
    return false;
  if (std::isnan(b))
    return true;
  return a < b;
}

// Bit for bit, so that NaNs compare equal and the check stays one fast pass.
bool SameBits(const std::vector<double>& a, const std::vector<double>& b) {
  return a.size() == b.size() &&
         (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
}
} // namespace

void TChartStrings::Clear() {
  if (lines_.empty())
    return;
  lines_.clear();
  owner_.Changed();
}

void TChartStrings::Add(const std::string& line) {
  lines_.push_back(line);
  owner_.Changed();
}

void TChartAxisTitle::SetCaption(const std::string& caption) {
  if (StoreChanged(caption_, caption))
    owner_.Changed();
}

void TChartAxis::SetInverted(bool inverted) {
  if (StoreChanged(inverted_, inverted))
    owner_.Changed();
}

void TChartSwitch::SetVisible(bool visible) {
  if (StoreChanged(visible_, visible))
    owner_.Changed();
}

void TChartWall::SetBrushStyle(TBrushStyle style) {
  if (StoreChanged(brush_, style))
    owner_.Changed();
}

void TChartSeries::Changed() {
  if (owner_)
    owner_->Changed();
}

void TChartSeries::SetTitle(const std::string& title) {
  if (StoreChanged(title_, title))
    Changed();
}

void TChartSeries::SetSeriesColor(TColor color) {
  if (StoreChanged(color_, color))
    Changed();
}

void TChartSeries::Clear() {
  if (x_.empty())
    return;
  x_.clear();
  y_.clear();
  labels_.clear();
  colors_.clear();
  ownColors_ = 0;
  extent_ = {};
  extentValid_ = true;
  PointsChanged();
  Changed();
}

int TChartSeries::AddXY(double x, double y, const std::string& label, TColor color) {
  const std::size_t n = x_.size();
  std::size_t at = n;
  if (n > 0 && XLess(x, x_.back()))
    at = static_cast<std::size_t>(std::upper_bound(x_.begin(), x_.end(), x, XLess) - x_.begin());
  const auto pos = static_cast<std::ptrdiff_t>(at);
  if (at == n) {
    x_.push_back(x);
    y_.push_back(y);
  } else {
    x_.insert(x_.begin() + pos, x);
    y_.insert(y_.begin() + pos, y);
  }
  if (!label.empty() || !labels_.empty()) {
    labels_.resize(n);
    labels_.insert(labels_.begin() + pos, label);
  }
  if (color != clTeeColor || !colors_.empty()) {
    colors_.resize(n, clTeeColor);
    colors_.insert(colors_.begin() + pos, color);
    if (color != clTeeColor)
      ++ownColors_;
  }
  if (extentValid_ && std::isfinite(x) && std::isfinite(y)) {
    DataExtent& e = extent_;
    if (!e.Any)
      e = {true, x, x, y, y};
    e.MinX = std::min(e.MinX, x);
    e.MaxX = std::max(e.MaxX, x);
    e.MinY = std::min(e.MinY, y);
    e.MaxY = std::max(e.MaxY, y);
  }
  PointsChanged();
  Changed();
  return static_cast<int>(at);
}

void TChartSeries::SetXY(std::vector<double> x, std::vector<double> y) {
  if (x.size() != y.size())
    throw std::invalid_argument("SetXY: " + std::to_string(x.size()) + " x values but " +
                                std::to_string(y.size()) + " y values");
  // A stable sort puts equal x in the order given, which is where AddXY puts them. Traces come
  // sorted and without NaN, which the plain comparison alone confirms.
  const bool plainAscending = std::adjacent_find(x.begin(), x.end(), [](double a, double b) {
                                return !(a <= b);
                              }) == x.end();
  if (!plainAscending && !std::is_sorted(x.begin(), x.end(), XLess)) {
    std::vector<std::size_t> order(x.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return XLess(x[a], x[b]); });
    std::vector<double> sx(x.size()), sy(y.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
      sx[i] = x[order[i]];
      sy[i] = y[order[i]];
    }
    x.swap(sx);
    y.swap(sy);
  }
  // Repaints refill the same points; those need no redraw.
  if (labels_.empty() && colors_.empty() && SameBits(x, x_) && SameBits(y, y_))
    return;
  x_ = std::move(x);
  y_ = std::move(y);
  labels_.clear();
  colors_.clear();
  ownColors_ = 0;
  extentValid_ = false;
  PointsChanged();
  Changed();
}

const std::string& TChartSeries::Label(int i) const {
  static const std::string kNone;
  if (i < 0 || i >= Count())
    throw std::out_of_range("no point " + std::to_string(i));
  return labels_.empty() ? kNone : labels_[static_cast<std::size_t>(i)];
}

TColor TChartSeries::PointColor(int i) const {
  if (i < 0 || i >= Count())
    throw std::out_of_range("no point " + std::to_string(i));
  const TColor c = colors_.empty() ? clTeeColor : colors_[static_cast<std::size_t>(i)];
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

void TChartSeries::SetShowInLegend(bool shown) {
  if (StoreChanged(inLegend_, shown))
    Changed();
}

void TLineSeries::SetLineVisible(bool visible) {
  if (StoreChanged(line_, visible))
    Changed();
}

void TLineSeries::SetPointer(TPointer pointer) {
  const bool had = !pointers_.empty();
  pointers_.clear();
  if (StoreChanged(shared_, pointer) || had)
    Changed();
}

void TLineSeries::SetPointers(std::vector<TPointer> pointers) {
  if (pointers.size() != static_cast<std::size_t>(Count()))
    throw std::invalid_argument("SetPointers: " + std::to_string(pointers.size()) +
                                " markers for " + std::to_string(Count()) + " points");
  pointers_ = std::move(pointers);
  Changed();
}

TPointer TLineSeries::Pointer(int i) const {
  if (i < 0 || i >= Count())
    throw std::out_of_range("no point " + std::to_string(i));
  if (pointers_.empty())
    return shared_;
  return pointers_[static_cast<std::size_t>(i)];
}

void TLineSeries::SetPointerVisible(bool visible) {
  if (StoreChanged(pointer_, visible))
    Changed();
}

void TLineSeries::SetMarksVisible(bool visible) {
  if (StoreChanged(marks_, visible))
    Changed();
}

void TLineSeries::SetDashed(bool dashed) {
  if (dashed_ == dashed)
    return;
  dashed_ = dashed;
  Changed();
}

// The constructor, which gives the chart its widget, is in chart_view.cpp.
TChart::~TChart() {
  // The layer deletes the widget after this body has run; it must not draw from us by then.
  if (OnChange) {
    const auto listener = std::move(OnChange);
    OnChange = nullptr;
    listener({ChartChange::Kind::Gone, {}, false});
  }
}

void TChart::SetBevelOuter(TBevelCut cut) {
  if (StoreChanged(bevelOuter_, cut))
    Changed();
}

void TChart::SetBevelInner(TBevelCut cut) {
  if (StoreChanged(bevelInner_, cut))
    Changed();
}

void TChart::Changed() {
  if (!OnChange || contentPending_)
    return;
  contentPending_ = true;
  OnChange({ChartChange::Kind::Content, {}, false});
}

void TChart::RangesChanged(const ChartRanges& from, bool animate) {
  if (OnChange)
    OnChange({ChartChange::Kind::Ranges, from, animate});
}

void TChart::SetView3D(bool on) {
  if (StoreChanged(view3D_, on))
    Changed();
}

void TChart::SetAnimatedZoom(bool on) {
  animatedZoom_ = on;
}

void TChart::SetNotice(const std::string& notice) {
  if (notice_ == notice)
    return;
  notice_ = notice;
  Changed();
}

void TChart::SetImage(ChartImage image) {
  if (image.Pixels.size() != static_cast<std::size_t>(std::max(0, image.Columns)) *
                                 static_cast<std::size_t>(std::max(0, image.Rows)))
    throw std::invalid_argument("SetImage: the pixels do not fill the columns and rows");
  if (image_ == image)
    return;
  image_ = std::move(image);
  Changed();
}

void TChart::SetColorBar(ChartColorBar bar) {
  if (colorBar_ == bar)
    return;
  colorBar_ = std::move(bar);
  Changed();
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
  if (originShown_ && all.Any) {
    all.MinX = std::min(all.MinX, 0.0);
    all.MaxX = std::max(all.MaxX, 0.0);
    all.MinY = std::min(all.MinY, 0.0);
    all.MaxY = std::max(all.MaxY, 0.0);
  }
  return {AutoRange(all.Any, all.MinX, all.MaxX), AutoRange(all.Any, all.MinY, all.MaxY)};
}

void TChart::SetOriginShown(bool shown) {
  const ChartRanges from = Ranges();
  if (StoreChanged(originShown_, shown) && !(Ranges() == from))
    RangesChanged(from, false);
}

ChartRanges TChart::Ranges() const {
  return zoom_.Shown(AutoRanges());
}

void TChart::ZoomTo(const ChartRanges& ranges) {
  const ChartRanges from = Ranges();
  if (zoom_.ZoomTo(ranges))
    RangesChanged(from, animatedZoom_);
}

void TChart::ScrollBy(double dx, double dy) {
  const ChartRanges from = Ranges();
  // Scrolling follows the mouse; animating it would lag behind the hand.
  if (zoom_.ScrollBy(from, dx, dy))
    RangesChanged(from, false);
}

void TChart::UndoZoom() {
  const ChartRanges from = Ranges();
  if (zoom_.Undo())
    RangesChanged(from, animatedZoom_);
}

namespace {
const QSize kUnsizedImage(640, 400);
} // namespace

int TChart::ImageWidth() const {
  return PictureSize(*this, kUnsizedImage).width();
}

int TChart::ImageHeight() const {
  return PictureSize(*this, kUnsizedImage).height();
}
