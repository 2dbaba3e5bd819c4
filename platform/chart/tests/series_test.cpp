// Chart and series state: points in x order, colours, titles, ranges and the zoom.
#include "platform/chart/chart.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <numeric>
#include <stdexcept>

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

TEST_F(SeriesTest, SetXYLeavesWhatAddingEachPointInTurnWould) {
  struct Case {
    const char* what;
    std::vector<double> x, y;
  } cases[] = {
      {"empty", {}, {}},
      {"ascending", {0, 1, 2, 3}, {5, 6, 7, 8}},
      {"shuffled with ties", {2, 1, 2, 0, 1, 2}, {1, 2, 3, 4, 5, 6}},
      {"NaN and infinities", {kNaN, 3, -kInf, kNaN, kInf, -0.0, 0.0}, {1, 2, 3, 4, 5, 6, 7}},
      {"descending", {3, 2, 1, 0}, {0, 1, 2, 3}},
  };
  TChart other{nullptr};
  TLineSeries* added = other.AddSeries(std::make_unique<TLineSeries>());
  for (const auto& c : cases) {
    added->Clear();
    for (std::size_t i = 0; i < c.x.size(); ++i)
      added->AddXY(c.x[i], c.y[i]);
    series->AddXY(100, 100, "old", 0x00FF0000); // replaced, label and colour with it
    series->SetXY(c.x, c.y);
    ASSERT_EQ(series->Count(), added->Count()) << c.what;
    for (int i = 0; i < series->Count(); ++i) {
      const auto at = std::size_t(i);
      const double gx = series->XValues()[at], wx = added->XValues()[at];
      EXPECT_TRUE(gx == wx || (std::isnan(gx) && std::isnan(wx))) << c.what << " point " << i;
      EXPECT_EQ(std::signbit(gx), std::signbit(wx)) << c.what << " point " << i;
      EXPECT_EQ(series->YValues()[at], added->YValues()[at]) << c.what << " point " << i;
      EXPECT_EQ(series->Label(i), "") << c.what;
      EXPECT_EQ(series->PointColor(i), clRed) << c.what;
    }
    EXPECT_TRUE(series->AllPointsInSeriesColor()) << c.what;
    EXPECT_EQ(chart.Ranges(), other.Ranges()) << c.what;
  }
}

TEST_F(SeriesTest, SetXYWithLengthsThatDifferChangesNothing) {
  series->AddXY(1, 2, "a");
  EXPECT_THROW(series->SetXY({1, 2, 3}, {1, 2}), std::invalid_argument);
  EXPECT_THROW(series->SetXY({}, {1}), std::invalid_argument);
  ASSERT_EQ(series->Count(), 1);
  EXPECT_EQ(series->Label(0), "a");
  EXPECT_EQ(chart.Ranges().Y, AutoRange(true, 2, 2));
}

TEST_F(SeriesTest, LabelsFollowTheirPointsAndPointsWithoutOneHaveNone) {
  series->AddXY(2, 0);
  series->AddXY(1, 0, "a");
  series->AddXY(0, 0);
  series->AddXY(3, 0, "", 0x0000FF00);
  EXPECT_EQ(series->Label(0), "");
  EXPECT_EQ(series->Label(1), "a");
  EXPECT_EQ(series->Label(2), "");
  EXPECT_EQ(series->PointColor(2), clRed);
  EXPECT_EQ(series->PointColor(3), 0x0000FF00u);
  EXPECT_THROW(series->Label(4), std::out_of_range);
  EXPECT_THROW(series->Label(-1), std::out_of_range);
  EXPECT_THROW(series->PointColor(4), std::out_of_range);
}

// Counts what the chart tells its listener, passing it on to the view; it catches up when
// asked to.
struct Listener {
  TChart& chart;
  int content = 0, ranges = 0;
  explicit Listener(TChart& c) : chart(c) {
    chart.OnChange = [this, view = chart.OnChange](const ChartChange& change) {
      if (change.What != ChartChange::Kind::Gone)
        (change.What == ChartChange::Kind::Ranges ? ranges : content)++;
      if (view)
        view(change);
    };
  }
  // Signals since the last call; the listener has seen the state afterwards.
  int Take() {
    const int n = content + ranges;
    content = ranges = 0;
    chart.ChangeSeen();
    return n;
  }
};

TEST_F(SeriesTest, ChangesSignalOnceAndSettersThatChangeNothingSignalNothing) {
  chart.Title.Text.Add("a.sgy Trc#1");
  chart.BottomAxis.Title.SetCaption("Time (sec)");
  series->SetTitle("Trace #1");
  series->AddXY(0, 1);
  Listener listener(chart);

  // Each of these sets what is already there.
  const std::vector<std::pair<const char*, std::function<void()>>> unchanged = {
      {"caption", [&] { chart.BottomAxis.Title.SetCaption("Time (sec)"); }},
      {"empty left caption", [&] { chart.LeftAxis.Title.SetCaption(""); }},
      {"series title", [&] { series->SetTitle("Trace #1"); }},
      {"colour", [&] { series->SetSeriesColor(clRed); }},
      {"pointer", [&] { series->SetPointerVisible(false); }},
      {"marks", [&] { series->SetMarksVisible(false); }},
      {"gradient", [&] { chart.Gradient.SetVisible(true); }},
      {"legend", [&] { chart.Legend.SetVisible(false); }},
      {"wall", [&] { chart.BackWall.SetBrushStyle(TBrushStyle::bsClear); }},
      {"3D", [&] { chart.SetView3D(false); }},
      {"bevel", [&] { chart.SetBevelOuter(chart.BevelOuter()); }},
      {"same points", [&] { series->SetXY({0}, {1}); }},
      {"undo without zoom", [&] { chart.UndoZoom(); }},
      {"scroll by nothing", [&] { chart.ScrollBy(0, 0); }},
  };
  for (const auto& [what, set] : unchanged) {
    set();
    EXPECT_EQ(listener.Take(), 0) << what;
  }

  // A fill signals once, however many points; after the listener has caught up, again.
  for (int i = 1; i < 1000; ++i)
    series->AddXY(i, i);
  EXPECT_EQ(listener.Take(), 1);
  std::vector<double> x(32767), y(32767);
  std::iota(x.begin(), x.end(), 0.0);
  series->SetXY(x, y);
  EXPECT_EQ(listener.Take(), 1);
  series->Clear();
  series->Clear();
  EXPECT_EQ(listener.Take(), 1);

  // Zoom changes are told one by one, with where they start from.
  chart.ZoomTo({{1, 2}, {3, 4}});
  chart.ZoomTo({{1, 2}, {3, 4}});
  EXPECT_EQ(listener.ranges, 1);
  chart.ScrollBy(1, 0);
  chart.UndoZoom();
  EXPECT_EQ(listener.ranges, 3);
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

TEST_F(SeriesTest, OriginShownStretchesTheAutomaticRangesToZero) {
  series->SetXY({40, 120}, {0.02, 0.08});
  chart.SetOriginShown(true);
  EXPECT_EQ(chart.Ranges(), (ChartRanges{{0, 120}, {0, 0.08}}));
  series->SetXY({-30, 50}, {-0.01, 0.05}); // reaches below 0 already: as the data say
  EXPECT_EQ(chart.Ranges(), (ChartRanges{{-30, 50}, {-0.01, 0.05}}));
  series->Clear();
  EXPECT_EQ(chart.Ranges(), (ChartRanges{{0, 1}, {0, 1}})) << "no data: the default";
  chart.SetOriginShown(false);
  series->SetXY({40, 120}, {0.02, 0.08});
  EXPECT_EQ(chart.Ranges().X.Min, 40);
}

// Markers a point are the points' own only while the points stay as they were.
TEST_F(SeriesTest, PointersBelongToThePointsTheyWereSetFor) {
  const TPointer hollow{TPointerShape::psCircle, false};
  series->SetXY({3, 1, 2}, {0, 0, 0});
  EXPECT_THROW(series->SetPointers({hollow}), std::invalid_argument);
  EXPECT_EQ(series->Pointer(0), TPointer{});
  series->SetPointers({TPointer{}, hollow, TPointer{}});
  EXPECT_EQ(series->Pointer(1), hollow);
  series->SetXY({1, 2, 3}, {0, 0, 0}); // the same points: kept
  EXPECT_EQ(series->Pointer(1), hollow);
  series->AddXY(0, 0);
  EXPECT_EQ(series->Pointer(2), TPointer{}) << "added to: the one for all again";
  series->SetPointer({TPointerShape::psTriangle, true});
  EXPECT_EQ(series->Pointer(3).Shape, TPointerShape::psTriangle);
  EXPECT_THROW((void)series->Pointer(4), std::out_of_range);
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
