// The chart's widget: the mouse zooms (animated or not), scrolls and the zoom undoes.
#include "platform/chart/chart_renderer.h"
#include "platform/chart/chart_view.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>

#include <gtest/gtest.h>

namespace {

struct ViewFixture : ::testing::Test {
  TChart chart{nullptr};
  TLineSeries* series = chart.AddSeries(std::make_unique<TLineSeries>());
  ChartView* view = nullptr;

  void SetUp() override {
    chart.BottomAxis.Title.SetCaption("Frequency (Hz)");
    chart.LeftAxis.Title.SetCaption("Power Spectrum");
    for (int i = 0; i < 512; ++i)
      series->AddXY(i * 0.9765625, (i % 37) * 1.5);
    view = static_cast<ChartView*>(chart.Widget());
    view->resize(600, 400);
    chart.SetVisible(true);
  }

  ChartLayout Layout(const ChartRanges& r) const {
    return LayoutChart(chart, r, QRectF(view->rect()));
  }

  void Mouse(QEvent::Type type, Qt::MouseButton button, QPoint at,
             Qt::KeyboardModifiers keys = Qt::NoModifier) {
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : button;
    QMouseEvent e(type, QPointF(at), view->mapToGlobal(QPointF(at)),
                  type == QEvent::MouseMove ? Qt::NoButton : button, held, keys);
    QApplication::sendEvent(view, &e);
  }
  void Drag(Qt::MouseButton button, QPoint from, QPoint to,
            Qt::KeyboardModifiers keys = Qt::NoModifier) {
    Mouse(QEvent::MouseButtonPress, button, from, keys);
    Mouse(QEvent::MouseMove, button, (from + to) / 2, keys);
    Mouse(QEvent::MouseMove, button, to, keys);
    Mouse(QEvent::MouseButtonRelease, button, to, keys);
  }
};

using View = ViewFixture;

void ExpectRangesNear(const ChartRanges& a, const ChartRanges& b, double tol) {
  EXPECT_NEAR(a.X.Min, b.X.Min, tol);
  EXPECT_NEAR(a.X.Max, b.X.Max, tol);
  EXPECT_NEAR(a.Y.Min, b.Y.Min, tol);
  EXPECT_NEAR(a.Y.Max, b.Y.Max, tol);
}

TEST_F(View, LeftDragZoomsIntoTheRectangleAndUndoReturnsToAutomatic) {
  const ChartRanges automatic = chart.Ranges();
  const ChartLayout before = Layout(automatic);
  const QPoint a(150, 120), b(420, 300);
  // Dragged from the lower right to the upper left: the same rectangle.
  Drag(Qt::LeftButton, b, a);
  ASSERT_TRUE(chart.Zoomed());
  const ChartRanges want{{before.X.ToData(a.x()), before.X.ToData(b.x())},
                         {before.Y.ToData(b.y()), before.Y.ToData(a.y())}};
  ExpectRangesNear(chart.Ranges(), want, 1e-9);
  EXPECT_FALSE(view->Animating());

  chart.UndoZoom();
  EXPECT_EQ(chart.Ranges(), automatic);
}

TEST_F(View, ClicksAndRectanglesOutsideThePlotDoNotZoom) {
  const ChartLayout l = Layout(chart.Ranges());
  Drag(Qt::LeftButton, QPoint(200, 200), QPoint(202, 260)); // too narrow: a click
  EXPECT_FALSE(chart.Zoomed());
  Drag(Qt::LeftButton, QPoint(2, 2), QPoint(int(l.Plot.left()) - 2, 40)); // over the labels
  EXPECT_FALSE(chart.Zoomed());
  // Partly outside: only the part over the plot counts.
  Drag(Qt::LeftButton, QPoint(2, 100), QPoint(300, 250));
  ASSERT_TRUE(chart.Zoomed());
  EXPECT_DOUBLE_EQ(chart.Ranges().X.Min, l.X.ToData(l.Plot.left()));
}

// A chart that offers the line: a plain left drag from anywhere, the frame and the margins
// too, draws it from the nearest point of the plot; Shift zooms; Ctrl draws a rubber band;
// a press that hardly moves is a click on the nearest marker.
TEST_F(View, LineChartDrawsFromAnyPressSelectsWithCtrlAndClicksMarkers) {
  std::vector<std::pair<ChartLine, bool>> lines;
  std::vector<ChartRanges> bands;
  std::vector<std::pair<int, int>> clicks;
  chart.OnLineDrag = [&](const ChartLine& line, bool finished) {
    lines.push_back({line, finished});
  };
  chart.OnBandSelect = [&](const ChartRanges& band) { bands.push_back(band); };
  chart.OnPointClick = [&](int s, int i) { clicks.push_back({s, i}); };
  auto* marks = chart.AddSeries(std::make_unique<TLineSeries>());
  marks->SetXY({100, 200}, {10, 20});
  marks->SetPointerVisible(true);
  const ChartLayout l = Layout(chart.Ranges());
  const QRectF& f = l.Plot;

  const struct {
    QPoint Press;
    QPointF From; // where the line starts, in pixels
  } starts[] = {
      {QPoint(int(f.left()) - 1, 200), QPointF(f.left(), 200)}, // 1 px left of the frame
      {QPoint(300, int(f.bottom()) + 2), QPointF(300, f.bottom())},
      {QPoint(1, 1), f.topLeft()},
      {QPoint(300, 200), QPointF(300, 200)},
  };
  for (const auto& c : starts) {
    lines.clear();
    Drag(Qt::LeftButton, c.Press, QPoint(400, 150));
    EXPECT_FALSE(chart.Zoomed()) << c.Press.x() << "," << c.Press.y();
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(lines.back().second);
    EXPECT_DOUBLE_EQ(lines.back().first.X0, l.X.ToData(c.From.x()));
    EXPECT_DOUBLE_EQ(lines.back().first.Y0, l.Y.ToData(c.From.y()));
    EXPECT_DOUBLE_EQ(lines.back().first.X1, l.X.ToData(400));
  }
  lines.clear();
  Drag(Qt::LeftButton, QPoint(200, 200), QPoint(420, 300), Qt::ShiftModifier);
  EXPECT_TRUE(chart.Zoomed()) << "Shift still zooms";
  EXPECT_TRUE(lines.empty());
  chart.UndoZoom();

  Drag(Qt::LeftButton, QPoint(int(f.left()) - 30, 100), QPoint(300, 250), Qt::ControlModifier);
  ASSERT_EQ(bands.size(), 1u);
  EXPECT_DOUBLE_EQ(bands[0].X.Min, l.X.ToData(f.left())) << "the part over the plot";
  EXPECT_DOUBLE_EQ(bands[0].X.Max, l.X.ToData(300));
  EXPECT_DOUBLE_EQ(bands[0].Y.Min, l.Y.ToData(250));
  EXPECT_DOUBLE_EQ(bands[0].Y.Max, l.Y.ToData(100));
  EXPECT_TRUE(lines.empty());
  EXPECT_FALSE(chart.Zoomed());

  const QPoint near(int(l.X.ToPixel(200)) + 3, int(l.Y.ToPixel(20)) - 2);
  Drag(Qt::LeftButton, near, near + QPoint(2, 1)); // hardly moved: a click
  EXPECT_EQ(clicks, (std::vector<std::pair<int, int>>{{1, 1}}));
  EXPECT_TRUE(lines.empty()) << "a click draws no line";
  Drag(Qt::LeftButton, near + QPoint(20, 0), near + QPoint(20, 0));
  EXPECT_EQ(clicks.size(), 1u) << "no marker within reach";
}

TEST_F(View, RightDragKeepsTheDataUnderTheMouse) {
  chart.ZoomTo({{100, 300}, {10, 40}});
  const ChartLayout before = Layout(chart.Ranges());
  const QPoint from(300, 200), to(220, 260);
  Drag(Qt::RightButton, from, to);
  const ChartLayout after = Layout(chart.Ranges());
  EXPECT_NEAR(after.X.ToData(to.x()), before.X.ToData(from.x()), 1e-9);
  EXPECT_NEAR(after.Y.ToData(to.y()), before.Y.ToData(from.y()), 1e-9);
  EXPECT_NEAR(chart.Ranges().X.Span(), 200, 1e-9); // moved, not zoomed
  EXPECT_NEAR(chart.Ranges().Y.Span(), 30, 1e-9);
  chart.UndoZoom();
  EXPECT_FALSE(chart.Zoomed());
}

// Counts the paints a widget gets.
struct PaintCounter : QObject {
  int paints = 0;
  bool eventFilter(QObject*, QEvent* e) override {
    paints += e->type() == QEvent::Paint;
    return false;
  }
};

TEST_F(View, EveryChangeAfterADrawIsDrawnAgain) {
  PaintCounter counter;
  view->installEventFilter(&counter);
  view->show();
  auto settle = [] {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 100)
      QApplication::processEvents(QEventLoop::AllEvents, 10);
  };
  settle();
  for (int round = 0; round < 3; ++round) {
    const int before = counter.paints;
    series->AddXY(600 + round, 1);
    series->AddXY(700 + round, 2);
    settle();
    EXPECT_EQ(counter.paints, before + 1) << "round " << round;
  }
  const int before = counter.paints;
  chart.SetView3D(false); // as it was: nothing to draw
  settle();
  EXPECT_EQ(counter.paints, before);
  view->hide();
  view->removeEventFilter(&counter);
}

TEST_F(View, AnimatedZoomSettlesOnTheSameRanges) {
  chart.SetAnimatedZoom(true);
  view->show();
  const ChartRanges from = chart.Ranges();
  Drag(Qt::LeftButton, QPoint(150, 120), QPoint(420, 300));
  const ChartRanges target = chart.Ranges(); // the state is the target at once
  EXPECT_NE(target, from);
  EXPECT_TRUE(view->Animating());
  EXPECT_NE(view->ShownRanges(), target);

  QElapsedTimer clock;
  clock.start();
  while (view->Animating() && clock.elapsed() < 5000)
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_FALSE(view->Animating());
  EXPECT_EQ(view->ShownRanges(), target);

  // Undo animates back to the automatic ranges.
  chart.UndoZoom();
  EXPECT_TRUE(view->Animating());
  view->FinishAnimation();
  EXPECT_EQ(view->ShownRanges(), from);
  view->hide();
}

} // namespace
