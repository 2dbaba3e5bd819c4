// Model > Interpret picks... on a real desktop (Xvfb with openbox), at each screen scale:
// chosen through the keys of the menu (the popup the window manager lets it open), its form
// of choices modal and in front with the focus, answered by Enter, the model saved where the
// dialog says and its lines over the picks at once. With KIT_SCREENSHOT_DIR
// set, it leaves a picture.
#include <QApplication>
#include <QProcess>
#include <QTimer>
#include <QWidget>

#include <filesystem>
#include <unistd.h>

#include "model/testing/refraction_line.h"
#include "platform/forms/testing/desktop.h"
#include "viewer/gather_window.h"
#include "viewer/interpret_settings.h"
#include "viewer/model_overlay.h"
#include "viewer/tests/viewer_fixture.h"
#include "viewer/travel_time_window.h"

namespace {

using namespace desktop_testing;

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

class InterpretDesktopTest : public ViewerTest {
protected:
  void SetUp() override {
    if (!OnDesktop())
      GTEST_SKIP() << "needs a desktop: run through scripts/with-desktop";
    folder_ = std::filesystem::temp_directory_path() /
              ("interpret-desktop-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
    model::testing::LineLayout layout;
    layout.Receivers = model::testing::EvenPositions(0.0, 5.0, 48);
    layout.Sources = {0.0, 120.0, 235.0};
    std::vector<picking::ShotPicks> shots = model::testing::MakeLine({}, layout);
    for (std::size_t s = 0; s < shots.size(); ++s)
      shots[s].File = (folder_ / ("shot" + std::to_string(s) + ".sgy")).string();
    GatherForm->Session().Take(shots);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::filesystem::path folder_;
};

TEST_F(InterpretDesktopTest, ThroughTheMenuKeysTheModelIsSavedAndShownAtOnce) {
  Wavoview->TravelTimesItem->Click();
  ASSERT_TRUE(WaitForFrame(*TravelTimeForm));
  ASSERT_TRUE(WaitUntil([] { return AcceptsInput(TravelTimeForm->Widget()); }));
  TravelTimeForm->Widget()->activateWindow();
  ASSERT_TRUE(WaitUntil([] { return TravelTimeForm->Widget()->isActiveWindow(); }));

  const auto path = folder_ / "line.v.in";
  dialogs.SaveAnswers.push_back(path.string());
  ASSERT_TRUE(Xdotool({"key", "alt+m"}));
  ASSERT_TRUE(WaitUntil([] { return QApplication::activePopupWidget() != nullptr; }));
  // The form runs its own loop inside the click: looked at from a timer in that loop.
  bool asked = false;
  QTimer poll;
  poll.setInterval(50);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (asked || InterpretSettingsForm == nullptr || !InterpretSettingsForm->Widget()->isVisible())
      return;
    asked = true;
    poll.stop();
    QWidget* form = InterpretSettingsForm->Widget();
    EXPECT_TRUE(WaitForFrame(*InterpretSettingsForm));
    EXPECT_EQ(QApplication::activeModalWidget(), form);
    EXPECT_TRUE(WaitUntil([form] { return form->isActiveWindow() && AcceptsInput(form); }));
    EXPECT_EQ(TransientOwner(form), TravelTimeForm->Widget());
    ScreenshotIfAsked("interpret-choices");
    EXPECT_TRUE(Xdotool({"key", "Return"}));
    // Never left waiting on the form, whatever the keys did.
    QTimer::singleShot(5000, [] {
      if (InterpretSettingsForm != nullptr)
        InterpretSettingsForm->CancelButton->Click();
    });
  });
  poll.start();
  ASSERT_TRUE(Xdotool({"key", "i"}));
  ASSERT_TRUE(WaitUntil([] { return TravelTimeForm->Model->State().HasModel(); }));
  EXPECT_TRUE(asked);
  EXPECT_TRUE(TakeMessages().empty());
  ASSERT_EQ(dialogs.Saves.size(), 1u);
  EXPECT_TRUE(std::filesystem::exists(path));
  // Each shot's modelled line over its picks, near the known model's times, and the misfit
  // leading the status bar.
  const model::testing::LineTimer truth({}, 0.0, 235.0);
  for (std::size_t s = 0; s < 3; ++s) {
    const TLineSeries* line = TravelTimeForm->Model->ModelSeries(s);
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(line->Count(), 48);
    const double source = s == 0 ? 0.0 : s == 1 ? 120.0 : 235.0;
    EXPECT_NEAR(line->YValues().back(), truth.Time(source, 235.0), 1.5e-3) << s;
  }
  EXPECT_EQ(TravelTimeForm->StatusBar->SimpleText().rfind("Model line.v.in: RMS misfit", 0), 0u);
  WaitUntil([] { return false; }, 300);
  ScreenshotIfAsked("interpreted");
}

} // namespace
