// Forms on a real desktop: the window manager frames, places and iconifies them.
#include "platform/forms/testing/desktop.h"
#include "platform/forms/testing/forms_testing.h"

#include "platform/forms/forms.h"

#include <QCoreApplication>
#include <QWidget>

#include <algorithm>

namespace {

using namespace desktop_testing;

class DesktopTest : public FormsTest {
protected:
  void SetUp() override {
    if (!OnDesktop())
      GTEST_SKIP() << "needs a desktop: run through scripts/with-desktop";
    FormsTest::SetUp();
  }
};

struct TPlain : TForm {};
TPlain* Plain = nullptr;

TEST_F(DesktopTest, ShownFormIsFramedAnsweringAndUsable) {
  Application->CreateForm(Plain);
  Plain->SetBounds(100, 120, 300, 200);
  Plain->Show();
  ASSERT_TRUE(WaitForFrame(*Plain));
  XWindow id = WindowId(Plain->Widget());
  ASSERT_TRUE(Probe().FrameExtents(id));
  EXPECT_GT(Probe().FrameExtents(id)->top, 0) << "the manager gives it a title bar";
  EXPECT_TRUE(AnswersPing(Plain->Widget()));
  EXPECT_TRUE(AcceptsInput(Plain->Widget()));
  std::vector<XWindow> own = Probe().ClientWindowsOf(QCoreApplication::applicationPid());
  EXPECT_NE(std::find(own.begin(), own.end(), id), own.end());
}

} // namespace
