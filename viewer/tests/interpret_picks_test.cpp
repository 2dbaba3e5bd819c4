// Model > Interpret picks... offscreen: the session's picks become a model only where the
// save dialog names a file, which is laid over the picks at once; refusals say why before
// any dialog and write nothing.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <filesystem>
#include <unistd.h>

#include "model/testing/refraction_line.h"
#include "viewer/gather_window.h"
#include "viewer/interpret_picks.h"
#include "viewer/model_overlay.h"
#include "viewer/tests/viewer_fixture.h"
#include "viewer/travel_time_window.h"

namespace {

class InterpretPicksTest : public ViewerTest {
protected:
  InterpretPicksTest() {
    folder_ = std::filesystem::temp_directory_path() /
              ("interpret-picks-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder_);
  }
  ~InterpretPicksTest() override { std::filesystem::remove_all(folder_); }

  // A line of shots into 48 receivers, each shot a file of the session.
  void PickLine(std::vector<double> sources) {
    model::testing::LineLayout layout;
    layout.Receivers = model::testing::EvenPositions(0.0, 5.0, 48);
    layout.Sources = std::move(sources);
    std::vector<picking::ShotPicks> shots = model::testing::MakeLine({}, layout);
    for (std::size_t s = 0; s < shots.size(); ++s)
      shots[s].File = (folder_ / ("shot" + std::to_string(s) + ".sgy")).string();
    GatherForm->Session().Take(shots);
    Wavoview->TravelTimesItem->Click();
    Settle();
  }

  static TModelOverlay& Overlay() { return *TravelTimeForm->Model; }

  // The item as the menu shows it.
  static QAction* InterpretItem() {
    for (QAction* action : Overlay().ModelMenu->Action()->menu()->actions())
      if (action->text().toStdString() == "&Interpret picks...")
        return action;
    return nullptr;
  }

  std::filesystem::path folder_;
};

TEST_F(InterpretPicksTest, WritesOnlyWhereTheDialogSaysAndOverlaysAtOnce) {
  PickLine({0.0, 120.0, 235.0});
  ASSERT_NE(InterpretItem(), nullptr);
  const auto path = folder_ / "line.v.in";

  dialogs.SaveAnswers.push_back(std::nullopt);
  InterpretItem()->trigger();
  Settle();
  ASSERT_EQ(dialogs.Saves.size(), 1u);
  EXPECT_EQ(dialogs.Saves[0].Title, interpret_text::SaveTitle);
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_FALSE(Overlay().State().HasModel());

  dialogs.SaveAnswers.push_back(path.string());
  InterpretItem()->trigger();
  Settle();
  EXPECT_TRUE(TakeMessages().empty());
  ASSERT_TRUE(std::filesystem::exists(path));
  ASSERT_TRUE(Overlay().State().HasModel());
  for (std::size_t s = 0; s < 3; ++s)
    ASSERT_NE(Overlay().ModelSeries(s), nullptr) << s;
  const std::string status = TravelTimeForm->StatusBar->SimpleText();
  EXPECT_EQ(status.rfind("Model line.v.in: RMS misfit", 0), 0u) << status;
}

TEST_F(InterpretPicksTest, ASingleShotIsRefusedWithItsInterceptModelAndNothingWritten) {
  PickLine({0.0});
  const auto path = folder_ / "line.v.in";
  dialogs.SaveAnswers.push_back(path.string());
  InterpretItem()->trigger();
  Settle();
  const std::vector<std::string> messages = TakeMessages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find(interpret_text::Refused), std::string::npos) << messages[0];
  EXPECT_NE(messages[0].find("one shot position only"), std::string::npos) << messages[0];
  EXPECT_NE(messages[0].find("intercept-time model under the shot at 0 m"), std::string::npos)
      << messages[0];
  EXPECT_TRUE(dialogs.Saves.empty()) << "no name asked for a model that cannot be made";
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_FALSE(Overlay().State().HasModel());
}

} // namespace
