// The renderer on a QImage: the line is where the data says, in 2D, zoomed and decimated,
// and the 3D and gradient switches change the picture.
#include "platform/chart/chart_export.h"
#include "platform/chart/chart_renderer.h"
#include "platform/chart/testing/stroked_points.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

const QSize kSize(480, 320);

bool IsRed(QRgb c) {
  return qRed(c) > 180 && qRed(c) - qGreen(c) > 80 && qRed(c) - qBlue(c) > 80;
}

double Wave(double x) {
  return std::sin(x) * 3.0 + 1.0;
}

struct RenderFixture : ::testing::Test {
  TChart chart{nullptr};
  TLineSeries* series = chart.AddSeries(std::make_unique<TLineSeries>());
  void SetUp() override {
    chart.Title.Text.Add("Graph a trace");
    chart.BottomAxis.Title.SetCaption("Time (sec)");
    chart.LeftAxis.Title.SetCaption("Amplitudes");
    for (int i = 0; i <= 400; ++i)
      series->AddXY(i * 0.025, Wave(i * 0.025));
  }
  QImage Image() const { return RenderChartImage(chart, kSize); }
  ChartLayout Layout() const { return LayoutChart(chart, chart.Ranges(), QRectF(QPoint(), kSize)); }

  // The red pixel nearest to where the data say the line crosses column x (-1 if none).
  static int RedRowNear(const QImage& img, int column, int row) {
    for (int d = 0; d <= 3; ++d)
      for (int r : {row - d, row + d})
        if (r >= 0 && r < img.height() && IsRed(img.pixel(column, r)))
          return r;
    return -1;
  }

  void ExpectLineAtData(const QImage& img, const ChartLayout& l, double x) {
    const int column = int(std::lround(l.X.ToPixel(x)));
    const int row = int(std::lround(l.Y.ToPixel(Wave(x))));
    EXPECT_NE(RedRowNear(img, column, row), -1)
        << "x " << x << " column " << column << " row " << row;
    // And nowhere far from it in that column.
    for (int r = int(l.Plot.top()) + 1; r < int(l.Plot.bottom()); ++r) {
      if (std::abs(r - row) > 6) {
        EXPECT_FALSE(IsRed(img.pixel(column, r))) << "x " << x << " stray red at row " << r;
      }
    }
  }
};

using Render = RenderFixture;

TEST_F(Render, LineIsWhereTheDataSay) {
  const QImage img = Image();
  const ChartLayout l = Layout();
  ASSERT_GT(l.Plot.width(), 300);
  for (double x : {0.5, 1.6, 3.3, 4.2, 7.9, 9.5})
    ExpectLineAtData(img, l, x);
  // Outside the plot there is no red.
  for (int r = 0; r < kSize.height(); ++r)
    EXPECT_FALSE(IsRed(img.pixel(int(l.Plot.left()) - 10, r)));
}

TEST_F(Render, ZoomedLineIsWhereTheDataSayAndIsCutAtThePlotEdge) {
  chart.ZoomTo({{3.0, 5.0}, {-1.0, 2.0}});
  const QImage img = Image();
  const ChartLayout l = Layout();
  for (double x : {3.2, 4.1, 4.9}) {
    if (Wave(x) > -1.0 && Wave(x) < 2.0)
      ExpectLineAtData(img, l, x);
  }
  // Above and below the zoomed y window the line must not spill over the axes' labels.
  for (int c = int(l.Plot.left()) + 1; c < int(l.Plot.right()); ++c) {
    EXPECT_FALSE(IsRed(img.pixel(c, int(l.Plot.top()) - 3)));
    EXPECT_FALSE(IsRed(img.pixel(c, int(l.Plot.bottom()) + 3)));
  }
  // A zoom a million times deeper still draws the local slope, not a clamped one.
  chart.ZoomTo({{4.0, 4.0 + 1e-6}, {Wave(4.0) - 3e-6, Wave(4.0) + 3e-6}});
  ExpectLineAtData(Image(), Layout(), 4.0 + 0.5e-6);
}

// Dense enough to be filled by columns (32767) or to be decimated and stroked (1200 on about
// 420 columns); either way the picture is the full line's.
class LongSeries : public RenderFixture, public ::testing::WithParamInterface<int> {};

TEST_P(LongSeries, IsDrawnWithTheEnvelopeOfEveryPoint) {
  series->Clear();
  std::mt19937 rng(11);
  std::normal_distribution<double> noise(0, 0.4);
  const int n = GetParam();
  for (int i = 0; i < n; ++i)
    series->AddXY(i * 16.0 / n, Wave(i * 9.6 / n) + noise(rng));
  chart.Gradient.SetVisible(false);

  QImage fast(kSize, QImage::Format_ARGB32_Premultiplied);
  fast.fill(Qt::white);
  {
    QPainter p(&fast);
    RenderChart(chart, p, QRectF(QPoint(), kSize), chart.Ranges(), RenderOptions{false});
  }
  const ChartLayout l = Layout();
  const int left = int(l.Plot.left()), right = int(l.Plot.right());
  std::vector<double> envTop(std::size_t(kSize.width()), 1e9), envBottom(envTop.size(), -1e9);
  if (n > 4 * l.Plot.width()) {
    // Filled by columns. Reference: the rows every segment of the full line crosses in each
    // pixel column, worked out segment by segment.
    for (int i = 0; i + 1 < series->Count(); ++i) {
      const double ax = l.X.ToPixel(series->XValues()[std::size_t(i)]);
      const double ay = l.Y.ToPixel(series->YValues()[std::size_t(i)]);
      const double bx = l.X.ToPixel(series->XValues()[std::size_t(i + 1)]);
      const double by = l.Y.ToPixel(series->YValues()[std::size_t(i + 1)]);
      for (int c = int(std::floor(ax)); c <= int(std::floor(bx)); ++c) {
        for (double x : {std::max(ax, double(c)), std::min(bx, c + 1.0)}) {
          const double y = bx > ax ? ay + (by - ay) * (x - ax) / (bx - ax) : ay;
          envTop[std::size_t(c)] = std::min(envTop[std::size_t(c)], y);
          envBottom[std::size_t(c)] = std::max(envBottom[std::size_t(c)], y);
        }
      }
    }
  } else {
    // Decimated and stroked. Reference: every point stroked by the same painter.
    QImage full(kSize, QImage::Format_ARGB32_Premultiplied);
    full.fill(Qt::white);
    {
      QPainter p(&full);
      p.setClipRect(l.Plot);
      p.setPen(QPen(Qt::red, 1));
      QPolygonF line;
      for (int i = 0; i < series->Count(); ++i)
        line << QPointF(l.X.ToPixel(series->XValues()[std::size_t(i)]),
                        l.Y.ToPixel(series->YValues()[std::size_t(i)]));
      p.drawPolyline(line);
    }
    for (int c = left; c < right; ++c)
      for (int r = int(l.Plot.top()); r <= int(l.Plot.bottom()); ++r)
        if (IsRed(full.pixel(c, r))) {
          envTop[std::size_t(c)] = std::min(envTop[std::size_t(c)], double(r));
          envBottom[std::size_t(c)] = std::max(envBottom[std::size_t(c)], double(r));
        }
  }
  int checked = 0;
  for (int c = left + 1; c < right - 1; ++c) {
    int lo = 1 << 20, hi = -1;
    for (int r = int(l.Plot.top()); r <= int(l.Plot.bottom()); ++r)
      if (IsRed(fast.pixel(c, r))) {
        lo = std::min(lo, r);
        hi = std::max(hi, r);
      }
    ASSERT_GE(hi, 0) << "column " << c;
    EXPECT_NEAR(lo, std::floor(envTop[std::size_t(c)]), 1) << "column " << c;
    EXPECT_NEAR(hi, std::floor(envBottom[std::size_t(c)]), 1) << "column " << c;
    ++checked;
  }
  EXPECT_GT(checked, 300);
}
INSTANTIATE_TEST_SUITE_P(Render, LongSeries, ::testing::Values(32767, 1200));

TEST_F(Render, StrokedPointsAreTheDecimatedVisibleLine) {
  series->Clear();
  for (int i = 0; i < 32767; ++i)
    series->AddXY(i, (i * 7919) % 1000);
  const ChartLayout l = Layout();
  const auto points = StrokedPoints(chart, QRectF(QPoint(), kSize));
  EXPECT_LE(points.size(), std::size_t(4 * (l.Plot.width() + 1)));
  EXPECT_GT(points.size(), std::size_t(l.Plot.width()));
  for (const auto& p : points)
    EXPECT_TRUE(l.Plot.adjusted(-1e-9, -1e-9, 1e-9, 1e-9).contains(p)) << p.x() << ", " << p.y();
  EXPECT_TRUE(StrokedPoints(chart, QRectF(QPoint(), kSize), 1).empty());
}

TEST_F(Render, ThreeDAndGradientSwitchesChangeThePicture) {
  const QImage flat = Image();
  const ChartLayout l2 = Layout();

  chart.SetView3D(true);
  const QImage deep = Image();
  const ChartLayout l3 = Layout();
  EXPECT_NE(flat, deep);
  EXPECT_GT(l3.Depth.x(), 0);
  EXPECT_LT(l3.Depth.y(), 0);
  EXPECT_LT(l3.Plot.width(), l2.Plot.width()); // room for the depth
  // The ribbon reaches back: red behind the front line, at the back plane.
  const double x = 7.9;
  const int column = int(std::lround(l3.X.ToPixel(x) + l3.Depth.x()));
  const int row = int(std::lround(l3.Y.ToPixel(Wave(x)) + l3.Depth.y()));
  EXPECT_NE(RedRowNear(deep, column, row), -1);
  chart.SetView3D(false);
  EXPECT_EQ(Image(), flat);

  // The background near the bottom corner is the gradient's end colour, or the flat face.
  const QPoint corner(3, kSize.height() - 3);
  const QRgb withGradient = flat.pixel(corner);
  chart.Gradient.SetVisible(false);
  const QImage plain = Image();
  EXPECT_NE(plain.pixel(corner), withGradient);
  EXPECT_EQ(plain.pixel(corner), plain.pixel(3, 3)); // flat: same colour top and bottom
  EXPECT_NE(flat.pixel(corner), flat.pixel(3, 3));   // gradient: not
}

TEST_F(Render, EmptyAndNonFiniteSeriesDrawWithoutALine) {
  series->Clear();
  const QImage empty = Image();
  for (double y : {std::nan(""), HUGE_VAL, 1.0})
    series->AddXY(1.0, y);
  series->AddXY(2.0, std::nan(""));
  const QImage one = Image(); // one finite point: nothing to join
  for (const QImage* img : {&empty, &one}) {
    int red = 0;
    for (int r = 0; r < img->height(); ++r)
      for (int c = 0; c < img->width(); ++c)
        red += IsRed(img->pixel(c, r));
    EXPECT_EQ(red, 0);
  }
}

// A notice fades the line in 2D and 3D (drawn where it was, only paler) and writes its line in
// the plot's top band; taken back, the picture is as before.
TEST_F(Render, NoticeFadesTheLineAndWritesItsLineInThePlot) {
  for (bool deep : {false, true}) {
    SCOPED_TRACE(deep ? "3D" : "2D");
    chart.SetView3D(deep);
    const QImage plain = Image();
    const ChartLayout l = Layout();
    chart.SetNotice("showing trace 23: trace 24 was not loaded (Reached end-of-file)");
    const QImage marked = Image();
    EXPECT_EQ(Layout().Plot, l.Plot) << "the notice takes no room from the plot";

    int red = 0, pale = 0;
    for (int r = 0; r < plain.height(); ++r)
      for (int c = 0; c < plain.width(); ++c)
        if (IsRed(plain.pixel(c, r))) {
          ++red;
          const QRgb now = marked.pixel(c, r);
          pale += !IsRed(now) && qRed(now) > qGreen(now) && qRed(now) > qBlue(now);
        }
    EXPECT_GT(red, 100);
    EXPECT_GT(pale, red * 8 / 10) << "faded red where the red line was";

    // Dark red text in the band just inside the plot's top.
    const QRectF band = l.Plot.translated(l.Depth);
    int ink = 0;
    for (int r = int(band.top()); r < int(band.top()) + 20; ++r)
      for (int c = int(band.left()); c < int(band.right()); ++c) {
        const QRgb p = marked.pixel(c, r);
        ink += qRed(p) > 60 && qRed(p) < 200 && qGreen(p) < 60 && qBlue(p) < 60;
      }
    EXPECT_GT(ink, 50);

    chart.SetNotice("");
    EXPECT_EQ(Image(), plain);
  }
}

} // namespace

namespace {

// A depth section: the left axis inverted, an image under the line and a colour bar.
TEST_F(Render, InvertedAxisImageAndColorBarDrawWhereTheyBelong) {
  chart.LeftAxis.SetInverted(true);
  ChartLayout l = Layout();
  EXPECT_LT(l.Y.ToPixel(series->Extent().MinY), l.Y.ToPixel(series->Extent().MaxY))
      << "the smallest value at the top";
  ExpectLineAtData(Image(), l, 2.0);

  // Two rows: blue at the top of the data (Y0), green below.
  ChartImage image;
  image.Columns = 2;
  image.Rows = 2;
  image.Pixels = {0x00FF0000, 0x00FF0000, 0x0000FF00, 0x0000FF00};
  image.X0 = 0, image.X1 = 10, image.Y0 = -2, image.Y1 = 4;
  chart.SetImage(image);
  const QImage drawn = Image();
  l = Layout();
  const int x = int(std::lround(l.X.ToPixel(8.0)));
  EXPECT_EQ(drawn.pixel(x, int(std::lround(l.Y.ToPixel(-1.0)))), qRgb(0, 0, 255));
  EXPECT_EQ(drawn.pixel(x, int(std::lround(l.Y.ToPixel(3.0)))), qRgb(0, 255, 0));
  EXPECT_THROW(chart.SetImage({3, 1, {0}, 0, 1, 0, 1}), std::invalid_argument);

  // The colour bar takes room from the plot and shows its palette top to bottom.
  const double plotRight = l.Plot.right();
  ChartColorBar bar;
  bar.Visible = true;
  bar.Title = "m/s";
  bar.Min = 500;
  bar.Max = 2000;
  bar.Palette = {0x000000FF, 0x00FF0000}; // red (slow), then blue (fast)
  chart.SetColorBar(bar);
  l = Layout();
  EXPECT_LT(l.Plot.right(), plotRight - 20);
  const QImage withBar = Image();
  const int stripe = int(std::lround(l.Plot.right())) + 20;
  EXPECT_EQ(withBar.pixel(stripe, int(l.Plot.bottom()) - 4), qRgb(255, 0, 0));
  EXPECT_EQ(withBar.pixel(stripe, int(l.Plot.top() + l.Plot.height() * 0.6) - 40), qRgb(0, 0, 255));
}

TEST_F(Render, ADashedLineLeavesGapsAlongIt) {
  series->SetXY({0, 5, 10}, {1, 1, 1}); // level, so each column crosses it once
  chart.LeftAxis.Title.SetCaption("");
  const auto redColumns = [this] {
    const QImage img = Image();
    const ChartLayout l = Layout();
    int red = 0;
    for (int c = int(l.Plot.left()) + 2; c < int(l.Plot.right()) - 2; ++c)
      for (int r = int(l.Plot.top()) + 1; r < int(l.Plot.bottom()); ++r)
        if (IsRed(img.pixel(c, r))) {
          ++red;
          break;
        }
    return std::pair(red, int(l.Plot.width()) - 4);
  };
  const auto [solid, width] = redColumns();
  EXPECT_GE(solid, width - 2);
  series->SetDashed(true);
  const auto [dashed, same] = redColumns();
  EXPECT_LE(dashed, solid - 20) << "gaps all along the line";
  EXPECT_GT(dashed, solid / 2);
}

} // namespace
