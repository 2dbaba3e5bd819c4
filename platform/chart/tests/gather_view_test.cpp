// The gather's widget as the user meets it: a click picks a trace, a drag zooms or moves,
// the wheel and the keys scroll, + and - change the gain, and the mouse position is reported.
#include "platform/chart/gather_chart.h"
#include "platform/chart/gather_view.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

class FlatSource : public GatherSource {
public:
  explicit FlatSource(std::int64_t traces) : traces_(traces), zeros_(100, 0.0f) {}
  std::int64_t TraceCount() const override { return traces_; }
  double SampleInterval() const override { return 0.001; }
  AxisRange TimeRange() const override { return {0.0, 0.099}; }
  std::span<const GatherTrace> Traces(const GatherPlan& plan) override {
    out_.clear();
    for (std::int64_t k = plan.First; k <= plan.Last; k += plan.Stride)
      out_.push_back({k, false, 0.0, 0.0f, zeros_});
    return out_;
  }

private:
  std::int64_t traces_;
  std::vector<float> zeros_;
  std::vector<GatherTrace> out_;
};

struct GatherWidget : ::testing::Test {
  FlatSource source{40};
  TGather gather{nullptr};
  QWidget* w = nullptr;
  void SetUp() override {
    gather.SetBounds(0, 0, 600, 400);
    gather.SetSource(&source);
    gather.SetVisible(true);
    w = gather.Widget();
    w->resize(600, 400);
  }
  GatherLayout Layout() const { return gather.Layout(QRectF(w->rect())); }
  void Mouse(QEvent::Type type, Qt::MouseButton button, QPointF at) {
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent e(type, at, w->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : button,
                  held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
  }
  void Drag(Qt::MouseButton button, QPointF from, QPointF to) {
    Mouse(QEvent::MouseButtonPress, button, from);
    Mouse(QEvent::MouseMove, button, to);
    Mouse(QEvent::MouseButtonRelease, button, to);
  }
  void Key(int key) {
    QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier, key == Qt::Key_Plus ? "+" : "");
    QApplication::sendEvent(w, &e);
  }
  void Wheel(int delta) {
    const QPointF at(300, 200);
    QWheelEvent e(at, w->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &e);
  }
};

TEST_F(GatherWidget, ClickPicksTheTraceUnderTheMouseAndDragsDoNot) {
  std::vector<std::int64_t> picked;
  gather.OnTraceClick = [&](std::int64_t k) { picked.push_back(k); };
  const GatherLayout l = Layout();
  const double y = l.Plot.center().y();
  const double spacing = l.X.ToPixel(1) - l.X.ToPixel(0);
  Drag(Qt::LeftButton, {l.X.ToPixel(17) + 0.4 * spacing, y},
       {l.X.ToPixel(17) + 0.4 * spacing + 2, y + 1});
  Drag(Qt::LeftButton, {l.X.ToPixel(0), y}, {l.X.ToPixel(0), y});         // the first trace
  Drag(Qt::LeftButton, {l.Plot.left() - 20, y}, {l.Plot.left() - 20, y}); // off the plot
  EXPECT_EQ(picked, (std::vector<std::int64_t>{17, 0}));
  EXPECT_FALSE(gather.Zoomed());

  Drag(Qt::LeftButton, {l.X.ToPixel(10), l.Y.ToPixel(0.02)}, {l.X.ToPixel(20), l.Y.ToPixel(0.06)});
  EXPECT_EQ(picked.size(), 2u) << "a zoom is not a click";
  ASSERT_TRUE(gather.Zoomed());
  // Mouse positions are whole pixels.
  const double px = l.X.DataPerPixel(), py = l.Y.DataPerPixel();
  EXPECT_NEAR(gather.Ranges().X.Min, 10, px);
  EXPECT_NEAR(gather.Ranges().X.Max, 20, px);
  EXPECT_NEAR(gather.Ranges().Y.Min, 0.02, py);
  EXPECT_NEAR(gather.Ranges().Y.Max, 0.06, py);

  // Right drag: the trace under the mouse stays under it.
  const GatherLayout z = Layout();
  const ChartRanges before = gather.Ranges();
  const QPointF from(std::round(z.X.ToPixel(15)), y), to(std::round(z.X.ToPixel(12)), y);
  Drag(Qt::RightButton, from, to);
  EXPECT_NEAR(Layout().X.ToData(to.x()), z.X.ToData(from.x()), 1e-9);
  EXPECT_NEAR(gather.Ranges().X.Span(), before.X.Span(), 1e-9);
}

TEST_F(GatherWidget, WheelAndKeysScrollThroughTheTraces) {
  gather.ZoomTo({{-0.5, 9.5}, {0, 0.099}});
  Wheel(-120); // towards the user: later traces
  EXPECT_NEAR(gather.Ranges().X.Min, 0.5, 1e-9);
  Wheel(120);
  Wheel(120);
  EXPECT_NEAR(gather.Ranges().X.Min, -0.5, 1e-9) << "stops at the first trace";
  Key(Qt::Key_PageDown);
  EXPECT_NEAR(gather.Ranges().X.Min, 9.5, 1e-9);
  Key(Qt::Key_Right);
  EXPECT_NEAR(gather.Ranges().X.Min, 10.5, 1e-9);
  Key(Qt::Key_End);
  EXPECT_NEAR(gather.Ranges().X.Max, 39.5, 1e-9);
  Key(Qt::Key_Home);
  EXPECT_NEAR(gather.Ranges().X.Min, -0.5, 1e-9);
}

TEST_F(GatherWidget, PlusAndMinusChangeTheGainAndSaySo) {
  int told = 0;
  gather.OnStyleChanged = [&] { ++told; };
  Key(Qt::Key_Plus);
  Key(Qt::Key_Plus);
  EXPECT_NEAR(gather.Style().Gain, 2.0, 1e-12);
  Key(Qt::Key_Minus);
  EXPECT_NEAR(gather.Style().Gain, gather_style::kGainStep, 1e-12);
  EXPECT_EQ(told, 3);
}

TEST_F(GatherWidget, MovesReportTraceAndTimeUnderTheMouse) {
  struct Seen {
    bool inside;
    std::int64_t trace;
    double seconds;
  };
  std::vector<Seen> seen;
  gather.OnHover = [&](bool inside, std::int64_t k, double s) { seen.push_back({inside, k, s}); };
  const GatherLayout l = Layout();
  Mouse(QEvent::MouseMove, Qt::NoButton, {l.X.ToPixel(23), l.Y.ToPixel(0.04)});
  Mouse(QEvent::MouseMove, Qt::NoButton, {2, 2});
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_TRUE(seen[0].inside);
  EXPECT_EQ(seen[0].trace, 23);
  EXPECT_NEAR(seen[0].seconds, 0.04, 1e-9);
  EXPECT_FALSE(seen[1].inside);

  // The mouse stays where it is while the view moves under it: each scroll and zoom tells
  // what is under it now.
  const QPointF at(l.X.ToPixel(5), l.Y.ToPixel(0.04));
  Mouse(QEvent::MouseMove, Qt::NoButton, at);
  gather.ZoomTo({{-0.5, 9.5}, {0, 0.099}});
  const GatherLayout z = Layout();
  const std::int64_t under = TraceAtPixel(z, at.x(), 40);
  EXPECT_EQ(seen.back().trace, under);
  Key(Qt::Key_PageDown);
  EXPECT_EQ(seen.back().trace, under + 10);
  Wheel(120); // at (300, 200): the mouse is there now
  EXPECT_EQ(seen.back().trace, TraceAtPixel(Layout(), 300, 40));
  gather.UndoZoom();
  EXPECT_EQ(seen.back().trace, TraceAtPixel(l, 300, 40));
  EXPECT_TRUE(seen.back().inside);
  // Once it has left, scrolls tell nothing.
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(w, &leave);
  const std::size_t told = seen.size();
  gather.ZoomTo({{-0.5, 9.5}, {0, 0.099}});
  Key(Qt::Key_PageDown);
  EXPECT_EQ(seen.size(), told);
}

// As the chart's: the view hears of every change, and of nothing when a setter keeps a value.
TEST_F(GatherWidget, SettersSignalChangesAndNothingWhenTheyKeepAValue) {
  int heard = 0;
  gather.OnChange = [&, view = gather.OnChange](const ChartChange& change) {
    ++heard;
    view(change);
  };
  FlatSource other(7);
  const std::vector<std::function<void()>> setters = {
      [&] { gather.SetSource(&other); },
      [&] { gather.SetHeading({"a.sgy"}); },
      [&] { gather.SetLook(GatherLook::Image); },
      [&] { gather.SetPalette(GatherPalette::RedWhiteBlue); },
      [&] { gather.SetScaling(GatherScaling::Common); },
      [&] { gather.SetGain(4.0); },
      [&] { gather.SetGain(1e9); }, // clamped: the largest gain, then the same again
      [&] { gather.SetClip(0.5); },
      [&] { gather.SetHighlight(3); },
      [&] {
        gather.ZoomTo({{0.5, 4.5}, {0, 0.05}});
      },
      [&] { gather.UndoZoom(); },
  };
  for (std::size_t i = 0; i < setters.size(); ++i) {
    heard = 0;
    setters[i]();
    EXPECT_EQ(heard, 1) << "setter " << i << " changed the state";
    setters[i]();
    EXPECT_EQ(heard, 1) << "setter " << i << " again changed nothing";
  }
}

} // namespace
