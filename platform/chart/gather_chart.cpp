#include "platform/chart/gather_chart.h"

#include "platform/chart/chart_export.h"
#include "platform/chart/gather_renderer.h"
#include "platform/forms/dialogs.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cmath>

// The constructor, which gives the gather its widget, is in gather_view.cpp.
TGather::~TGather() {
  // The layer deletes the widget after this body has run; it must not draw from us by then.
  if (OnChange) {
    const auto listener = std::move(OnChange);
    OnChange = nullptr;
    listener({ChartChange::Kind::Gone, {}, false});
  }
}

void TGather::Changed() {
  if (OnChange)
    OnChange({ChartChange::Kind::Content, {}, false});
}

void TGather::SetFocus() {
  if (QWidget* w = Widget())
    w->setFocus(Qt::OtherFocusReason);
}

void TGather::SetSource(GatherSource* source) {
  // A new source returns to the unzoomed view.
  const bool unzoomed = zoom_.Undo();
  if (StoreChanged(source_, source) || unzoomed)
    Changed();
}

std::int64_t TGather::TraceCount() const {
  return source_ != nullptr ? std::max<std::int64_t>(0, source_->TraceCount()) : 0;
}

void TGather::SetHeading(const std::vector<std::string>& lines) {
  if (StoreChanged(titles_.Heading, lines))
    Changed();
}

void TGather::SetFirstNumber(std::int64_t first) {
  if (StoreChanged(titles_.FirstNumber, first))
    Changed();
}

void TGather::SetTraceValues(const std::string& title, std::vector<double> values) {
  if (titles_.ValueAxis == title && titles_.TraceValues == values)
    return;
  titles_.ValueAxis = title;
  titles_.TraceValues = std::move(values);
  Changed();
}

void TGather::SetTimeShifts(std::vector<double> shifts) {
  if (shifts_ == shifts)
    return;
  shifts_ = std::move(shifts);
  Changed();
}

double TGather::ShiftOf(std::int64_t trace) const {
  if (trace < 0 || std::size_t(trace) >= shifts_.size())
    return 0;
  const double s = shifts_[std::size_t(trace)];
  return std::isfinite(s) ? s : 0;
}

void TGather::SetTimeLimit(double seconds) {
  if (!std::isfinite(seconds) || seconds < 0)
    seconds = 0;
  if (StoreChanged(timeLimit_, seconds))
    Changed();
}

void TGather::SetLook(GatherLook look) {
  if (StoreChanged(style_.Look, look))
    Changed();
}

void TGather::SetPalette(GatherPalette palette) {
  if (StoreChanged(style_.Palette, palette))
    Changed();
}

void TGather::SetScaling(GatherScaling scaling) {
  if (StoreChanged(style_.Scaling, scaling))
    Changed();
}

void TGather::SetGain(double gain) {
  if (!std::isfinite(gain))
    return;
  gain = std::clamp(gain, gather_style::kMinGain, gather_style::kMaxGain);
  if (StoreChanged(style_.Gain, gain))
    Changed();
}

void TGather::GainUp() {
  SetGain(style_.Gain * gather_style::kGainStep);
}

void TGather::GainDown() {
  SetGain(style_.Gain / gather_style::kGainStep);
}

void TGather::SetClip(double clip) {
  if (std::isfinite(clip) && clip > 0 && StoreChanged(style_.Clip, clip))
    Changed();
}

void TGather::SetHighlight(std::int64_t trace) {
  if (StoreChanged(style_.Highlight, trace))
    Changed();
}

void TGather::SetMarks(std::vector<GatherMark> marks) {
  if (marks_ == marks)
    return;
  marks_ = std::move(marks);
  Changed();
}

// The mode shows only in what the mouse does, so nothing is redrawn.
void TGather::SetPickMode(bool on) {
  pickMode_ = on;
}

ChartRanges TGather::AutoRanges() const {
  const std::int64_t n = TraceCount();
  ChartRanges r;
  if (n > 0)
    r.X = {-0.5, double(n) - 0.5};
  if (source_ != nullptr && n > 0) {
    const AxisRange t = source_->TimeRange();
    double lo = t.Min, hi = t.Max;
    if (!shifts_.empty()) {
      double most = 0, least = 0;
      for (std::int64_t k = 0; k < n; ++k) {
        most = std::max(most, ShiftOf(k));
        least = std::min(least, ShiftOf(k));
      }
      lo -= most;
      hi -= least;
    }
    if (timeLimit_ > 0 && timeLimit_ > lo)
      hi = std::min(hi, timeLimit_);
    r.Y = AutoRange(true, lo, hi);
  }
  return r;
}

ChartRanges TGather::Ranges() const {
  return zoom_.Shown(AutoRanges());
}

void TGather::ZoomTo(const ChartRanges& ranges) {
  if (zoom_.ZoomTo(ranges))
    Changed();
}

void TGather::ScrollBy(double traces, double seconds) {
  const ChartRanges from = Ranges();
  // Across the traces the view stays on the gather once it is narrower than the gather.
  const AxisRange all = AutoRanges().X;
  if (from.X.Span() <= all.Span()) {
    traces = std::clamp(traces, all.Min - from.X.Min, all.Max - from.X.Max);
  }
  if (zoom_.ScrollBy(from, traces, seconds))
    Changed();
}

void TGather::ZoomAround(double trace, double seconds, double factor) {
  if (!(factor > 0) || !std::isfinite(factor) || !std::isfinite(trace) || !std::isfinite(seconds))
    return;
  const ChartRanges from = Ranges();
  auto scaled = [factor](const AxisRange& a, double at) {
    return AxisRange{at - (at - a.Min) / factor, at + (a.Max - at) / factor};
  };
  ChartRanges to{scaled(from.X, trace), scaled(from.Y, seconds)};
  // Out past the whole gather is the unzoomed view.
  const ChartRanges all = AutoRanges();
  if (to.X.Span() >= all.X.Span() && to.Y.Span() >= all.Y.Span()) {
    UndoZoom();
    return;
  }
  ZoomTo(to);
}

void TGather::UndoZoom() {
  if (zoom_.Undo())
    Changed();
}

GatherLayout TGather::Layout(const ChartRanges& ranges, const QRectF& area) const {
  return LayoutGather(titles_, ranges, area);
}

GatherLayout TGather::Layout(const QRectF& area) const {
  return Layout(Ranges(), area);
}

void TGather::Render(QPainter& painter, const QRectF& area) const {
  const GatherLayout l = Layout(area);
  const GatherPlan plan = PlanGather(l, TraceCount(), style_.Clip);
  std::span<const GatherTrace> traces;
  double dt = 1;
  if (source_ != nullptr && !plan.Empty()) {
    traces = source_->Traces(plan);
    dt = source_->SampleInterval();
  }
  if (shifts_.empty()) {
    RenderGather(painter, l, plan, titles_, style_, dt, traces, marks_);
    return;
  }
  std::vector<GatherTrace> shifted(traces.begin(), traces.end());
  for (GatherTrace& t : shifted)
    t.FirstTime -= ShiftOf(t.Number);
  std::vector<GatherMark> marks = marks_;
  for (GatherMark& m : marks)
    m.Time -= ShiftOf(m.Trace);
  RenderGather(painter, l, plan, titles_, style_, dt, shifted, marks);
}

DrawPicture TGather::Picture() const {
  return [this](QPainter& p, const QRectF& area) { Render(p, area); };
}

QImage TGather::RenderImage(QSize size, qreal devicePixelRatio) const {
  return RenderPictureImage(Picture(), size, devicePixelRatio);
}

QByteArray TGather::RenderSvg(QSize size) const {
  return RenderPictureSvg(Picture(), size, QStringLiteral("Gather"));
}

void TGather::CopyToClipboard() const {
  QGuiApplication::clipboard()->setMimeData(
      MakePictureMimeData(Picture(), QSize(ImageWidth(), ImageHeight()), true,
                          QStringLiteral("Gather"), Widget() ? Widget()->devicePixelRatioF() : 1));
}

bool TGather::Print(QPrinter& printer) const {
  return PrintPicture(Picture(), printer, QSizeF(ImageWidth(), ImageHeight()));
}

void TGather::Print() const {
  Print(::Printer());
}

namespace {
const QSize kUnsizedImage(800, 500);
} // namespace

int TGather::ImageWidth() const {
  return PictureSize(*this, kUnsizedImage).width();
}

int TGather::ImageHeight() const {
  return PictureSize(*this, kUnsizedImage).height();
}
