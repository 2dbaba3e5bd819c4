// The travel-time window as a checker of picks: markers by quality, sources, the origin, the
// legend, reciprocal pairs, the least-squares line by band and by positions, a click through
// to the trace, and the line drawn from a press on the plot's frame. Offscreen; the mouse is
// Qt events sent to the chart's widget.
#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "platform/chart/chart_renderer.h"
#include "viewer/gather_window.h"
#include "viewer/tests/pick_fixture.h"
#include "viewer/tests/viewer_fixture.h"
#include "viewer/travel_time_window.h"

namespace {

using picking::Pick;
using picking::ShotPicks;
using picking::TraceGeometry;

// A shot from source at receivers first, first + step, ...: times |x - source| / v + t0.
ShotPicks Line(const std::string& file, double source, double first, double step, int count,
               double v, double t0, float quality = 1.0f) {
  ShotPicks shot{file, {}, {}, {}};
  for (int k = 0; k < count; ++k) {
    const double x = first + step * k;
    shot.Geometry.push_back({source, x, x - source});
    shot.Picks.push_back({true, t0 + std::fabs(x - source) / v, quality});
  }
  return shot;
}

class TravelTimeWindowTest : public ViewerTest {
protected:
  void ShowShots(const std::vector<ShotPicks>& shots) {
    GatherForm->Session().Take(shots);
    Wavoview->TravelTimesItem->Click();
    Settle();
    chart_ = TravelTimeForm->Chart1->Widget();
    ASSERT_TRUE(chart_->isVisible());
  }
  ChartLayout Layout() const {
    return LayoutChart(*TravelTimeForm->Chart1, TravelTimeForm->Chart1->Ranges(),
                       QRectF(chart_->rect()));
  }
  QPointF At(double x, double t) const {
    const ChartLayout l = Layout();
    return {l.X.ToPixel(x), l.Y.ToPixel(t)};
  }
  void Drag(QPointF from, QPointF to, Qt::KeyboardModifiers keys = Qt::NoModifier) {
    for (QEvent::Type type :
         {QEvent::MouseButtonPress, QEvent::MouseMove, QEvent::MouseButtonRelease}) {
      const QPointF at = type == QEvent::MouseButtonPress ? from : to;
      QMouseEvent e(type, at, chart_->mapToGlobal(at),
                    type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                    type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, keys);
      QApplication::sendEvent(chart_, &e);
    }
  }
  QWidget* chart_ = nullptr;
};

TEST_F(TravelTimeWindowTest, MarkersTellQualitySourcesStandAtZeroAndTheLegendListsShots) {
  ShotPicks a = Line("a.sgy", 100, 110, 10, 6, 1000, 0.004);
  a.Picks[1].Quality = 0.3f;
  a.Picks[4].Quality = 0.49f;
  ShotPicks b = Line("b.sgy", 300, 220, 10, 6, 1000, 0.004);
  b.Picks[5].Picked = false;
  ShowShots({a, b});
  const TLineSeries* s = TravelTimeForm->ShotSeries(0);
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->Count(), 6);
  for (int k = 0; k < 6; ++k)
    EXPECT_EQ(s->Pointer(k).Filled, k != 1 && k != 4) << k;
  EXPECT_EQ(s->Pointer(0).Shape, TPointerShape::psCircle);

  const TLineSeries* sources = TravelTimeForm->SourceSeries();
  ASSERT_EQ(sources->Count(), 2);
  EXPECT_EQ(sources->XValues(), (std::vector<double>{100, 300}));
  EXPECT_EQ(sources->YValues(), (std::vector<double>{0, 0}));
  EXPECT_EQ(sources->PointColor(1), TTravelTimeForm::ShotColor(1));
  EXPECT_FALSE(sources->LineVisible());

  const ChartRanges r = TravelTimeForm->Chart1->Ranges();
  EXPECT_EQ(r.X.Min, 0) << "the axes start at the origin";
  EXPECT_EQ(r.Y.Min, 0);
  TravelTimeForm->DragLine({110, 0.01, 150, 0.05});
  ASSERT_TRUE(TravelTimeForm->FitPicks({100, 200, 0, 1}));
  std::vector<std::string> listed;
  for (int i = 0; i < TravelTimeForm->Chart1->SeriesCount(); ++i)
    if (const TChartSeries* series = TravelTimeForm->Chart1->GetSeries(i); series->ShowInLegend())
      listed.push_back(series->Title());
  EXPECT_EQ(listed, (std::vector<std::string>{"a.sgy", "b.sgy"})) << "shots only";
}

// Two shots of one file, from 0 and from 50, over receivers 0 ... 50: each shot named by its
// place in the file and its record wherever a shot is named.
TEST_F(TravelTimeWindowTest, TheShotsOfOneFileAreNamedApart) {
  ShotPicks first = Line("/data/line.sgy", 0, 0, 10, 6, 1000, 0.005);
  const ShotPicks second = Line("/data/line.sgy", 50, 0, 10, 6, 1000, 0.006);
  GatherHeaders h;
  for (const ShotPicks* shot : {&std::as_const(first), &second})
    for (const TraceGeometry& g : shot->Geometry)
      h.Fields.push_back(
          {1, std::int32_t(g.SourceX), std::int32_t(g.ReceiverX), std::int32_t(g.Offset)});
  h.Dead.assign(12, false);
  h.Shots = {{0, 6, 1001}, {6, 6, 1002}};
  GatherForm->Session().KnowFile("/data/line.sgy", h);
  first.Geometry.insert(first.Geometry.end(), second.Geometry.begin(), second.Geometry.end());
  first.Picks.insert(first.Picks.end(), second.Picks.begin(), second.Picks.end());
  ShowShots({first});

  const std::string one = "line.sgy shot 1 (record 1001)", two = "line.sgy shot 2 (record 1002)";
  std::vector<std::string> listed;
  for (int i = 0; i < TravelTimeForm->Chart1->SeriesCount(); ++i)
    if (const TChartSeries* series = TravelTimeForm->Chart1->GetSeries(i); series->ShowInLegend())
      listed.push_back(series->Title());
  EXPECT_EQ(listed, (std::vector<std::string>{one, two}));
  const TLineSeries* sources = TravelTimeForm->SourceSeries();
  ASSERT_EQ(sources->Count(), 2);
  EXPECT_EQ(sources->Label(0) + "|" + sources->Label(1), one + "|" + two);
  ASSERT_EQ(TravelTimeForm->PairGrid->RowCount(), 1);
  EXPECT_EQ(TravelTimeForm->PairGrid->OnCellText(0, 0), one);
  EXPECT_EQ(TravelTimeForm->PairGrid->OnCellText(0, 4), two);
  TravelTimeForm->DragLine({10, 0.015, 40, 0.045});
  EXPECT_NE(TravelTimeForm->StatusBar->SimpleText().find("at the source of " + one),
            std::string::npos)
      << TravelTimeForm->StatusBar->SimpleText();
  ASSERT_TRUE(TravelTimeForm->FitPicks({55, 100, 0, 1}) || TravelTimeForm->FitPicks({0, 45, 0, 1}));
  EXPECT_NE(TravelTimeForm->FitReading->Caption().find(" of line.sgy shot "), std::string::npos)
      << TravelTimeForm->FitReading->Caption();
}

// A from 0 to 100 and B from 100 back to 0 share one pair; a second pair of A and C agrees.
TEST_F(TravelTimeWindowTest, ReciprocalPairsAreMarkedListedAndSummed) {
  ShotPicks a = Line("a.sgy", 0, 10, 10, 10, 1000, 0.005);  // 10 ... 100: t(100) = 0.105
  ShotPicks b = Line("b.sgy", 100, 0, 10, 10, 1000, 0.008); // 0 ... 90: t(0) = 0.108
  ShotPicks c = Line("c.sgy", 50, 0, 50, 1, 1000, 0.0044);  // at 0: t = 0.0544; A at 50: 0.055
  ShowShots({a, b, c});
  const picking::ReciprocityReport& report = TravelTimeForm->Reciprocity();
  ASSERT_EQ(report.Pairs.size(), 2u);
  EXPECT_EQ(TravelTimeForm->PairGrid->RowCount(), 2);
  EXPECT_EQ(TravelTimeForm->PairSeries()->Count(), 4) << "both ends of each pair";
  std::vector<std::vector<std::string>> rows;
  for (std::int64_t row = 0; row < 2; ++row) {
    std::vector<std::string> cells;
    for (int column = 0; column < 7; ++column)
      cells.push_back(TravelTimeForm->PairGrid->OnCellText(row, column));
    rows.push_back(cells);
  }
  EXPECT_EQ(rows, (std::vector<std::vector<std::string>>{
                      {"a.sgy", "0", "50", "0.0550", "c.sgy", "0.0544", "-0.60"},
                      {"a.sgy", "0", "100", "0.1050", "b.sgy", "0.1080", "+3.00"}}));
  EXPECT_FALSE(TravelTimeForm->PairGrid->OnRowMarked(0));
  EXPECT_TRUE(TravelTimeForm->PairGrid->OnRowMarked(1)) << "beyond the tolerance";
  EXPECT_EQ(TravelTimeForm->PairsLabel->Caption(),
            "Reciprocal pairs: 2, RMS misfit 2.16 ms, largest 3.00 ms, 1 beyond 2.0 ms");
}

TEST_F(TravelTimeWindowTest, LeastSquaresLineByBandOrPositionsBesideTheDraggedLine) {
  // Direct wave at 500 m/s to 40 m, then a refractor at 2000 m/s with 0.06 s intercept.
  ShotPicks shot{"a.sgy", {}, {}, {}};
  for (int k = 1; k <= 16; ++k) {
    const double x = 10.0 * k;
    shot.Geometry.push_back({0, x, x});
    shot.Picks.push_back({true, std::min(x / 500, 0.06 + x / 2000), 1.0f});
  }
  ShowShots({shot});
  TravelTimeForm->DragLine({20, 0.04, 60, 0.12}); // the hand line stays beside the fit

  // Ctrl+drag a band over the far picks, from beyond the plot's right edge.
  const ChartLayout l = Layout();
  Drag(QPointF(l.Plot.right() + 20, At(0, 0.055).y()), At(75, 0.15), Qt::ControlModifier);
  EXPECT_FALSE(TravelTimeForm->Chart1->Zoomed());
  ASSERT_TRUE(TravelTimeForm->HasFit());
  EXPECT_EQ(TravelTimeForm->Fit().Picks, 9u); // 80 ... 160 m
  EXPECT_NEAR(TravelTimeForm->Fit().Velocity, 2000, 1e-6);
  EXPECT_NEAR(TravelTimeForm->Fit().Intercept, 0.06, 1e-12);
  EXPECT_EQ(TravelTimeForm->FitReading->Caption(),
            "Fit of 9 picks of a.sgy: 2000 \u00b1 0 m/s, intercept 0.0600 \u00b1 0.0000 s at "
            "x = 0 m, RMS 0.00 ms");
  ASSERT_NE(TravelTimeForm->FitSeries(), nullptr);
  EXPECT_EQ(TravelTimeForm->FitSeries()->XValues(), (std::vector<double>{0, 160}));
  EXPECT_EQ(TravelTimeForm->LineSeries()->Count(), 2) << "the dragged line is still there";
  EXPECT_NEAR(TravelTimeForm->Reading().Velocity, 500, 1e-9);

  // By positions, either order: the direct wave.
  TravelTimeForm->FitFromEdit->SetText("40");
  TravelTimeForm->FitToEdit->SetText("5");
  TravelTimeForm->btFit->Click();
  EXPECT_EQ(TravelTimeForm->Fit().Picks, 4u);
  EXPECT_NEAR(TravelTimeForm->Fit().Velocity, 500, 1e-6);
  // An edit follows the picks: the fit is made again.
  GatherForm->Session().Take({Line("a.sgy", 0, 10, 10, 4, 400, 0)});
  Settle();
  EXPECT_NEAR(TravelTimeForm->Fit().Velocity, 400, 1e-6);

  TravelTimeForm->FitFromEdit->SetText("500");
  TravelTimeForm->FitToEdit->SetText("600");
  TravelTimeForm->btFit->Click();
  EXPECT_FALSE(TravelTimeForm->HasFit()) << "nothing there: no line";
  EXPECT_EQ(TravelTimeForm->FitSeries()->Count(), 0);
  TravelTimeForm->FitToEdit->SetText("x");
  TravelTimeForm->btFit->Click();
  EXPECT_EQ(TakeMessages().size(), 1u) << "a position that is no number";
  ASSERT_TRUE(TravelTimeForm->FitPicks({0, 100, 0, 1}));
  TravelTimeForm->btClearFit->Click();
  EXPECT_FALSE(TravelTimeForm->HasFit());
  EXPECT_EQ(TravelTimeForm->FitSeries()->Count(), 0);
}

// The drag that begins a pixel outside the plot's frame draws the line and says so.
TEST_F(TravelTimeWindowTest, ALineBegunOnTheFrameIsDrawnAndRead) {
  ShowShots({Line("a.sgy", 0, 10, 10, 10, 1000, 0.005)});
  TravelTimeForm->DragLine({10, 0.015, 60, 0.215}); // 250 m/s
  ASSERT_NE(TravelTimeForm->StatusBar->SimpleText().find("250 m/s"), std::string::npos);
  const ChartLayout l = Layout();
  Drag(QPointF(l.Plot.left() - 1, At(0, 0.005).y()), At(100, 0.105));
  EXPECT_FALSE(TravelTimeForm->Chart1->Zoomed());
  ASSERT_TRUE(TravelTimeForm->Reading().HasVelocity);
  EXPECT_GT(TravelTimeForm->Reading().Velocity, 500) << "the new line, not the old";
  const std::string status = TravelTimeForm->StatusBar->SimpleText();
  char velocity[32];
  std::snprintf(velocity, sizeof velocity, "%.0f m/s", TravelTimeForm->Reading().Velocity);
  EXPECT_NE(status.find(velocity), std::string::npos) << status;
  EXPECT_EQ(TravelTimeForm->LineSeries()->XValues().front(), 0) << "from the frame's edge";
}

// A click on a pick opens its file as Open does, sets its trace and shows the gather there.
TEST_F(TravelTimeWindowTest, AClickOnAPickShowsItsTraceInTheGather) {
  const std::string shot = Write("shot.sgy", pick_fixture::Shot());
  const std::string other = Write("other.sgy", NumberedTraces(3, 16));
  Open(shot);
  Wavoview->GatherItem->Click();
  Settle();
  for (int t = 0; t < pick_fixture::kTraces; ++t)
    GatherForm->PickAt(t, pick_fixture::Onset(t), true);
  Open(other); // the gather follows
  Wavoview->TravelTimesItem->Click();
  Settle();
  chart_ = TravelTimeForm->Chart1->Widget();
  const QPointF pick = At(15, pick_fixture::Onset(3)); // trace 3 at 15 m
  Drag(pick + QPointF(2, -1), pick + QPointF(3, -1));  // a click, a few pixels off
  Settle();
  EXPECT_EQ(Form1->Caption(), shot);
  EXPECT_EQ(Wavoview->Edit1->Text(), "3");
  EXPECT_EQ(Form1->Label1->Caption(), "3");
  EXPECT_TRUE(GatherForm->Visible());
  EXPECT_EQ(GatherForm->FilePath(), shot);
  EXPECT_EQ(GatherForm->Gather1->Style().Highlight, 3);
  EXPECT_EQ(TravelTimeForm->LineSeries(), nullptr) << "a click draws no line";
  for (const std::string& m : TakeMessages())
    ADD_FAILURE() << m;
}

// In a file of two shots, a click on a pick of the second shows that trace of the file.
TEST_F(TravelTimeWindowTest, AClickOnAPickOfALaterShotShowsTheFilesTrace) {
  segy_testing::File line;
  for (int shot = 0; shot < 2; ++shot) {
    segy_testing::File one = pick_fixture::Shot();
    line.SampleCount = one.SampleCount;
    for (segy_testing::Trace& t : one.Traces) {
      t.Header = {{9, 1 + shot}};
      line.Traces.push_back(t);
    }
  }
  const std::string path = Write("line.sgy", line);
  Open(path);
  Wavoview->GatherItem->Click();
  Settle();
  GatherForm->btNextShot->Click();
  Settle();
  GatherForm->PickAt(3, pick_fixture::Onset(3), true);
  Wavoview->TravelTimesItem->Click();
  Settle();
  int series = -1;
  for (int i = 0; i < TravelTimeForm->Chart1->SeriesCount(); ++i)
    if (TravelTimeForm->Chart1->GetSeries(i)->Title() == "line.sgy shot 2 (record 2)")
      series = i;
  ASSERT_GE(series, 0);
  TravelTimeForm->Chart1->OnPointClick(series, 3); // by receiver position: trace 3
  Settle();
  const std::string trace = std::to_string(pick_fixture::kTraces + 3);
  EXPECT_EQ(Wavoview->Edit1->Text(), trace);
  EXPECT_EQ(Form1->Label1->Caption(), trace);
  for (const std::string& m : TakeMessages())
    ADD_FAILURE() << m;
}

// Two shots off the ends of one spread: the pair's row shows the first pick's trace.
TEST_F(TravelTimeWindowTest, ARowOfThePairsShowsItsFirstTrace) {
  const std::string forward = Write("forward.sgy", pick_fixture::Shot());
  segy_testing::File back = pick_fixture::Shot();
  for (auto& trace : back.Traces)
    trace.SourceX = 550; // 55 m, at the last receiver
  const std::string reverse = Write("reverse.sgy", back);
  for (const std::string& path : {forward, reverse}) {
    Open(path);
    Wavoview->GatherItem->Click();
    Settle();
    GatherForm->PickAt(0, 0.2, true);
    GatherForm->PickAt(pick_fixture::kTraces - 1, 0.21, true);
  }
  Wavoview->TravelTimesItem->Click();
  Settle();
  ASSERT_EQ(TravelTimeForm->Reciprocity().Pairs.size(), 1u);
  EXPECT_EQ(TravelTimeForm->PairGrid->OnCellText(0, 6), "-10.00"); // 0.20 s back, 0.21 s out
  TravelTimeForm->PairGrid->OnRowSelect(0);
  Settle();
  EXPECT_EQ(Form1->Caption(), forward);
  EXPECT_EQ(Form1->Label1->Caption(), std::to_string(pick_fixture::kTraces - 1));
  EXPECT_EQ(GatherForm->FilePath(), forward);
  EXPECT_TRUE(TakeMessages().empty());
}

} // namespace
