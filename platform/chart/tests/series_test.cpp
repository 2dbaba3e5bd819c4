// Chart and series state: points in x order, colours, titles, ranges and the zoom.
#include "platform/chart/chart.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

struct ChartFixture : ::testing::Test {
  TChart chart{nullptr};
  TLineSeries* series = chart.AddSeries(std::make_unique<TLineSeries>());
};

using SeriesTest = ChartFixture;

TEST_F(SeriesTest, DefaultsAreTheOnesTheWindowsStartFrom) {
  EXPECT_EQ(chart.GetSeries(0), series);
  EXPECT_EQ(chart.GetSeries(1), nullptr);
  EXPECT_EQ(chart.GetSeries(-1), nullptr);
  EXPECT_EQ(series->SeriesColor(), clRed);
  EXPECT_FALSE(series->PointerVisible());
  EXPECT_FALSE(series->MarksVisible());
  EXPECT_TRUE(chart.Gradient.Visible());
  EXPECT_FALSE(chart.View3D());
  EXPECT_FALSE(chart.Legend.Visible());
  EXPECT_FALSE(chart.Visible());
  EXPECT_EQ(chart.BackWall.BrushStyle(), TBrushStyle::bsClear);
}

TEST_F(SeriesTest, PointsStayInAscendingXWhateverTheOrderOfAdding) {
  EXPECT_EQ(series->AddXY(2.0, 20.0), 0);
  EXPECT_EQ(series->AddXY(4.0, 40.0), 1);
  EXPECT_EQ(series->AddXY(1.0, 10.0), 0);
  EXPECT_EQ(series->AddXY(kNaN, 99.0), 3); // NaN x goes after everything
  EXPECT_EQ(series->AddXY(3.0, 30.0), 2);
  EXPECT_EQ(series->AddXY(2.0, 21.0), 2); // after the equal x already there
  EXPECT_EQ(series->AddXY(-kInf, 0.0), 0);
  const std::vector<double> ys = {0, 10, 20, 21, 30, 40, 99};
  EXPECT_EQ(series->YValues(), ys);
  EXPECT_TRUE(std::isnan(series->XValues().back()));

  series->Clear();
  EXPECT_EQ(series->Count(), 0);
  EXPECT_EQ(series->AddXY(5.0, 1.0), 0);
}

TEST_F(SeriesTest, DefaultColourValueMeansTheSeriesColour) {
  series->AddXY(0, 0, "", clTeeColor);
  series->AddXY(1, 1, "b", 0x00FF0000);
  EXPECT_EQ(series->PointColor(0), clRed);
  EXPECT_EQ(series->PointColor(1), 0x00FF0000u);
  EXPECT_EQ(series->Label(1), "b");
  EXPECT_FALSE(series->AllPointsInSeriesColor());
  series->SetSeriesColor(0x0000FF00);
  EXPECT_EQ(series->PointColor(0), 0x0000FF00u);
  series->Clear();
  EXPECT_TRUE(series->AllPointsInSeriesColor());
}

TEST_F(SeriesTest, HeadingAndAxisTitlesAreEditable) {
  chart.Title.Text.Add("Graph a trace");
  chart.Title.Text.Clear();
  chart.Title.Text.Add("a.sgy Trc#3");
  ASSERT_EQ(chart.Title.Text.Count(), 1);
  EXPECT_EQ(chart.Title.Text[0], "a.sgy Trc#3");
  chart.BottomAxis.Title.SetCaption("Time (sec)");
  EXPECT_EQ(chart.BottomAxis.Title.Caption(), "Time (sec)");
  series->SetTitle("Trace #3");
  EXPECT_EQ(chart.GetSeries(0)->Title(), "Trace #3");
}

TEST_F(SeriesTest, AutomaticRangesIgnoreNonFiniteValuesAndSurviveDegenerateData) {
  struct Case {
    const char* what;
    std::vector<std::pair<double, double>> points;
    ChartRanges want;
  } cases[] = {
      {"empty", {}, {{0, 1}, {0, 1}}},
      {"one point", {{2.0, 5.0}}, {{1.8, 2.2}, {4.5, 5.5}}},
      {"constant", {{0, 0}, {1, 0}, {2, 0}}, {{0, 2}, {-1, 1}}},
      {"NaN and infinities",
       {{0, 1}, {1, kNaN}, {kInf, 7}, {2, -kInf}, {3, 3}, {kNaN, 9}},
       {{0, 3}, {1, 3}}},
      {"only NaN", {{kNaN, kNaN}, {1, kNaN}}, {{0, 1}, {0, 1}}},
  };
  for (const auto& c : cases) {
    series->Clear();
    for (auto [x, y] : c.points)
      series->AddXY(x, y);
    const ChartRanges r = chart.Ranges();
    EXPECT_DOUBLE_EQ(r.X.Min, c.want.X.Min) << c.what;
    EXPECT_DOUBLE_EQ(r.X.Max, c.want.X.Max) << c.what;
    EXPECT_DOUBLE_EQ(r.Y.Min, c.want.Y.Min) << c.what;
    EXPECT_DOUBLE_EQ(r.Y.Max, c.want.Y.Max) << c.what;
  }
}

TEST_F(SeriesTest, ZoomScrollAndUndo) {
  for (int i = 0; i <= 10; ++i)
    series->AddXY(i, i * i);
  const ChartRanges automatic{{0, 10}, {0, 100}};
  EXPECT_EQ(chart.Ranges(), automatic);

  chart.ZoomTo({{2, 4}, {10, 20}});
  EXPECT_TRUE(chart.Zoomed());
  EXPECT_EQ(chart.Ranges(), (ChartRanges{{2, 4}, {10, 20}}));
  chart.ScrollBy(1, -5);
  EXPECT_EQ(chart.Ranges(), (ChartRanges{{3, 5}, {5, 15}}));

  // Unusable zooms are refused and leave the zoom as it was.
  for (const ChartRanges& bad :
       {ChartRanges{{4, 4}, {0, 1}}, ChartRanges{{5, 1}, {0, 1}}, ChartRanges{{0, kNaN}, {0, 1}},
        ChartRanges{{0, 1}, {-kInf, 1}}, ChartRanges{{1, 1 + 1e-14}, {0, 1}},
        ChartRanges{{0, 1}, {0, 1e-201}}})
    chart.ZoomTo(bad);
  EXPECT_EQ(chart.Ranges(), (ChartRanges{{3, 5}, {5, 15}}));

  // Undo returns to the automatic ranges of the data as they are now.
  series->AddXY(20, -50);
  chart.UndoZoom();
  EXPECT_FALSE(chart.Zoomed());
  EXPECT_EQ(chart.Ranges(), (ChartRanges{{0, 20}, {-50, 100}}));
  chart.UndoZoom();
  EXPECT_EQ(chart.Ranges(), (ChartRanges{{0, 20}, {-50, 100}}));

  // Scrolling an unzoomed chart moves the automatic window.
  chart.ScrollBy(-5, 0);
  EXPECT_EQ(chart.Ranges(), (ChartRanges{{-5, 15}, {-50, 100}}));
}

} // namespace
