#include "platform/chart/gather_renderer.h"

#include "platform/chart/axis_layout.h"
#include "platform/chart/chart_look.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using chart_look::kGap;
using chart_look::kMargin;
using chart_look::kTickLength;
// Below this spacing antialiasing only blurs the wiggles and costs time.
constexpr double kAntialiasSpacing = 6;
// Pictures for print are made at most at this many device pixels a logical one.
constexpr double kMaxDeviceScale = 4;

double Finite(float v) {
  return std::isfinite(v) ? double(v) : 0.0;
}

struct SampleWindow {
  std::int64_t First = 0, Last = -1;
};

// The samples whose rows can show in the plot, one more on either side so lines run to the
// edge.
SampleWindow VisibleSamples(const GatherLayout& l, const GatherTrace& trace, double dt) {
  const auto n = std::int64_t(trace.Samples.size());
  if (n == 0 || !(dt > 0))
    return {};
  const double t0 = l.Y.ToData(l.Plot.top()), t1 = l.Y.ToData(l.Plot.bottom());
  const double a = std::floor((std::min(t0, t1) - trace.FirstTime) / dt) - 1;
  const double b = std::ceil((std::max(t0, t1) - trace.FirstTime) / dt) + 1;
  if (!(b >= 0) || !(a <= double(n - 1)))
    return {};
  return {std::int64_t(std::max(a, 0.0)), std::int64_t(std::min(b, double(n - 1)))};
}

// The filled lobes: the line cut at the axis, exactly where it crosses it.
void PositiveLobes(const std::vector<QPointF>& line, double axis, QPolygonF& out) {
  out.clear();
  if (line.size() < 2)
    return;
  out.append(QPointF(axis, line.front().y()));
  for (std::size_t i = 0; i < line.size(); ++i) {
    const QPointF& p = line[i];
    if (i > 0) {
      const QPointF& q = line[i - 1];
      const bool crosses = (q.x() > axis) != (p.x() > axis);
      if (crosses && p.x() != q.x()) {
        const double s = (axis - q.x()) / (p.x() - q.x());
        out.append(QPointF(axis, q.y() + s * (p.y() - q.y())));
      }
    }
    out.append(QPointF(std::max(axis, p.x()), p.y()));
  }
  out.append(QPointF(axis, line.back().y()));
}

struct Placed {
  const GatherTrace* Trace;
  double Axis;
  double PixelsPerUnit;
};

std::vector<Placed> Place(const GatherLayout& l, const GatherPlan& plan, const GatherStyle& style,
                          std::span<const GatherTrace> traces) {
  const float common = CommonPeak(traces);
  std::vector<Placed> out;
  out.reserve(traces.size());
  for (const GatherTrace& t : traces)
    out.push_back({&t, l.X.ToPixel(double(t.Number)), TracePixelsPerUnit(style, plan, t, common)});
  return out;
}

// Half the width of the band behind the trace picked out: its share of the plot, at least a
// few pixels.
double HighlightHalfWidth(const GatherLayout& l) {
  return std::max(1.5, std::fabs(0.5 / l.X.DataPerPixel()));
}

// Device pixels per logical unit: the screen's ratio, or the scale of a print. Bounded, so a
// page at printer resolution does not ask for a picture of a gigabyte.
double DeviceScale(const QPainter& p) {
  const double s =
      std::max(std::fabs(p.deviceTransform().m11()), std::fabs(p.deviceTransform().m22()));
  const QPaintDevice* device = p.device();
  const double dpr = device != nullptr ? device->devicePixelRatioF() : 1.0;
  return std::clamp(std::max(s, dpr), 1.0, kMaxDeviceScale);
}

// Dense wiggles straight into device pixels: each row's envelope as one span of the line, and
// the filled lobe from the axis to the row's highest point. The same picture a stroke of the
// envelope points gives, at a cost of one pass over the samples.
void RasterWiggles(QPainter& p, const GatherLayout& l, const GatherPlan& plan,
                   const GatherStyle& style, double dt, const std::vector<Placed>& placed,
                   double scale) {
  const int cols = std::max(1, int(std::ceil(l.Plot.width() * scale)));
  const int rows = std::max(1, int(std::ceil(l.Plot.height() * scale)));
  // Transparent: the plot's background and the highlight band show through.
  QImage image(cols, rows, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  auto* bits = reinterpret_cast<QRgb*>(image.bits());
  const auto pitch = std::size_t(image.bytesPerLine() / 4);
  const double clip = style.Clip * plan.Spacing * scale;
  const auto rowCount = static_cast<std::size_t>(rows);
  std::vector<double> rowLo(rowCount), rowHi(rowCount), rowLast(rowCount);
  auto span = [&](int r, double from, double to, QRgb ink) {
    const int a = std::max(0, int(std::floor(std::min(from, to))));
    const int b = std::min(cols - 1, int(std::floor(std::max(from, to))));
    QRgb* row = bits + std::size_t(r) * pitch;
    for (int c = a; c <= b; ++c)
      row[c] = ink;
  };
  for (const Placed& t : placed) {
    const GatherTrace& tr = *t.Trace;
    const SampleWindow w = VisibleSamples(l, tr, dt);
    if (w.Last < w.First)
      continue;
    const QColor& color = tr.Dead                        ? gather_style::kDeadInk
                          : tr.Number == style.Highlight ? gather_style::kHighlight
                                                         : gather_style::kInk;
    const QRgb ink = qPremultiply(color.rgba());
    const double axis = (t.Axis - l.Plot.left()) * scale;
    const double ppu = t.PixelsPerUnit * scale;
    const double y0 = (l.Y.ToPixel(tr.FirstTime) - l.Plot.top()) * scale;
    const double yStep = (l.Y.ToPixel(tr.FirstTime + dt) - l.Y.ToPixel(tr.FirstTime)) * scale;
    // Each row's lowest, highest and last point, in one pass over the samples.
    std::fill(rowLo.begin(), rowLo.end(), std::numeric_limits<double>::infinity());
    std::fill(rowHi.begin(), rowHi.end(), -std::numeric_limits<double>::infinity());
    const float* samples = tr.Samples.data();
    for (std::int64_t i = w.First; i <= w.Last; ++i) {
      const double y = y0 + double(i) * yStep;
      if (y < 0 || y >= rows)
        continue;
      const auto r = std::size_t(y);
      const float v = samples[i];
      const double x = axis + std::clamp(std::isfinite(v) ? double(v) * ppu : 0.0, -clip, clip);
      rowLo[r] = std::min(rowLo[r], x);
      rowHi[r] = std::max(rowHi[r], x);
      rowLast[r] = x;
    }
    const bool dead = tr.Dead;
    for (int r = 0; r < rows; ++r) {
      const auto k = std::size_t(r);
      if (!(rowLo[k] <= rowHi[k]))
        continue;
      // Dead traces are dashed: three rows drawn, three left out.
      if (dead && (r / 3) % 2 == 1)
        continue;
      if (!dead && rowHi[k] > axis)
        span(r, axis, rowHi[k], ink);
      // The line also runs from the last point of the row above.
      const bool joined = r > 0 && rowLo[k - 1] <= rowHi[k - 1];
      span(r, joined ? std::min(rowLo[k], rowLast[k - 1]) : rowLo[k],
           joined ? std::max(rowHi[k], rowLast[k - 1]) : rowHi[k], ink);
    }
  }
  image.setDevicePixelRatio(scale);
  p.drawImage(l.Plot.topLeft(), image);
}

void DrawWiggles(QPainter& p, const GatherLayout& l, const GatherPlan& plan,
                 const GatherStyle& style, double dt, std::span<const GatherTrace> traces) {
  const std::vector<Placed> placed = Place(l, plan, style, traces);
  const double scale = DeviceScale(p);
  // Several samples to a device row: rasterise the envelopes.
  if (std::fabs(dt / l.Y.DataPerPixel()) * scale < 1.0) {
    RasterWiggles(p, l, plan, style, dt, placed, scale);
    return;
  }
  const double clipPixels = style.Clip * plan.Spacing;
  p.setRenderHint(QPainter::Antialiasing, plan.Spacing >= kAntialiasSpacing);
  std::vector<QPointF> line;
  QPolygonF lobes;
  for (const Placed& t : placed) {
    const bool highlighted = t.Trace->Number == style.Highlight;
    WiggleLine(l, t.Axis, t.PixelsPerUnit, clipPixels, *t.Trace, dt, line);
    if (line.size() < 2)
      continue;
    const QColor ink = t.Trace->Dead ? gather_style::kDeadInk
                       : highlighted ? gather_style::kHighlight
                                     : gather_style::kInk;
    if (!t.Trace->Dead) {
      PositiveLobes(line, t.Axis, lobes);
      p.setPen(Qt::NoPen);
      p.setBrush(ink);
      p.drawPolygon(lobes);
    }
    QPen pen(ink, 1);
    if (t.Trace->Dead)
      pen.setStyle(Qt::DashLine);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(line.data(), int(line.size()));
  }
}

// One colour per device row for one trace: the strongest sample of the row, or the nearest
// sample when rows are finer than samples. Rows without data stay transparent.
void TraceColumn(const GatherLayout& l, const Placed& t, const GatherStyle& style,
                 const GatherPlan& plan, double dt, int rows, double dpr, std::vector<QRgb>& out) {
  out.assign(std::size_t(rows), 0);
  const GatherTrace& tr = *t.Trace;
  const auto n = std::int64_t(tr.Samples.size());
  if (n == 0 || !(dt > 0))
    return;
  const double unitsPerClip = style.Clip * plan.Spacing;
  for (int r = 0; r < rows; ++r) {
    const double top = l.Y.ToData(l.Plot.top() + r / dpr);
    const double bottom = l.Y.ToData(l.Plot.top() + (r + 1) / dpr);
    if (tr.Dead) {
      continue; // striped below
    }
    double lo = std::ceil((top - tr.FirstTime) / dt);
    double hi = std::ceil((bottom - tr.FirstTime) / dt) - 1;
    if (hi < lo)
      lo = hi = std::round(((top + bottom) / 2 - tr.FirstTime) / dt);
    lo = std::max(lo, 0.0);
    hi = std::min(hi, double(n - 1));
    if (hi < lo)
      continue;
    double strongest = 0;
    for (auto i = std::int64_t(lo); i <= std::int64_t(hi); ++i) {
      const double v = Finite(tr.Samples[std::size_t(i)]);
      if (std::fabs(v) > std::fabs(strongest))
        strongest = v;
    }
    const double value = unitsPerClip > 0 ? strongest * t.PixelsPerUnit / unitsPerClip : 0;
    out[std::size_t(r)] = gather_style::PaletteColor(style.Palette, value);
  }
}

void DrawImage(QPainter& p, const GatherLayout& l, const GatherPlan& plan, const GatherStyle& style,
               double dt, std::span<const GatherTrace> traces, std::int64_t traceCount) {
  const double dpr = DeviceScale(p);
  const int cols = std::max(1, int(std::ceil(l.Plot.width() * dpr)));
  const int rows = std::max(1, int(std::ceil(l.Plot.height() * dpr)));
  QImage image(cols, rows, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);

  const std::vector<Placed> placed = Place(l, plan, style, traces);
  // Which placed trace a drawn slot holds (-1: missing).
  std::vector<int> slot(std::size_t(plan.Count()), -1);
  for (std::size_t i = 0; i < placed.size(); ++i) {
    const std::int64_t j = (placed[i].Trace->Number - plan.First) / plan.Stride;
    if (j >= 0 && j < plan.Count())
      slot[std::size_t(j)] = int(i);
  }
  std::vector<std::vector<QRgb>> columns(placed.size());
  std::vector<QRgb> stripes;
  for (int c = 0; c < cols; ++c) {
    const double x = l.X.ToData(l.Plot.left() + (c + 0.5) / dpr);
    if (!(x >= -0.5) || !(x < double(traceCount) - 0.5) || plan.Empty())
      continue;
    const double j = std::round((x - double(plan.First)) / double(plan.Stride));
    if (j < 0 || j >= double(plan.Count()))
      continue;
    const int s = slot[std::size_t(j)];
    if (s < 0)
      continue;
    auto* row = reinterpret_cast<QRgb*>(image.bits()) + c;
    const auto pitch = std::size_t(image.bytesPerLine() / 4);
    if (placed[std::size_t(s)].Trace->Dead) {
      for (int r = 0; r < rows; ++r)
        row[std::size_t(r) * pitch] = ((c + r) / 4) % 2 == 0 ? gather_style::kDeadStripeA.rgb()
                                                             : gather_style::kDeadStripeB.rgb();
      continue;
    }
    std::vector<QRgb>& column = columns[std::size_t(s)];
    if (column.empty())
      TraceColumn(l, placed[std::size_t(s)], style, plan, dt, rows, dpr, column);
    for (int r = 0; r < rows; ++r)
      row[std::size_t(r) * pitch] = column[std::size_t(r)];
  }
  image.setDevicePixelRatio(dpr);
  p.drawImage(l.Plot.topLeft(), image);
}

void DrawHighlightBand(QPainter& p, const GatherLayout& l, const GatherPlan& plan,
                       const GatherStyle& style, std::int64_t traceCount) {
  if (style.Highlight < 0 || style.Highlight >= traceCount)
    return;
  const double x = l.X.ToPixel(double(style.Highlight));
  const double half = HighlightHalfWidth(l);
  if (style.Look == GatherLook::Wiggle) {
    p.fillRect(QRectF(x - half, l.Plot.top(), 2 * half, l.Plot.height()),
               gather_style::kHighlightBand);
    return;
  }
  (void)plan;
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(QPen(gather_style::kHighlight, 2));
  for (double edge : {x - half - 1, x + half + 1})
    p.drawLine(QPointF(edge, l.Plot.top()), QPointF(edge, l.Plot.bottom()));
}

void DrawMarker(QPainter& p, const GatherLayout& l, const GatherStyle& style,
                std::int64_t traceCount) {
  if (style.Highlight < 0 || style.Highlight >= traceCount)
    return;
  const double x = l.X.ToPixel(double(style.Highlight));
  if (x < l.Plot.left() - 0.5 || x > l.Plot.right() + 0.5)
    return;
  const double y = l.Plot.top() - 1;
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(Qt::NoPen);
  p.setBrush(gather_style::kHighlight);
  p.drawPolygon(QPolygonF({QPointF(x, y), QPointF(x - 5, y - 7), QPointF(x + 5, y - 7)}));
}

void DrawFrameAndAxes(QPainter& p, const GatherLayout& l, const GatherTitles& titles) {
  const QRectF& f = l.Plot;
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(Qt::NoBrush);
  p.drawRect(f);

  const QFont labelFont = chart_look::LabelFont();
  const QFontMetricsF fm(labelFont);
  p.setFont(labelFont);
  for (double v : l.TraceTicks.Values) {
    const double x = l.X.ToPixel(v);
    p.drawLine(QPointF(x, f.top()), QPointF(x, f.top() - kTickLength));
    const QString text =
        QString::fromStdString(FormatTick(v + double(titles.FirstNumber), l.TraceTicks));
    const double w = fm.horizontalAdvance(text);
    p.drawText(
        QRectF(x - w / 2 - 2, f.top() - kTickLength - kGap - fm.height(), w + 4, fm.height()),
        Qt::AlignCenter, text);
  }
  // The values axis: a trace's value under its tick, where the trace has one.
  if (!titles.TraceValues.empty()) {
    for (double v : l.TraceTicks.Values) {
      const double k = std::round(v);
      if (k != v || k < 0 || k >= double(titles.TraceValues.size()))
        continue;
      const double value = titles.TraceValues[std::size_t(k)];
      if (!std::isfinite(value))
        continue;
      const double x = l.X.ToPixel(v);
      p.drawLine(QPointF(x, f.bottom()), QPointF(x, f.bottom() + kTickLength));
      const QString text = QString::number(std::round(value * 10) / 10, 'g', 7);
      const double w = fm.horizontalAdvance(text);
      p.drawText(QRectF(x - w / 2 - 2, f.bottom() + kTickLength + kGap, w + 4, fm.height()),
                 Qt::AlignCenter, text);
    }
    if (!titles.ValueAxis.empty()) {
      const QFontMetricsF vm(chart_look::AxisTitleFont());
      p.setFont(chart_look::AxisTitleFont());
      p.drawText(QRectF(f.left(), f.bottom() + kTickLength + 2 * kGap + fm.height(), f.width(),
                        vm.height()),
                 Qt::AlignCenter, QString::fromStdString(titles.ValueAxis));
      p.setFont(labelFont);
    }
  }
  axis_layout::DrawVerticalTicks(p, l.Area, f, l.Y, l.TimeTicks, fm);

  const QFont axisFont = chart_look::AxisTitleFont();
  const QFontMetricsF am(axisFont);
  p.setFont(axisFont);
  const QFontMetricsF tm(chart_look::TitleFont());
  double top = l.Area.top() + kMargin;
  if (!titles.Heading.empty())
    top += double(titles.Heading.size()) * tm.lineSpacing() + kGap;
  if (!titles.TraceAxis.empty())
    p.drawText(QRectF(f.left(), top, f.width(), am.height()), Qt::AlignCenter,
               QString::fromStdString(titles.TraceAxis));
  if (!titles.TimeAxis.empty()) {
    p.save();
    p.translate(l.Area.left() + kMargin + am.ascent(), f.center().y());
    p.rotate(-90);
    const QString text = QString::fromStdString(titles.TimeAxis);
    const double w = am.horizontalAdvance(text);
    p.drawText(QPointF(-w / 2, 0), text);
    p.restore();
  }

  if (!titles.Heading.empty()) {
    p.setFont(chart_look::TitleFont());
    p.setPen(chart_look::kTitle);
    double y = l.Area.top() + kMargin;
    for (const std::string& line : titles.Heading) {
      p.drawText(QRectF(l.Area.left(), y, l.Area.width(), tm.lineSpacing()), Qt::AlignCenter,
                 QString::fromStdString(line));
      y += tm.lineSpacing();
    }
  }
}

} // namespace

void WiggleLine(const GatherLayout& l, double axis, double pixelsPerUnit, double clipPixels,
                const GatherTrace& trace, double dt, std::vector<QPointF>& out) {
  out.clear();
  const SampleWindow w = VisibleSamples(l, trace, dt);
  if (w.Last < w.First)
    return;
  auto offset = [&](float v) {
    return axis + std::clamp(Finite(v) * pixelsPerUnit, -clipPixels, clipPixels);
  };
  auto row = [&](std::int64_t i) { return l.Y.ToPixel(trace.FirstTime + double(i) * dt); };
  const double rowsPerSample = std::fabs(dt / l.Y.DataPerPixel());
  if (rowsPerSample >= 1.0) {
    out.reserve(std::size_t(w.Last - w.First + 1));
    for (std::int64_t i = w.First; i <= w.Last; ++i)
      out.emplace_back(offset(trace.Samples[std::size_t(i)]), row(i));
    return;
  }
  // Several samples a row: the row's extremes, in the order they come.
  out.reserve(std::size_t(2.0 * double(w.Last - w.First + 1) * rowsPerSample) + 4);
  double current = std::floor(row(w.First));
  double lo = std::numeric_limits<double>::infinity(), hi = -lo;
  std::int64_t loAt = 0, hiAt = 0;
  auto flush = [&] {
    const double y = current + 0.5;
    if (lo == hi) {
      out.emplace_back(lo, y);
    } else if (loAt < hiAt) {
      out.emplace_back(lo, y);
      out.emplace_back(hi, y);
    } else {
      out.emplace_back(hi, y);
      out.emplace_back(lo, y);
    }
  };
  for (std::int64_t i = w.First; i <= w.Last; ++i) {
    const double r = std::floor(row(i));
    const double x = offset(trace.Samples[std::size_t(i)]);
    if (r != current) {
      flush();
      current = r;
      lo = std::numeric_limits<double>::infinity();
      hi = -lo;
    }
    if (x < lo) {
      lo = x;
      loAt = i;
    }
    if (x > hi) {
      hi = x;
      hiAt = i;
    }
  }
  flush();
}

float CommonPeak(std::span<const GatherTrace> traces) {
  float peak = 0;
  for (const GatherTrace& t : traces)
    if (!t.Dead && std::isfinite(t.Peak))
      peak = std::max(peak, t.Peak);
  return peak;
}

double TracePixelsPerUnit(const GatherStyle& style, const GatherPlan& plan,
                          const GatherTrace& trace, float commonPeak) {
  // A dead trace is drawn flat at any scaling: its faint samples, scaled to its own peak,
  // would look like the loudest trace of the gather.
  if (trace.Dead)
    return 0;
  const float peak = style.Scaling == GatherScaling::EachTrace ? trace.Peak : commonPeak;
  if (!(peak > 0) || !std::isfinite(peak))
    return 0;
  return style.Gain * plan.Spacing / double(peak);
}

double MarkRadius(double spacing) {
  return std::clamp(0.3 * spacing, 2.0, 6.0);
}

namespace {

// A bright disc in a dark rim shows on white, black, grey, red and blue alike; a weak pick
// is the same rim around a hole.
void DrawMarks(QPainter& p, const GatherLayout& l, const GatherPlan& plan,
               std::span<const GatherMark> marks) {
  if (marks.empty())
    return;
  // The spacing of the traces drawn: where traces share a column, marks ride on the drawn ones.
  const double r = MarkRadius(plan.Spacing);
  const QRectF room = l.Plot.adjusted(-r - 2, -r - 2, r + 2, r + 2);
  p.setRenderHint(QPainter::Antialiasing, true);
  // A thinner rim where marks crowd, so the yellow still shows.
  const QPen rim(gather_style::kMarkRim, r < 3 ? 0.8 : 1.5);
  const QPen ring(gather_style::kMark, 2.0);
  for (const GatherMark& m : marks) {
    // Where traces share a column only the drawn ones carry their marks, so the cost stays
    // with the columns.
    if (m.Trace < 0 || m.Trace >= plan.TraceCount || !std::isfinite(m.Time) ||
        m.Trace % std::max<std::int64_t>(plan.Stride, 1) != 0)
      continue;
    const QPointF at(l.X.ToPixel(double(m.Trace)), l.Y.ToPixel(m.Time));
    if (!room.contains(at))
      continue;
    if (m.Weak) {
      p.setBrush(Qt::NoBrush);
      p.setPen(QPen(gather_style::kMarkRim, 4.0));
      p.drawEllipse(at, r, r);
      p.setPen(ring);
      p.drawEllipse(at, r, r);
    } else {
      p.setPen(rim);
      p.setBrush(gather_style::kMark);
      p.drawEllipse(at, r + 0.5, r + 0.5);
    }
  }
}

} // namespace

void RenderGather(QPainter& p, const GatherLayout& l, const GatherPlan& plan,
                  const GatherTitles& titles, const GatherStyle& style, double dt,
                  std::span<const GatherTrace> traces, std::span<const GatherMark> marks) {
  p.save();
  p.fillRect(l.Area, chart_look::kPanel);
  p.fillRect(l.Plot, gather_style::kPlotBackground);
  const std::int64_t traceCount = plan.TraceCount;

  p.save();
  p.setClipRect(l.Plot);
  if (style.Look == GatherLook::Wiggle) {
    DrawHighlightBand(p, l, plan, style, traceCount);
    DrawWiggles(p, l, plan, style, dt, traces);
  } else {
    DrawImage(p, l, plan, style, dt, traces, traceCount);
    DrawHighlightBand(p, l, plan, style, traceCount);
  }
  p.restore();

  DrawFrameAndAxes(p, l, titles);
  // Over the frame, so that a pick at the first or last time of the view shows whole.
  p.save();
  const double room = MarkRadius(plan.Spacing) + 2;
  p.setClipRect(l.Plot.adjusted(0, -room, 0, room));
  DrawMarks(p, l, plan, marks);
  p.restore();
  DrawMarker(p, l, style, traceCount);
  p.restore();
}
