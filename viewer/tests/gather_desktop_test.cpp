// The gather window on a real desktop (Xvfb with openbox), at each screen scale: framed and
// wholly on the screen, working, with the keyboard at the gather so + and - act at once.
#include <QApplication>
#include <QTest>
#include <QWidget>

#include "platform/forms/testing/desktop.h"
#include "viewer/gather_window.h"
#include "viewer/tests/viewer_fixture.h"

namespace {

using namespace desktop_testing;

class GatherDesktopTest : public ViewerTest {
protected:
  void SetUp() override {
    if (!OnDesktop())
      GTEST_SKIP() << "needs a desktop: run through scripts/with-desktop";
  }
};

TEST_F(GatherDesktopTest, OpensOnTheScreenWithTheKeyboardAtTheGather) {
  Open(Write("line.sgy", NumberedTraces(24, 500)));
  Wavoview->GatherItem->Click();
  ASSERT_TRUE(WaitForFrame(*GatherForm));
  const QRect outer = OuterGeometry(*GatherForm);
  EXPECT_TRUE(ScreenArea().contains(outer))
      << "window " << outer.x() << "," << outer.y() << " " << outer.width() << "x"
      << outer.height() << " on " << ScreenArea().width() << "x" << ScreenArea().height();
  EXPECT_TRUE(AnswersPing(GatherForm->Widget()));
  EXPECT_TRUE(AcceptsInput(GatherForm->Widget()));
  EXPECT_GT(GatherForm->Gather1->Widget()->height(), 200) << "the gather gets the room";

  ASSERT_TRUE(WaitUntil([] { return QApplication::focusWidget() == GatherForm->Gather1->Widget(); }))
      << "the gather has the keyboard once the window is up";
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Plus);
  EXPECT_EQ(GatherForm->GainLabel->Caption(), "Gain x1.41");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Minus);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Minus);
  EXPECT_EQ(GatherForm->GainLabel->Caption(), "Gain x0.71");
  EXPECT_TRUE(TakeMessages().empty());
}

} // namespace
