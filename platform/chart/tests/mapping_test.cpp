// The pure pieces under the drawing: ranges, the data-to-pixel map, ticks, decimation
// and clipping.
#include "platform/chart/axis_range.h"
#include "platform/chart/polyline.h"
#include "platform/chart/scale_map.h"
#include "platform/chart/ticks.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <random>

namespace {

TEST(ScaleMap, MapsBothWaysIncludingAnInvertedPixelAxis) {
  const ScaleMap x({-2.0, 6.0}, 100.0, 500.0);
  EXPECT_DOUBLE_EQ(x.ToPixel(-2.0), 100.0);
  EXPECT_DOUBLE_EQ(x.ToPixel(6.0), 500.0);
  EXPECT_DOUBLE_EQ(x.ToPixel(0.0), 200.0);
  EXPECT_DOUBLE_EQ(x.ToData(300.0), 2.0);
  EXPECT_DOUBLE_EQ(x.DataPerPixel(), 0.02);

  // The y axis: Min at the bottom edge, which has the larger pixel value.
  const ScaleMap y({0.0005, 0.0015}, 400.0, 0.0);
  EXPECT_DOUBLE_EQ(y.ToPixel(0.0005), 400.0);
  EXPECT_DOUBLE_EQ(y.ToPixel(0.0015), 0.0);
  EXPECT_NEAR(y.ToData(200.0), 0.001, 1e-15);
  EXPECT_LT(y.DataPerPixel(), 0.0);
  for (double p : {0.0, 37.5, 123.0, 400.0})
    EXPECT_NEAR(y.ToPixel(y.ToData(p)), p, 1e-9);
}

TEST(ScaleMap, DegenerateDataMapsToTheMiddle) {
  const ScaleMap m({3.0, 3.0}, 0.0, 100.0);
  EXPECT_DOUBLE_EQ(m.ToPixel(3.0), 50.0);
  EXPECT_DOUBLE_EQ(m.ToPixel(1e9), 50.0);
  EXPECT_DOUBLE_EQ(m.ToData(10.0), 3.0);
}

TEST(AutoRange, SurvivesEmptySingleConstantAndNonFiniteInput) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    bool any;
    double lo, hi, wantMin, wantMax;
  } cases[] = {
      {false, 0, 0, 0, 1}, // no data
      {true, 2, 5, 2, 5},  // ordinary
      {true, 0, 0, -1, 1}, // one point or constant at zero
      {true, 32000, 32000, 28800, 35200},
      {true, -0.0005, -0.0005, -0.00055, -0.00045},
      {true, nan, 1, 0, 1}, // never reaches here from a series, but must not map NaN
      {true, 1, inf, 0, 1},
      {true, 1.7e308, 1.7e308, 1.7e308 - 2 * 1.7e307, 1.7e308},
      {true, 1e-250, 1e-250, 1e-250 - 1e-200, 1e-250 + 1e-200}, // pixels per unit stay finite
      {true, 1000.0, 1000.0 + 1e-11, 1000.0 + 5e-12 - 5e-10, 1000.0 + 5e-12 + 5e-10},
  };
  for (const auto& c : cases) {
    const AxisRange r = AutoRange(c.any, c.lo, c.hi);
    EXPECT_DOUBLE_EQ(r.Min, c.wantMin) << c.lo << " .. " << c.hi;
    EXPECT_DOUBLE_EQ(r.Max, c.wantMax) << c.lo << " .. " << c.hi;
    EXPECT_TRUE(std::isfinite(r.Span()) && r.Span() > 0);
  }
}

TEST(Ticks, StepsAreOneTwoOrFiveTimesAPowerOfTen) {
  struct Case {
    double span;
    int maxTicks;
    double step;
  } cases[] = {{10, 10, 1},     {10, 4, 5},         {10, 3, 5},        {10, 2, 5},
               {1, 5, 0.2},     {0.004, 8, 0.0005}, {64000, 8, 10000}, {64000, 14, 5000},
               {3e-7, 6, 5e-8}, {7.5, 1, 10}};
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(NiceStep(c.span, c.maxTicks), c.step) << c.span << " / " << c.maxTicks;
  EXPECT_DOUBLE_EQ(NiceStep(0, 5), 1.0);
  EXPECT_DOUBLE_EQ(NiceStep(std::numeric_limits<double>::infinity(), 5), 1.0);
}

TEST(Ticks, ValuesNearZeroAreZeroAndEndsAreKept) {
  // 0.1 steps from -0.3 accumulate error; the tick at zero must still be exactly 0.
  const TickSet t = MakeTicks({-0.3, 0.3}, 6);
  ASSERT_DOUBLE_EQ(t.Step, 0.1);
  ASSERT_EQ(t.Values.size(), 7u);
  EXPECT_DOUBLE_EQ(t.Values.front(), -0.3);
  EXPECT_DOUBLE_EQ(t.Values.back(), 0.3);
  EXPECT_EQ(t.Values[3], 0.0);
  EXPECT_FALSE(std::signbit(t.Values[3]));
  EXPECT_EQ(FormatTick(t.Values[3], t), "0");
}

TEST(Ticks, LabelsAreReadableForTinyNegativeAndLargeValues) {
  struct Case {
    AxisRange range;
    int maxTicks;
    std::vector<std::string> labels;
  } cases[] = {
      {{0.0, 0.002}, 4, {"0", "0.0005", "0.0010", "0.0015", "0.0020"}},
      {{-0.25, 0.25}, 3, {"-0.2", "0", "0.2"}},
      {{-32000, 32000}, 4, {"-20000", "0", "20000"}},
      {{0, 3.2e4}, 4, {"0", "10000", "20000", "30000"}},
      {{0, 3.2e8}, 4, {"0", "1e8", "2e8", "3e8"}},
      {{2.0e-6, 3.0e-6}, 2, {"2.0e-6", "2.5e-6", "3.0e-6"}},
      {{-1.5, -0.5}, 2, {"-1.5", "-1.0", "-0.5"}},
      // Deep zooms: plain decimals, just enough to tell neighbours apart.
      {{1.5387, 1.5389}, 2, {"1.5387", "1.5388", "1.5389"}},
      {{1.538754850, 1.538754856}, 3, {"1.538754850", "1.538754855"}},
      {{-1.5389, -1.5387}, 2, {"-1.5389", "-1.5388", "-1.5387"}},
      {{32000.0001, 32000.0003}, 2, {"32000.0001", "32000.0002", "32000.0003"}},
      {{1538754.5, 1538755.5}, 2, {"1538754.5", "1538755.0", "1538755.5"}},
      {{0.0, 1e-3}, 1, {"0", "0.001"}},
      {{0.0, 2e-4}, 4, {"0", "0.00005", "0.00010", "0.00015", "0.00020"}},
      // Exponents only where plain labels would be mostly zeros.
      {{0, 5e-5}, 3, {"0", "2e-5", "4e-5"}},
      {{-1e-5, 1e-5}, 2, {"-1e-5", "0", "1e-5"}},
      {{1e6, 1.2e6}, 2, {"1.0e6", "1.1e6", "1.2e6"}},
      {{0, 999999}, 2, {"0", "500000"}},
      {{-3.2e8, 0}, 4, {"-3e8", "-2e8", "-1e8", "0"}},
  };
  for (const auto& c : cases) {
    const TickSet t = MakeTicks(c.range, c.maxTicks);
    std::vector<std::string> got;
    for (double v : t.Values)
      got.push_back(FormatTick(v, t));
    EXPECT_EQ(got, c.labels) << c.range.Min << " .. " << c.range.Max;
  }
}

TEST(Ticks, LabelsOfAnyZoomTellNeighboursApartAndReadBackAsTheirValues) {
  std::mt19937 rng(17);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  int checked = 0;
  for (int i = 0; i < 2000; ++i) {
    // Centres from 1e-7 to 1e9 either sign, spans down to the narrowest zoom allowed.
    const double centre = (unit(rng) < 0.5 ? -1 : 1) * std::pow(10.0, -7 + 16 * unit(rng));
    const double span = std::fabs(centre) * std::pow(10.0, -11.5 * unit(rng));
    const TickSet t = MakeTicks({centre - span / 2, centre + span / 2}, 2 + int(8 * unit(rng)));
    std::string previous;
    for (double v : t.Values) {
      const std::string label = FormatTick(v, t);
      EXPECT_NE(label, previous) << centre << " +- " << span / 2;
      EXPECT_NEAR(std::stod(label), v, t.Step * 0.01) << label;
      EXPECT_EQ(label.find("e0"), std::string::npos) << label;
      EXPECT_EQ(label.find("e-0"), std::string::npos) << label;
      previous = label;
      ++checked;
    }
  }
  EXPECT_GT(checked, 4000);
}

std::vector<PixelPoint> Noisy(int n, double columns) {
  std::mt19937 rng(3);
  std::uniform_real_distribution<double> y(0, 500);
  std::vector<PixelPoint> v;
  for (int i = 0; i < n; ++i)
    v.push_back({columns * i / n, y(rng)});
  return v;
}

TEST(Decimation, KeepsFirstMinMaxLastOfEveryColumnInOrder) {
  const std::vector<PixelPoint> in = {{0.1, 5}, {0.2, 9}, {0.3, 1}, {0.4, 4}, // column 0
                                      {1.2, 3},                               // column 1
                                      {1.6, 7}, {2.4, 8}};                    // column 2
  std::vector<PixelPoint> out;
  DecimateColumns(in, out);
  const std::vector<PixelPoint> want = {{0.1, 5}, {0.2, 9}, {0.3, 1}, {0.4, 4},
                                        {1.2, 3}, {1.6, 7}, {2.4, 8}};
  EXPECT_EQ(out, want);

  // Min before max, both inside: still in order of occurrence; equal extremes dropped.
  std::vector<PixelPoint> out2;
  DecimateColumns(
      std::vector<PixelPoint>{{3.0, 2}, {3.1, 0}, {3.2, 6}, {3.3, 6}, {3.4, 2}, {3.45, 3}}, out2);
  EXPECT_EQ(out2, (std::vector<PixelPoint>{{3.0, 2}, {3.1, 0}, {3.2, 6}, {3.45, 3}}));
}

TEST(Decimation, LongSeriesCostsAtMostFourPointsAColumnAndKeepsTheEnvelope) {
  const auto in = Noisy(32767, 1500);
  std::vector<PixelPoint> out;
  DecimateColumns(in, out);
  EXPECT_LE(out.size(), 4u * 1501);
  // Every column's extremes survive, so the stroked envelope is the same.
  std::vector<double> lo(1501, 1e9), hi(1501, -1e9), lo2 = lo, hi2 = hi;
  for (const auto& p : in) {
    const auto c = std::size_t(p.x);
    lo[c] = std::min(lo[c], p.y);
    hi[c] = std::max(hi[c], p.y);
  }
  for (const auto& p : out) {
    const auto c = std::size_t(p.x);
    lo2[c] = std::min(lo2[c], p.y);
    hi2[c] = std::max(hi2[c], p.y);
  }
  EXPECT_EQ(lo, lo2);
  EXPECT_EQ(hi, hi2);
  EXPECT_EQ(out.front(), in.front());
  EXPECT_EQ(out.back(), in.back());
}

TEST(Decimation, ColumnSpansReachToWhereTheJoinsCrossTheColumnEdges) {
  const std::vector<PixelPoint> run = {{0.2, 5}, {0.8, 9}, {1.5, 2}, {3.5, 6}, {1e9, 6}};
  std::vector<ColumnSpan> spans;
  ColumnSpans(run, 0, 5, spans);
  // Column 2 holds no point: the join from (1.5, 2) to (3.5, 6) passes it from y 3 to 5.
  // The far neighbour's join fills the window up to its end and stops there.
  const std::vector<std::array<double, 3>> want = {{0, 5, 9}, {1, 2, 7}, {2, 3, 5},  {3, 5, 6},
                                                   {4, 6, 6}, {5, 6, 6}, {1e9, 6, 6}};
  ASSERT_EQ(spans.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(spans[i].column, want[i][0]) << i;
    EXPECT_DOUBLE_EQ(spans[i].top, want[i][1]) << i;
    EXPECT_DOUBLE_EQ(spans[i].bottom, want[i][2]) << i;
  }
}

std::vector<std::vector<PixelPoint>> Clip(const std::vector<PixelPoint>& line) {
  std::vector<std::vector<PixelPoint>> pieces;
  ClipPolyline(line, {0, 0, 100, 100}, [&](std::span<const PixelPoint> piece) {
    pieces.emplace_back(piece.begin(), piece.end());
  });
  return pieces;
}

TEST(Clipping, CutsExactlyAtTheEdgesAndSplitsIntoVisibleRuns) {
  // Wholly inside: unchanged.
  EXPECT_EQ(Clip({{10, 10}, {20, 30}, {90, 90}}),
            (std::vector<std::vector<PixelPoint>>{{{10, 10}, {20, 30}, {90, 90}}}));
  // Out above, back in, out below: two runs with the slopes kept.
  const auto pieces = Clip({{0, 50}, {50, -50}, {60, 50}, {70, 150}});
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_EQ(pieces[0], (std::vector<PixelPoint>{{0, 50}, {25, 0}}));
  EXPECT_EQ(pieces[1], (std::vector<PixelPoint>{{55, 0}, {60, 50}, {65, 100}}));
  // A zoom so deep that neighbours land a billion pixels away still cuts to the edge.
  const auto far = Clip({{-1e9, -1e9}, {1e9, 1e9}});
  ASSERT_EQ(far.size(), 1u);
  EXPECT_NEAR(far[0][0].x, 0, 1e-6);
  EXPECT_NEAR(far[0][1].y, 100, 1e-6);
  // Wholly outside: nothing.
  EXPECT_TRUE(Clip({{-5, -5}, {-1, 200}}).empty());
}

} // namespace
