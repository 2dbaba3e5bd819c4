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

  void Mouse(QEvent::Type type, Qt::MouseButton button, QPoint at) {
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : button;
    QMouseEvent e(type, QPointF(at), view->mapToGlobal(QPointF(at)),
                  type == QEvent::MouseMove ? Qt::NoButton : button, held, Qt::NoModifier);
    QApplication::sendEvent(view, &e);
  }
  void Drag(Qt::MouseButton button, QPoint from, QPoint to) {
    Mouse(QEvent::MouseButtonPress, button, from);
    Mouse(QEvent::MouseMove, button, (from + to) / 2);
    Mouse(QEvent::MouseMove, button, to);
    Mouse(QEvent::MouseButtonRelease, button, to);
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
