// Forms on a real desktop: the window manager frames, places and iconifies them.
#include "platform/forms/testing/desktop.h"
#include "platform/forms/testing/forms_testing.h"

#include "platform/forms/forms.h"

#include <QCoreApplication>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <string>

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

// The outer rectangle a form was designed with, in screen pixels (edges scaled, as the
// layer scales them).
QRect Designed(const TForm& form, int left, int top, int width, int height) {
  int x = form.Scale(left), y = form.Scale(top);
  return QRect(x, y, form.Scale(left + width) - x, form.Scale(top + height) - y);
}

// The window reaches the rectangle (to within a pixel) while events run.
bool Reaches(TForm& form, const QRect& expected) {
  return WaitUntil([&] { return Near(OuterGeometry(form), expected); }, 3000);
}

template <int N> struct TDesigned : TForm {
  TDesigned() { SetPixelsPerInch(120); }
};
TDesigned<1>* Upper = nullptr;
TDesigned<2>* Lower = nullptr;

TEST_F(DesktopTest, ShownFormIsFramedAnsweringAndUsable) {
  Application->CreateForm(Upper);
  Upper->SetBounds(100, 120, 300, 200);
  Upper->Show();
  ASSERT_TRUE(WaitForFrame(*Upper));
  XWindow id = WindowId(Upper->Widget());
  ASSERT_TRUE(Probe().FrameExtents(id));
  EXPECT_GT(Probe().FrameExtents(id)->top, 0) << "the manager gives it a title bar";
  EXPECT_TRUE(AnswersPing(Upper->Widget()));
  EXPECT_TRUE(AcceptsInput(Upper->Widget()));
  std::vector<XWindow> own = Probe().ClientWindowsOf(QCoreApplication::applicationPid());
  EXPECT_NE(std::find(own.begin(), own.end(), id), own.end());
}

// The outer size is the designed one, frame included, so that windows designed one above
// the other leave the gap between them (here 8 design pixels, as for the main window and the
// trace window).
TEST_F(DesktopTest, OuterGeometryIsAsDesignedOnceFramed) {
  Application->CreateForm(Upper);
  Application->CreateForm(Lower);
  Upper->SetBounds(193, 135, 359, 305);
  Lower->SetBounds(102, 448, 543, 393);
  Upper->Show();
  Lower->Show();
  ASSERT_TRUE(WaitForFrame(*Upper));
  ASSERT_TRUE(WaitForFrame(*Lower));
  QRect upper = Designed(*Upper, 193, 135, 359, 305);
  QRect lower = Designed(*Lower, 102, 448, 543, 393);
  EXPECT_TRUE(Reaches(*Upper, upper)) << Describe(Upper->Widget()) << "; designed " << Str(upper);
  EXPECT_TRUE(Reaches(*Lower, lower)) << Describe(Lower->Widget()) << "; designed " << Str(lower);
  EXPECT_FALSE(OuterGeometry(*Upper).intersects(OuterGeometry(*Lower)));

  // Hidden and shown again where it was left, it comes back as designed.
  Lower->Hide();
  Lower->Show();
  ASSERT_TRUE(WaitForFrame(*Lower)) << Describe(Lower->Widget());
  EXPECT_TRUE(Reaches(*Lower, lower)) << "shown again: " << Describe(Lower->Widget());
}

TEST_F(DesktopTest, WindowMovedByTheUserStaysWhereItWasLeft) {
  Application->CreateForm(Upper);
  Upper->SetBounds(193, 135, 359, 305);
  Upper->Show();
  ASSERT_TRUE(WaitForFrame(*Upper));
  QRect designed = Designed(*Upper, 193, 135, 359, 305);
  ASSERT_TRUE(Reaches(*Upper, designed)) << Describe(Upper->Widget());
  // As a drag of the title bar would: the window manager moves the frame.
  Upper->Widget()->move(designed.topLeft() + QPoint(150, 90));
  QPoint moved = designed.topLeft() + QPoint(150, 90);
  QRect movedRect(moved, designed.size());
  ASSERT_TRUE(Reaches(*Upper, movedRect)) << Describe(Upper->Widget());
  Upper->Hide();
  Upper->Show();
  ASSERT_TRUE(WaitForFrame(*Upper)) << Describe(Upper->Widget());
  EXPECT_TRUE(Reaches(*Upper, movedRect)) << Describe(Upper->Widget());
}

} // namespace
