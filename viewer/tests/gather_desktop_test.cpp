// The gather window on a real desktop (Xvfb with openbox), at each screen scale: framed and
// wholly on the screen, with the keyboard at the gather, and mouse and keys through the X
// server doing what they do for a user.
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMimeData>
#include <QProcess>
#include <QWidget>

#include "platform/chart/chart_renderer.h"
#include "platform/forms/testing/desktop.h"
#include "viewer/gather_window.h"
#include "viewer/pick_file_commands.h"
#include "viewer/pick_message.h"
#include "viewer/tests/pick_fixture.h"
#include "viewer/tests/viewer_fixture.h"
#include "viewer/travel_time_window.h"

namespace {

using namespace desktop_testing;

class GatherDesktopTest : public ViewerTest {
protected:
  void SetUp() override {
    if (!OnDesktop())
      GTEST_SKIP() << "needs a desktop: run through scripts/with-desktop";
  }
};

// xdotool, bounded; it needs nothing from this process while it runs.
bool Xdotool(const QStringList& args) {
  QProcess tool;
  tool.start(QStringLiteral("xdotool"), args);
  if (!tool.waitForFinished(5000)) {
    tool.kill();
    tool.waitForFinished(1000);
    return false;
  }
  return tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
}

// A click at a point of a widget (in its own logical pixels), in screen pixels for xdotool.
bool ClickAt(QWidget* w, QPointF at) {
  const QPoint dip = w->mapToGlobal(at.toPoint());
  const qreal ratio = w->devicePixelRatioF();
  return Xdotool({"mousemove", QString::number(qRound(dip.x() * ratio)),
                  QString::number(qRound(dip.y() * ratio)), "click", "1"});
}

// A point of a widget in screen pixels for xdotool.
QStringList ScreenPoint(QWidget* w, QPointF at) {
  const QPoint dip = w->mapToGlobal(at.toPoint());
  const qreal ratio = w->devicePixelRatioF();
  return {QString::number(qRound(dip.x() * ratio)), QString::number(qRound(dip.y() * ratio))};
}

bool GatherHasKeys() {
  return WaitUntil([] { return QApplication::focusWidget() == GatherForm->Gather1->Widget(); });
}

TEST_F(GatherDesktopTest, OpensOnTheScreenAndAnswersMouseAndKeys) {
  Open(Write("line.sgy", NumberedTraces(24, 500)));
  Wavoview->GatherItem->Click();
  ASSERT_TRUE(WaitForFrame(*GatherForm));
  const QRect outer = OuterGeometry(*GatherForm);
  EXPECT_TRUE(ScreenArea().contains(outer))
      << "window " << outer.x() << "," << outer.y() << " " << outer.width() << "x" << outer.height()
      << " on " << ScreenArea().width() << "x" << ScreenArea().height();
  EXPECT_TRUE(AnswersPing(GatherForm->Widget()));
  EXPECT_TRUE(AcceptsInput(GatherForm->Widget()));
  EXPECT_GT(GatherForm->Gather1->Widget()->height(), 200) << "the gather gets the room";
  ASSERT_TRUE(GatherHasKeys()) << "the gather has the keyboard once the window is up";

  ASSERT_TRUE(Xdotool({"key", "plus"}));
  EXPECT_TRUE(WaitUntil([] { return GatherForm->GainLabel->Caption() == "Gain x1.41"; }));
  ASSERT_TRUE(Xdotool({"key", "minus", "minus"}));
  EXPECT_TRUE(WaitUntil([] { return GatherForm->GainLabel->Caption() == "Gain x0.71"; }));

  // A click on a control leaves the keys with the gather.
  QWidget* radio = GatherForm->rbColourImage->Widget();
  ASSERT_TRUE(ClickAt(radio, QPointF(8, radio->height() / 2.0)));
  ASSERT_TRUE(WaitUntil([] { return GatherForm->Gather1->Style().Look == GatherLook::Image; }));
  QWidget* button = GatherForm->btGainUp->Widget();
  ASSERT_TRUE(ClickAt(button, QPointF(button->rect().center())));
  ASSERT_TRUE(WaitUntil([] { return GatherForm->GainLabel->Caption() == "Gain x1.00"; }));
  ASSERT_TRUE(GatherHasKeys());
  ASSERT_TRUE(Xdotool({"key", "plus"}));
  EXPECT_TRUE(WaitUntil([] { return GatherForm->GainLabel->Caption() == "Gain x1.41"; }));

  // A click on trace 17 sets it, and the trace window follows.
  QWidget* view = GatherForm->Gather1->Widget();
  const GatherLayout l = GatherForm->Gather1->Layout(QRectF(view->rect()));
  ASSERT_TRUE(ClickAt(view, QPointF(l.X.ToPixel(17), l.Plot.center().y())));
  EXPECT_TRUE(WaitUntil([] { return Form1->Label1->Caption() == "17"; }));
  EXPECT_EQ(Wavoview->Edit1->Text(), "17");
  EXPECT_EQ(GatherForm->Gather1->Style().Highlight, 17);
  EXPECT_TRUE(TakeMessages().empty());
}

TEST_F(GatherDesktopTest, SitsBesideTheOtherWindowsAndCopiesAtTheScreensResolution) {
  Open(Write("line.sgy", NumberedTraces(24, 500)));
  Wavoview->btnFFT->Click();
  Wavoview->GatherItem->Click();
  ASSERT_TRUE(WaitForFrame(*Form1));
  ASSERT_TRUE(WaitForFrame(*Form2));
  ASSERT_TRUE(WaitForFrame(*GatherForm));
  const QRect gather = OuterGeometry(*GatherForm);
  for (TForm* other :
       {static_cast<TForm*>(Wavoview), static_cast<TForm*>(Form1), static_cast<TForm*>(Form2)})
    EXPECT_FALSE(gather.intersects(OuterGeometry(*other))) << other->Name();

  GatherForm->Gather1->CopyToClipboard();
  const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(copied, nullptr);
  QWidget* view = GatherForm->Gather1->Widget();
  const QImage image = copied->imageData().value<QImage>();
  EXPECT_EQ(image.size(),
            (QSizeF(GatherForm->Gather1->ImageWidth(), GatherForm->Gather1->ImageHeight()) *
             view->devicePixelRatioF())
                .toSize());
}

// Picking through the X server: P, a click that snaps to the onset, a drag along the
// arrivals, Ctrl+Z, at the scale the desktop has.
TEST_F(GatherDesktopTest, PicksWithARealClickAndDrag) {
  using namespace pick_fixture;
  const std::string path = Write("shot.sgy", Shot());
  Open(path);
  Wavoview->GatherItem->Click();
  ASSERT_TRUE(WaitForFrame(*GatherForm));
  ASSERT_TRUE(GatherHasKeys());
  ASSERT_TRUE(Xdotool({"key", "p"}));
  ASSERT_TRUE(WaitUntil([] { return GatherForm->Gather1->PickMode(); }));

  QWidget* view = GatherForm->Gather1->Widget();
  const GatherLayout l = GatherForm->Gather1->Layout(QRectF(view->rect()));
  auto picks = [&]() -> std::vector<picking::Pick> {
    const PickedShot* shot = GatherForm->Session().Find(path);
    return shot != nullptr ? shot->Edits.Picks() : std::vector<picking::Pick>{};
  };
  ASSERT_TRUE(ClickAt(view, QPointF(l.X.ToPixel(3), l.Y.ToPixel(Onset(3) + 0.006))));
  ASSERT_TRUE(WaitUntil([&] { return picks().size() > 3 && picks()[3].Picked; }));
  EXPECT_NEAR(picks()[3].Time, Onset(3), 0.002);

  QStringList drag{"mousemove"};
  drag << ScreenPoint(view, QPointF(l.X.ToPixel(5.8), l.Y.ToPixel(Onset(6) + 0.004)));
  drag << QStringList{"mousedown", "1", "mousemove"};
  drag << ScreenPoint(view, QPointF(l.X.ToPixel(7.5), l.Y.ToPixel(Onset(7) + 0.009)));
  drag << "mousemove";
  drag << ScreenPoint(view, QPointF(l.X.ToPixel(9.2), l.Y.ToPixel(Onset(9) + 0.006)));
  drag << QStringList{"mouseup", "1"};
  ASSERT_TRUE(Xdotool(drag));
  ASSERT_TRUE(WaitUntil([&] { return picks()[9].Picked; }));
  for (int t = 6; t <= 9; ++t)
    EXPECT_NEAR(picks()[std::size_t(t)].Time, Onset(t), 0.002) << t;
  EXPECT_EQ(GatherForm->Gather1->Marks().size(), 5u);
  ScreenshotIfAsked("gather_picks");

  ASSERT_TRUE(Xdotool({"key", "ctrl+z"}));
  EXPECT_TRUE(WaitUntil([&] { return !picks()[9].Picked; }));
  EXPECT_TRUE(picks()[3].Picked) << "one step undone: the drag";
  ASSERT_TRUE(Xdotool({"key", "ctrl+shift+z"}));
  EXPECT_TRUE(WaitUntil([&] { return picks()[9].Picked; }));

  // The travel times: on the screen beside the other windows, and a line dragged for real.
  Wavoview->TravelTimesItem->Click();
  ASSERT_TRUE(WaitForFrame(*TravelTimeForm));
  const QRect travel = OuterGeometry(*TravelTimeForm);
  EXPECT_TRUE(ScreenArea().contains(travel));
  EXPECT_FALSE(travel.intersects(OuterGeometry(*GatherForm)));
  EXPECT_FALSE(travel.intersects(OuterGeometry(*Wavoview)));
  QWidget* chart = TravelTimeForm->Chart1->Widget();
  const ChartLayout c =
      LayoutChart(*TravelTimeForm->Chart1, TravelTimeForm->Chart1->Ranges(), QRectF(chart->rect()));
  QStringList line{"mousemove"};
  line << ScreenPoint(chart, QPointF(c.X.ToPixel(30), c.Y.ToPixel(picks()[6].Time)));
  line << QStringList{"mousedown", "1", "mousemove"};
  line << ScreenPoint(chart, QPointF(c.X.ToPixel(45), c.Y.ToPixel(picks()[9].Time)));
  line << QStringList{"mouseup", "1"};
  ASSERT_TRUE(Xdotool(line));
  ASSERT_TRUE(WaitUntil([] { return TravelTimeForm->Reading().HasVelocity; }));
  EXPECT_NEAR(TravelTimeForm->Reading().Velocity, 500, 50) << "5 m a trace, 10 ms a trace";
  ScreenshotIfAsked("travel_times");
  EXPECT_TRUE(TakeMessages().empty());
}

// A file of three shots (field records 101-103) of the picking fixture.
segy_testing::File ThreeShots() {
  segy_testing::File f;
  for (int shot = 0; shot < 3; ++shot) {
    segy_testing::File one = pick_fixture::Shot();
    f.SampleCount = one.SampleCount;
    for (segy_testing::Trace& t : one.Traces) {
      t.Header = {{9, 101 + shot}};
      f.Traces.push_back(t);
    }
  }
  return f;
}

// The window opens at a size to work in and keeps it; shots by key and button, the display
// applied with Enter, and Ctrl+wheel zooming in picks mode, all through the X server.
TEST_F(GatherDesktopTest, ShotsDisplayAndZoomByRealKeysButtonsAndWheel) {
  Open(Write("line.sgy", ThreeShots()));
  Wavoview->GatherItem->Click();
  ASSERT_TRUE(WaitForFrame(*GatherForm));
  const QRect outer = OuterGeometry(*GatherForm);
  EXPECT_TRUE(ScreenArea().contains(outer)) << Str(outer);
  EXPECT_GE(outer.width(), ScreenArea().width() * 45 / 100) << Str(outer);
  EXPECT_GE(outer.height(), ScreenArea().height() * 35 / 100) << Str(outer);
  ASSERT_TRUE(GatherHasKeys());

  ASSERT_TRUE(Xdotool({"key", "ctrl+Next"}));
  EXPECT_TRUE(WaitUntil([] { return GatherForm->Editor().ShotIndex() == 1; }));
  QWidget* next = GatherForm->btNextShot->Widget();
  ASSERT_TRUE(ClickAt(next, QPointF(next->rect().center())));
  EXPECT_TRUE(WaitUntil([] { return GatherForm->ShotLabel->Caption() == "Shot 3 of 3"; }));
  ASSERT_TRUE(GatherHasKeys()) << "the button hands the keys back";
  ASSERT_TRUE(Xdotool({"key", "ctrl+Prior"}));
  EXPECT_TRUE(WaitUntil([] { return GatherForm->Editor().ShotIndex() == 1; }));
  QWidget* previous = GatherForm->btPreviousShot->Widget();
  ASSERT_TRUE(ClickAt(previous, QPointF(previous->rect().center())));
  EXPECT_TRUE(WaitUntil([] { return GatherForm->Editor().ShotIndex() == 0; }));

  // Reduced time typed and applied with Enter from the velocity box.
  QWidget* reduce = GatherForm->cbReduced->Widget();
  ASSERT_TRUE(ClickAt(reduce, QPointF(8, reduce->height() / 2.0)));
  ASSERT_TRUE(WaitUntil([] { return GatherForm->cbReduced->Checked(); }));
  QWidget* velocity = GatherForm->VelocityEdit->Widget();
  ASSERT_TRUE(ClickAt(velocity, QPointF(velocity->rect().center())));
  ASSERT_TRUE(Xdotool({"key", "ctrl+a", "type", "500"}));
  ASSERT_TRUE(Xdotool({"key", "Return"}));
  EXPECT_TRUE(WaitUntil([] { return GatherForm->Display().Velocity == 500; }));
  EXPECT_DOUBLE_EQ(GatherForm->Gather1->ShiftOf(4), 0.04);

  // Picks mode, then the wheel with Ctrl held zooms and picks nothing.
  ASSERT_TRUE(GatherHasKeys());
  ASSERT_TRUE(Xdotool({"key", "p"}));
  ASSERT_TRUE(WaitUntil([] { return GatherForm->Gather1->PickMode(); }));
  QWidget* view = GatherForm->Gather1->Widget();
  const GatherLayout l = GatherForm->Gather1->Layout(QRectF(view->rect()));
  QStringList wheel{"mousemove"};
  wheel << ScreenPoint(view, QPointF(l.X.ToPixel(4), l.Y.ToPixel(0.05)));
  wheel << QStringList{"keydown", "ctrl", "click", "4", "keyup", "ctrl"};
  ASSERT_TRUE(Xdotool(wheel));
  EXPECT_TRUE(WaitUntil([] { return GatherForm->Gather1->Zoomed(); }));
  EXPECT_TRUE(GatherForm->Gather1->PickMode());
  EXPECT_EQ(GatherForm->Editor().Shot(), nullptr) << "no pick";
  ScreenshotIfAsked("gather_reduced");

  // Picks > Auto, every shot of the file, from the keyboard.
  ASSERT_TRUE(Xdotool({"key", "alt+p"}));
  ASSERT_TRUE(Xdotool({"key", "e"}));
  EXPECT_TRUE(WaitUntil([] {
    const PickedShot* last = GatherForm->Session().Find(GatherForm->FilePath(), 24);
    return last != nullptr && last->Edits.PickedCount() > 0;
  }));
  EXPECT_NE(GatherForm->Session().Find(GatherForm->FilePath(), 0), nullptr);

  // Hidden and shown again, the window keeps its size.
  dialogs.MessageAnswers = {IDNO};
  GatherForm->Close();
  Wavoview->GatherItem->Click();
  ASSERT_TRUE(WaitForFrame(*GatherForm));
  EXPECT_TRUE(WaitUntil([&] { return Near(OuterGeometry(*GatherForm), outer); }))
      << Str(OuterGeometry(*GatherForm)) << " after " << Str(outer);
  EXPECT_EQ(TakeMessages(), std::vector<std::string>{pick_text::UnsavedPicksOnHide});
}

// The display's boxes and buttons, the snap and axis choices, and the gather window's own
// Ctrl+S and Ctrl+O, clicked and typed through the X server.
TEST_F(GatherDesktopTest, DisplayButtonsSnapAxisAndPicksKeysByRealClicks) {
  using namespace pick_fixture;
  const std::string path = Write("shot.sgy", Shot());
  Open(path);
  Wavoview->GatherItem->Click();
  ASSERT_TRUE(WaitForFrame(*GatherForm));
  ASSERT_TRUE(GatherHasKeys());
  auto click = [](TControl* c) {
    QWidget* w = c->Widget();
    return ClickAt(w, QPointF(std::min(8, w->width() / 2), w->height() / 2.0));
  };
  ASSERT_TRUE(click(GatherForm->cbAgc));
  ASSERT_TRUE(click(GatherForm->cbNormalise));
  ASSERT_TRUE(
      WaitUntil([] { return GatherForm->cbAgc->Checked() && GatherForm->cbNormalise->Checked(); }));
  QWidget* apply = GatherForm->btApply->Widget();
  ASSERT_TRUE(ClickAt(apply, QPointF(apply->rect().center())));
  EXPECT_TRUE(WaitUntil([] {
    return GatherForm->Display().Conditioning.AgcWindow == 0.1 &&
           GatherForm->Display().Conditioning.Normalise;
  }));
  EXPECT_NE(GatherForm->StatusBar->SimpleText().find("AGC 0.1 s, normalised"), std::string::npos)
      << GatherForm->StatusBar->SimpleText();
  QWidget* raw = GatherForm->btRaw->Widget();
  ASSERT_TRUE(ClickAt(raw, QPointF(raw->rect().center())));
  EXPECT_TRUE(WaitUntil([] { return GatherForm->Display() == GatherDisplay{}; }));
  EXPECT_FALSE(GatherForm->cbAgc->Checked());

  ASSERT_TRUE(click(GatherForm->rbSnapTrough));
  EXPECT_TRUE(WaitUntil([] { return GatherForm->Editor().Snap() == SnapPoint::Trough; }));
  ASSERT_TRUE(click(GatherForm->rbPositionAxis));
  EXPECT_TRUE(
      WaitUntil([] { return GatherForm->Gather1->Titles().ValueAxis == "Receiver position (m)"; }));
  EXPECT_DOUBLE_EQ(GatherForm->Gather1->Titles().TraceValues.at(3), 15);

  // The window's own keys for the picks files: nothing to save yet is told; Open is asked.
  ASSERT_TRUE(GatherHasKeys());
  ASSERT_TRUE(Xdotool({"key", "ctrl+s"}));
  EXPECT_TRUE(WaitUntil([this] { return !dialogs.Messages.empty(); }));
  EXPECT_EQ(TakeMessages(), std::vector<std::string>{pick_text::NothingToSave});
  dialogs.OpenAnswers = {std::nullopt};
  const std::size_t opens = dialogs.Opens.size(); // the file's open among them
  ASSERT_TRUE(Xdotool({"key", "ctrl+o"}));
  EXPECT_TRUE(WaitUntil([&] { return dialogs.Opens.size() > opens; }));
  EXPECT_EQ(dialogs.Opens.back().Filter, kPicksOpenFilter) << "picks, not a SEG-Y file";
  EXPECT_TRUE(dialogs.Saves.empty());
  ScreenshotIfAsked("gather_display");
}

} // namespace
