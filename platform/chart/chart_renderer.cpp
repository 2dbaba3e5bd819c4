#include "platform/chart/chart_renderer.h"

#include "platform/chart/axis_layout.h"
#include "platform/chart/chart_look.h"
#include "platform/chart/polyline.h"
#include "platform/chart/visible_runs.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

using chart_look::AxisTitleFont;
using chart_look::kGap;
using chart_look::kMargin;
using chart_look::kTickLength;
using chart_look::LabelFont;
using chart_look::TitleFont;

// Room kept free beside an elided heading for rounding of text widths.
constexpr double kHeadingSlack = 2;
const QColor kGradientTop(255, 255, 255);
const QColor kGradientBottom(196, 206, 222);
const QColor kGridColor(160, 160, 160);
const QColor kWallColor(226, 226, 226, 200);
// Points that are not what the heading names show through, but plainly second.
constexpr double kFadedOpacity = 0.3;
const QColor kNoticeColor(128, 0, 0);
const QColor kNoticeBackground(255, 255, 255, 220);

QColor ToQColor(TColor c) {
  return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

QString Q(const std::string& s) {
  return QString::fromStdString(s);
}

} // namespace

namespace {

constexpr double kColorBarStripe = 16;

TickSet ColorBarTicks(const ChartColorBar& bar) {
  return MakeTicks(AxisRange{std::min(bar.Min, bar.Max), std::max(bar.Min, bar.Max)}, 6);
}

// The bar, its tick labels and its title, with the gap before it.
double ColorBarWidth(const TChart& chart, const QFontMetricsF& label) {
  const ChartColorBar& bar = chart.ColorBar();
  const TickSet ticks = ColorBarTicks(bar);
  double widest = label.horizontalAdvance(Q(bar.Title));
  for (const double v : ticks.Values)
    widest = std::max(widest, label.horizontalAdvance(Q(FormatTick(v, ticks))) + kColorBarStripe +
                                  kTickLength + 4);
  return widest + 2 * kGap + 8;
}

} // namespace

QRectF HeadingBand(const QRectF& area) {
  return area.adjusted(kMargin, 0, -kMargin, 0);
}

ChartLayout LayoutChart(const TChart& chart, const ChartRanges& ranges, const QRectF& area) {
  ChartLayout l;
  l.Area = area;
  const QFontMetricsF title(TitleFont()), label(LabelFont()), axisTitle(AxisTitleFont());

  double depth = 0;
  if (chart.View3D())
    depth = std::clamp(std::round(std::min(area.width(), area.height()) * 0.08), 6.0, 30.0);
  l.Depth = QPointF(depth, -depth);

  double top = area.top() + kMargin;
  const int lines = chart.Title.Text.Count();
  if (lines > 0)
    top += lines * title.lineSpacing() + kGap;
  top += depth + label.height() / 2;

  double bottom = area.bottom() - kMargin - label.height() - kTickLength - kGap;
  if (!chart.BottomAxis.Title.Caption().empty())
    bottom -= axisTitle.height() + kGap;
  bottom = std::max(bottom, top + 1);

  l.YTicks = axis_layout::VerticalTicks(ranges.Y, top, bottom, label);
  const double left = axis_layout::PlotLeft(
      area.left(), l.YTicks, !chart.LeftAxis.Title.Caption().empty(), label, axisTitle);

  double right = area.right() - kMargin - depth;
  if (chart.ColorBar().Visible)
    right -= ColorBarWidth(chart, label);
  if (chart.Legend.Visible()) {
    double legend = 0;
    for (int i = 0; i < chart.SeriesCount(); ++i)
      if (chart.GetSeries(i)->ShowInLegend())
        legend = std::max(legend, label.horizontalAdvance(Q(chart.GetSeries(i)->Title())));
    right -= legend + 40;
  }
  l.XTicks = axis_layout::FitHorizontalTicks(MakeTicks, ranges.X, left, right, 60, label);

  l.Plot = QRectF(QPointF(left, top), QPointF(right, bottom));
  l.X = chart.BottomAxis.Inverted() ? ScaleMap(ranges.X, right, left)
                                    : ScaleMap(ranges.X, left, right);
  l.Y =
      chart.LeftAxis.Inverted() ? ScaleMap(ranges.Y, top, bottom) : ScaleMap(ranges.Y, bottom, top);
  return l;
}

namespace {

// Raised: light on the top and left, shadow on the bottom and right; lowered the other way.
void DrawBevel(QPainter& p, const QRectF& r, TBevelCut cut) {
  if (cut == bvNone)
    return;
  QColor light(Qt::white), shadow(128, 128, 128);
  if (cut == bvLowered)
    std::swap(light, shadow);
  p.setPen(QPen(light, 1));
  p.drawLine(r.bottomLeft(), r.topLeft());
  p.drawLine(r.topLeft(), r.topRight());
  p.setPen(QPen(shadow, 1));
  p.drawLine(r.topRight(), r.bottomRight());
  p.drawLine(r.bottomRight(), r.bottomLeft());
}

void DrawBackground(const TChart& chart, QPainter& p, const QRectF& area) {
  if (chart.Gradient.Visible()) {
    QLinearGradient g(area.topLeft(), area.bottomLeft());
    g.setColorAt(0, kGradientTop);
    g.setColorAt(1, kGradientBottom);
    p.fillRect(area, g);
  } else {
    p.fillRect(area, chart_look::kPanel);
  }
  DrawBevel(p, area.adjusted(0.5, 0.5, -0.5, -0.5), chart.BevelOuter());
  const double inset = chart.BevelOuter() == bvNone ? 0.5 : 1.5;
  DrawBevel(p, area.adjusted(inset, inset, -inset, -inset), chart.BevelInner());
}

void DrawTitle(const TChart& chart, QPainter& p, const ChartLayout& l) {
  const QFontMetricsF fm(TitleFont());
  // Measured on the device drawn on too: a printer's unhinted text is not as wide as the
  // screen's.
  const QFontMetricsF device(TitleFont(), p.device());
  p.setFont(TitleFont());
  p.setPen(chart_look::kTitle);
  const QRectF band = HeadingBand(l.Area);
  const double room = band.width() - kHeadingSlack;
  double y = l.Area.top() + kMargin;
  for (const auto& line : chart.Title.Text.Lines()) {
    // Headings end in what tells charts apart (file name, trace number): a line too long
    // loses its start instead.
    QString text = Q(line);
    if (std::max(fm.horizontalAdvance(text), device.horizontalAdvance(text)) > room)
      text = device.elidedText(text, Qt::ElideLeft, room);
    p.drawText(QRectF(band.left(), y, band.width(), fm.lineSpacing()), Qt::AlignCenter, text);
    y += fm.lineSpacing();
  }
}

void DrawWallsAndGrid(const TChart& chart, QPainter& p, const ChartLayout& l) {
  const QRectF& f = l.Plot;
  const QPointF d = l.Depth;
  const QRectF back = f.translated(d);
  const bool is3D = chart.View3D();

  if (is3D) {
    p.setPen(QPen(QColor(96, 96, 96), 1));
    p.setBrush(kWallColor);
    p.drawPolygon(QPolygonF({f.topLeft(), f.topLeft() + d, f.bottomLeft() + d, f.bottomLeft()}));
    p.drawPolygon(
        QPolygonF({f.bottomLeft(), f.bottomLeft() + d, f.bottomRight() + d, f.bottomRight()}));
  }
  p.setBrush(chart.BackWall.BrushStyle() == TBrushStyle::bsClear ? QBrush(Qt::NoBrush)
                                                                 : QBrush(Qt::white));
  p.setPen(QPen(QColor(96, 96, 96), 1));
  p.drawRect(back);

  QPen grid(kGridColor, 1, Qt::DotLine);
  p.setPen(grid);
  p.setBrush(Qt::NoBrush);
  for (double v : l.XTicks.Values) {
    const double x = l.X.ToPixel(v);
    p.drawLine(QPointF(x + d.x(), back.top()), QPointF(x + d.x(), back.bottom()));
    if (is3D)
      p.drawLine(QPointF(x, f.bottom()), QPointF(x, f.bottom()) + d);
  }
  for (double v : l.YTicks.Values) {
    const double y = l.Y.ToPixel(v);
    p.drawLine(QPointF(back.left(), y + d.y()), QPointF(back.right(), y + d.y()));
    if (is3D)
      p.drawLine(QPointF(f.left(), y), QPointF(f.left(), y) + d);
  }
}

// The raster drawn pixel for pixel into its data rectangle, clipped to the plot.
void DrawImage(const TChart& chart, QPainter& p, const ChartLayout& l) {
  const ChartImage& image = chart.Image();
  if (image.Columns <= 0 || image.Rows <= 0)
    return;
  QImage raster(image.Columns, image.Rows, QImage::Format_RGB32);
  for (int r = 0; r < image.Rows; ++r)
    for (int c = 0; c < image.Columns; ++c)
      raster.setPixelColor(
          c, r,
          ToQColor(image.Pixels[std::size_t(r) * std::size_t(image.Columns) + std::size_t(c)]));
  const double x0 = l.X.ToPixel(image.X0), x1 = l.X.ToPixel(image.X1);
  const double y0 = l.Y.ToPixel(image.Y0), y1 = l.Y.ToPixel(image.Y1);
  // Row 0 lies at Y0 whichever way the axis runs.
  if (y1 < y0)
    raster = raster.mirrored(false, true);
  if (x1 < x0)
    raster = raster.mirrored(true, false);
  p.save();
  p.setClipRect(l.Plot);
  p.drawImage(QRectF(QPointF(std::min(x0, x1), std::min(y0, y1)),
                     QPointF(std::max(x0, x1), std::max(y0, y1))),
              raster);
  p.restore();
}

void DrawColorBar(const TChart& chart, QPainter& p, const ChartLayout& l) {
  const ChartColorBar& bar = chart.ColorBar();
  if (!bar.Visible || bar.Palette.empty())
    return;
  const QFontMetricsF fm(LabelFont());
  const double left = l.Plot.right() + l.Depth.x() + 2 * kGap + 4;
  const double top = l.Plot.top() + fm.lineSpacing() + kGap;
  const double bottom = l.Plot.bottom();
  if (!(bottom > top))
    return;
  const QRectF stripe(left, top, kColorBarStripe, bottom - top);
  const std::size_t n = bar.Palette.size();
  for (std::size_t i = 0; i < n; ++i) {
    const double y1 = bottom - (bottom - top) * double(i) / double(n);
    const double y0 = bottom - (bottom - top) * double(i + 1) / double(n);
    p.fillRect(QRectF(left, y0, kColorBarStripe, y1 - y0 + 0.5), ToQColor(bar.Palette[i]));
  }
  p.setPen(QPen(QColor(96, 96, 96), 1));
  p.setBrush(Qt::NoBrush);
  p.drawRect(stripe);
  p.setFont(LabelFont());
  p.setPen(Qt::black);
  p.drawText(QRectF(left - kGap, l.Plot.top(), l.Area.right() - left, fm.lineSpacing()),
             Qt::AlignLeft | Qt::AlignVCenter, Q(bar.Title));
  const TickSet ticks = ColorBarTicks(bar);
  const ScaleMap map(AxisRange{bar.Min, bar.Max}, bottom, top);
  for (const double v : ticks.Values) {
    const double y = map.ToPixel(v);
    p.drawLine(QPointF(stripe.right(), y), QPointF(stripe.right() + kTickLength, y));
    p.drawText(QRectF(stripe.right() + kTickLength + 2, y - fm.lineSpacing() / 2,
                      l.Area.right() - stripe.right(), fm.lineSpacing()),
               Qt::AlignLeft | Qt::AlignVCenter, Q(FormatTick(v, ticks)));
  }
}

void DrawAxes(const TChart& chart, QPainter& p, const ChartLayout& l) {
  const QRectF& f = l.Plot;
  const QFontMetricsF fm(LabelFont());
  p.setPen(QPen(Qt::black, 1));
  p.drawLine(f.bottomLeft(), f.topLeft());
  p.drawLine(f.bottomLeft(), f.bottomRight());

  p.setFont(LabelFont());
  axis_layout::DrawVerticalTicks(p, l.Area, f, l.Y, l.YTicks, fm);
  for (double v : l.XTicks.Values) {
    const double x = l.X.ToPixel(v);
    p.drawLine(QPointF(x, f.bottom()), QPointF(x, f.bottom() + kTickLength));
    const QString text = Q(FormatTick(v, l.XTicks));
    const double w = fm.horizontalAdvance(text);
    p.drawText(QRectF(x - w / 2 - 1, f.bottom() + kTickLength + 1, w + 2, fm.height()),
               Qt::AlignCenter, text);
  }

  const QFontMetricsF tm(AxisTitleFont());
  p.setFont(AxisTitleFont());
  if (const auto& t = chart.BottomAxis.Title.Caption(); !t.empty()) {
    const double y = f.bottom() + kTickLength + 1 + fm.height() + kGap;
    p.drawText(QRectF(f.left(), y, f.width(), tm.height()), Qt::AlignCenter, Q(t));
  }
  if (const auto& t = chart.LeftAxis.Title.Caption(); !t.empty()) {
    p.save();
    p.translate(l.Area.left() + kMargin, f.center().y());
    p.rotate(-90);
    p.drawText(QRectF(-f.height() / 2, 0, f.height(), tm.height()), Qt::AlignCenter, Q(t));
    p.restore();
  }
}

void DrawLine(const TChartSeries& s, QPainter& p, const ChartLayout& l, bool is3D) {
  const QColor color = ToQColor(s.SeriesColor());
  const QPointF d = l.Depth;
  if (!is3D) {
    const auto* series = dynamic_cast<const TLineSeries*>(&s);
    p.setPen(series != nullptr && series->Dashed() ? QPen(color, 2, Qt::DashLine) : QPen(color, 1));
    QPolygonF line;
    ForEachVisibleRun(
        s, l, true,
        [&](std::span<const PixelPoint> piece) {
          line.resize(qsizetype(piece.size()));
          for (std::size_t i = 0; i < piece.size(); ++i)
            line[qsizetype(i)] = QPointF(piece[i].x, piece[i].y);
          p.drawPolyline(line);
        },
        [&](std::span<const ColumnSpan> columns) {
          // Whole-pixel rectangles: antialiasing adds nothing but cost, and one solid fill
          // each is the painter's cheapest path.
          const bool aa = p.testRenderHint(QPainter::Antialiasing);
          p.setRenderHint(QPainter::Antialiasing, false);
          for (const auto& c : columns) {
            const double top = std::floor(c.top);
            p.fillRect(QRectF(c.column, top, 1.0, std::floor(c.bottom) - top + 1.0), color);
          }
          p.setRenderHint(QPainter::Antialiasing, aa);
        });
    return;
  }
  // The ribbon: every segment swept from the front plane to the back plane. Faces that
  // climb to the right are turned from the light and drawn darker, which gives the depth.
  // Each face is its own convex polygon: one path of thousands of faces would make the
  // rasteriser sort all their edges together, hundreds of times slower.
  using Face = std::array<QPointF, 4>;
  std::vector<Face> lit, shaded;
  std::vector<QPolygonF> fronts;
  ForEachVisibleRun(
      s, l, false,
      [&](std::span<const PixelPoint> piece) {
        QPolygonF front;
        front.reserve(qsizetype(piece.size()));
        for (const auto& pt : piece)
          front << QPointF(pt.x, pt.y);
        for (qsizetype i = 0; i + 1 < front.size(); ++i)
          (front[i + 1].y() < front[i].y() ? shaded : lit)
              .push_back({front[i], front[i + 1], front[i + 1] + d, front[i] + d});
        fronts.push_back(std::move(front));
      },
      [](std::span<const ColumnSpan>) {});
  // Faces share their edges; antialiased, each shared edge would show as a faint seam.
  const bool aa = p.testRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(Qt::NoPen);
  p.setBrush(color);
  for (const Face& f : lit)
    p.drawConvexPolygon(f.data(), 4);
  p.setBrush(color.darker(130));
  for (const Face& f : shaded)
    p.drawConvexPolygon(f.data(), 4);
  p.setRenderHint(QPainter::Antialiasing, aa);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(color.darker(160), 1));
  for (const auto& front : fronts) {
    p.drawPolyline(front);
    p.drawPolyline(front.translated(d));
  }
}

// Points in their own colours: each segment in the colour of the point it leads to.
void DrawColouredLine(const TChartSeries& s, QPainter& p, const ChartLayout& l) {
  const PixelRect clip{l.Plot.left(), l.Plot.top(), l.Plot.right(), l.Plot.bottom()};
  const auto& xs = s.XValues();
  const auto& ys = s.YValues();
  for (int i = 1; i < s.Count(); ++i) {
    const PixelPoint seg[2] = {
        {l.X.ToPixel(xs[std::size_t(i - 1)]), l.Y.ToPixel(ys[std::size_t(i - 1)])},
        {l.X.ToPixel(xs[std::size_t(i)]), l.Y.ToPixel(ys[std::size_t(i)])}};
    if (!std::isfinite(seg[0].x + seg[0].y + seg[1].x + seg[1].y))
      continue;
    p.setPen(QPen(ToQColor(s.PointColor(i)), 1));
    ClipPolyline(seg, clip, [&](std::span<const PixelPoint> piece) {
      p.drawLine(QPointF(piece[0].x, piece[0].y), QPointF(piece[1].x, piece[1].y));
    });
  }
}

void DrawPointer(QPainter& p, QPointF at, TPointer pointer, const QColor& color) {
  constexpr double h = 3; // half the marker's size
  if (pointer.Filled) {
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(color);
  } else {
    // Hollow: a thicker outline in the point's colour, so it reads as the same series.
    p.setPen(QPen(color, 1.5));
    p.setBrush(Qt::white);
  }
  switch (pointer.Shape) {
  case TPointerShape::psRectangle:
    p.drawRect(QRectF(at.x() - h, at.y() - h, 2 * h, 2 * h));
    return;
  case TPointerShape::psCircle:
    p.drawEllipse(at, h + 0.5, h + 0.5);
    return;
  case TPointerShape::psTriangle: {
    const QPointF corners[3] = {at + QPointF(0, -h - 2), at + QPointF(h + 1.5, h),
                                at + QPointF(-h - 1.5, h)};
    p.drawConvexPolygon(corners, 3);
    return;
  }
  case TPointerShape::psDiamond: {
    const QPointF corners[4] = {at + QPointF(0, -h - 1), at + QPointF(h + 1, 0),
                                at + QPointF(0, h + 1), at + QPointF(-h - 1, 0)};
    p.drawConvexPolygon(corners, 4);
    return;
  }
  }
}

// Markers and marks only make sense for few points; past this they would be a smear.
constexpr int kMaxDecoratedPoints = 500;

void DrawDecorations(const TLineSeries& s, QPainter& p, const ChartLayout& l) {
  if (!s.PointerVisible() && !s.MarksVisible())
    return;
  std::vector<int> shown;
  for (int i = 0; i < s.Count() && int(shown.size()) <= kMaxDecoratedPoints; ++i) {
    const double x = l.X.ToPixel(s.XValues()[std::size_t(i)]);
    const double y = l.Y.ToPixel(s.YValues()[std::size_t(i)]);
    if (std::isfinite(x) && std::isfinite(y) && l.Plot.contains(QPointF(x, y)))
      shown.push_back(i);
  }
  if (int(shown.size()) > kMaxDecoratedPoints)
    return;
  p.setFont(LabelFont());
  for (int i : shown) {
    const QPointF at(l.X.ToPixel(s.XValues()[std::size_t(i)]),
                     l.Y.ToPixel(s.YValues()[std::size_t(i)]));
    if (s.PointerVisible())
      DrawPointer(p, at, s.Pointer(i), ToQColor(s.PointColor(i)));
    if (s.MarksVisible()) {
      const QString text =
          s.Label(i).empty() ? QString::number(s.YValues()[std::size_t(i)]) : Q(s.Label(i));
      p.setPen(Qt::black);
      p.drawText(QRectF(at.x() - 50, at.y() - 8 - 16, 100, 16), Qt::AlignCenter, text);
    }
  }
}

// The notice at the top of the plot, on a light box so that it reads over the points. It
// ends in the cause, so a notice wider than the plot wraps rather than losing its end.
void DrawNotice(const TChart& chart, QPainter& p, const ChartLayout& l) {
  if (chart.Notice().empty())
    return;
  const QRectF band = l.Plot.translated(l.Depth).adjusted(kGap, kGap, -kGap, -kGap);
  const QRectF room = band.adjusted(kGap, 1, -kGap - kHeadingSlack, -1);
  if (room.width() <= 0 || room.height() <= 0)
    return;
  constexpr int kFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
  const QString text = Q(chart.Notice());
  // Measured on the device drawn on, which wraps it; a printer's text is not the screen's.
  const QRectF need = QFontMetricsF(AxisTitleFont(), p.device()).boundingRect(room, kFlags, text);
  const QRectF box =
      QRectF(band.left(), band.top(), need.width() + 2 * kGap + kHeadingSlack, need.height() + 2)
          .intersected(band);
  p.fillRect(box, kNoticeBackground);
  p.setFont(AxisTitleFont());
  p.setPen(kNoticeColor);
  p.save();
  p.setClipRect(box);
  p.drawText(room, kFlags, text);
  p.restore();
}

void DrawLegend(const TChart& chart, QPainter& p, const ChartLayout& l) {
  if (!chart.Legend.Visible() || chart.SeriesCount() == 0)
    return;
  const QFontMetricsF fm(LabelFont());
  double w = 0;
  std::vector<const TChartSeries*> listed;
  for (int i = 0; i < chart.SeriesCount(); ++i)
    if (const TChartSeries* s = chart.GetSeries(i); s->ShowInLegend()) {
      listed.push_back(s);
      w = std::max(w, fm.horizontalAdvance(Q(s->Title())));
    }
  if (listed.empty())
    return;
  const QRectF box(l.Plot.right() + l.Depth.x() + 12, l.Plot.top(), w + 30,
                   double(listed.size()) * fm.lineSpacing() + 6);
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(Qt::white);
  p.drawRect(box);
  p.setFont(LabelFont());
  for (std::size_t i = 0; i < listed.size(); ++i) {
    const TChartSeries* s = listed[i];
    const double y = box.top() + 3 + double(i) * fm.lineSpacing() + fm.lineSpacing() / 2;
    const auto* line = dynamic_cast<const TLineSeries*>(s);
    p.setPen(QPen(ToQColor(s->SeriesColor()), 2,
                  line != nullptr && line->Dashed() ? Qt::DashLine : Qt::SolidLine));
    p.drawLine(QPointF(box.left() + 4, y), QPointF(box.left() + 20, y));
    p.setPen(Qt::black);
    p.drawText(QRectF(box.left() + 24, y - fm.lineSpacing() / 2, w + 4, fm.lineSpacing()),
               Qt::AlignLeft | Qt::AlignVCenter, Q(s->Title()));
  }
}

} // namespace

void RenderChart(const TChart& chart, QPainter& p, const QRectF& area, const ChartRanges& ranges,
                 const RenderOptions& options) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setRenderHint(QPainter::TextAntialiasing, true);
  const ChartLayout l = LayoutChart(chart, ranges, area);
  DrawBackground(chart, p, area);
  DrawTitle(chart, p, l);
  DrawImage(chart, p, l);
  DrawWallsAndGrid(chart, p, l);
  DrawAxes(chart, p, l);
  DrawColorBar(chart, p, l);

  p.setRenderHint(QPainter::Antialiasing, options.Antialiasing);
  if (!chart.Notice().empty())
    p.setOpacity(kFadedOpacity);
  for (int i = 0; i < chart.SeriesCount(); ++i) {
    const TChartSeries& s = *chart.GetSeries(i);
    const auto* line = dynamic_cast<const TLineSeries*>(&s);
    if (line == nullptr || line->LineVisible()) {
      if (s.AllPointsInSeriesColor())
        DrawLine(s, p, l, chart.View3D());
      else
        DrawColouredLine(s, p, l);
    }
    if (line != nullptr)
      DrawDecorations(*line, p, l);
  }
  p.setOpacity(1.0);
  p.setRenderHint(QPainter::Antialiasing, false);
  DrawNotice(chart, p, l);
  DrawLegend(chart, p, l);
  p.restore();
}
