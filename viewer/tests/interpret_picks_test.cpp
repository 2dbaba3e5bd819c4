// Model > Interpret picks... offscreen: the session's picks become a model, as the item's form
// chooses, only where the save dialog names a file, which is laid over the picks at once;
// refusals say why before any dialog and write nothing.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QTimer>
#include <filesystem>
#include <unistd.h>

#include "model/testing/refraction_line.h"
#include "viewer/gather_window.h"
#include "viewer/interpret_picks.h"
#include "viewer/interpret_settings.h"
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
  void PickLine(std::vector<double> sources, const model::testing::LineModel& line = {}) {
    model::testing::LineLayout layout;
    layout.Receivers = model::testing::EvenPositions(0.0, 5.0, 48);
    layout.Sources = std::move(sources);
    std::vector<picking::ShotPicks> shots = model::testing::MakeLine(line, layout);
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

  // Answers the item's form once it is shown (before any save dialog).
  static void WhenAsked(std::function<void(TInterpretSettingsForm&)> answer) {
    QTimer::singleShot(0, [answer = std::move(answer)] {
      ASSERT_NE(InterpretSettingsForm, nullptr) << "the form is not shown";
      answer(*InterpretSettingsForm);
    });
  }
  static void AcceptChoices() {
    WhenAsked([](TInterpretSettingsForm& f) { f.OKButton->Click(); });
  }

  std::filesystem::path folder_;
};

TEST_F(InterpretPicksTest, WritesOnlyWhereTheDialogSaysAndOverlaysAtOnce) {
  PickLine({0.0, 120.0, 235.0});
  ASSERT_NE(InterpretItem(), nullptr);
  const auto path = folder_ / "line.v.in";

  AcceptChoices();
  dialogs.SaveAnswers.push_back(std::nullopt);
  InterpretItem()->trigger();
  Settle();
  ASSERT_EQ(dialogs.Saves.size(), 1u);
  EXPECT_EQ(dialogs.Saves[0].Title, interpret_text::SaveTitle);
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_FALSE(Overlay().State().HasModel());

  AcceptChoices();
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
  AcceptChoices();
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

// The form's layers and weight are the interpretation's; Cancel or a weight that is no number
// makes nothing, and the last choices are offered again.
TEST_F(InterpretPicksTest, TheFormsChoicesMakeTheModel) {
  model::testing::LineModel three;
  three.V3 = 4500.0;
  three.FlatRefractor3 = 30.0;
  PickLine({-60.0, 0.0, 120.0, 235.0, 295.0}, three);
  const auto path = folder_ / "line.v.in";

  WhenAsked([](TInterpretSettingsForm& f) {
    EXPECT_EQ(f.LayersBox->Text(), interpret_settings_text::PicksDecide);
    EXPECT_EQ(f.SmoothingEdit->Text(), "1");
    f.CancelButton->Click();
  });
  InterpretItem()->trigger();
  Settle();
  EXPECT_TRUE(dialogs.Saves.empty());

  std::vector<TRecordedMessage> refused;
  WhenAsked([this, &refused](TInterpretSettingsForm& f) {
    f.LayersBox->SetItemIndex(1);
    f.SmoothingEdit->SetText("-1");
    f.OKButton->Click();
    refused = dialogs.Messages;
    dialogs.Messages.clear();
    EXPECT_EQ(f.ModalResult(), mrNone) << "the form stays for a weight that is no number";
    f.SmoothingEdit->SetText("5");
    f.OKButton->Click();
  });
  dialogs.SaveAnswers.push_back(path.string());
  InterpretItem()->trigger();
  Settle();
  ASSERT_EQ(refused.size(), 1u);
  EXPECT_EQ(refused[0].Text, std::string(interpret_settings_text::BadSmoothing) + "-1.");
  EXPECT_TRUE(TakeMessages().empty());
  ASSERT_TRUE(Overlay().State().HasModel());
  EXPECT_EQ(Overlay().State().Model().Layers.size(), 2u) << "as the form asked, not the picks";

  WhenAsked([](TInterpretSettingsForm& f) {
    EXPECT_EQ(f.LayersBox->Text(), "2");
    EXPECT_EQ(f.SmoothingEdit->Text(), "5");
    f.LayersBox->SetItemIndex(0);
    f.OKButton->Click();
  });
  dialogs.SaveAnswers.push_back(path.string());
  InterpretItem()->trigger();
  Settle();
  EXPECT_EQ(Overlay().State().Model().Layers.size(), 3u) << "as the picks decide";
}

// OK takes a weight as refraction-model invert's --smoothing does, up to model::MaxSmoothing:
// a larger one swamps the picks, and its interpretation failed with advice to smooth more.
TEST_F(InterpretPicksTest, TheFormTakesTheWeightsRefractionModelTakes) {
  const struct {
    const char* Text;
    bool Taken;
  } cases[] = {{"0", true},       {"-0", true},     {"+2.5", true},     {"1e6", true},
               {"1000000", true}, {"1e308", false}, {"1000001", false}, {"1000000.001", false},
               {"-1", false},     {"inf", false},   {"nan", false},     {"++1", false},
               {" 1", false},     {"", false}};
  for (const auto& c : cases) {
    TInterpretSettingsForm form(model::InterpretSettings{});
    form.SmoothingEdit->SetText(c.Text);
    form.OKButton->Click();
    EXPECT_EQ(form.ModalResult() == mrOk, c.Taken) << c.Text;
    EXPECT_EQ(TakeMessages(), c.Taken
                                  ? std::vector<std::string>{}
                                  : std::vector<std::string>{interpret_settings_text::BadSmoothing +
                                                             std::string(c.Text) + "."})
        << c.Text;
  }
  EXPECT_EQ(model::MaxSmoothing, 1e6) << "as BadSmoothing says";
}

// With the Model menu in km and km/s, a model is offered, written and read back in them.
TEST_F(InterpretPicksTest, KilometresOfferWriteAndReadInKilometres) {
  Overlay().UnitsItem->Click();
  ASSERT_EQ(Overlay().Units(), model::ModelUnits::Kilometres);
  PickLine({0.0});
  AcceptChoices();
  InterpretItem()->trigger();
  Settle();
  const std::vector<std::string> messages = TakeMessages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("under the shot at 0 km"), std::string::npos) << messages[0];
  EXPECT_NE(messages[0].find(" km/s"), std::string::npos) << messages[0];
  EXPECT_EQ(messages[0].find(" m/s"), std::string::npos) << messages[0];

  PickLine({0.0, 120.0, 235.0}); // the first shot's picks replaced, two more shots
  const auto path = folder_ / "line.v.in";
  AcceptChoices();
  dialogs.SaveAnswers.push_back(path.string());
  InterpretItem()->trigger();
  Settle();
  EXPECT_TRUE(TakeMessages().empty());
  ASSERT_TRUE(Overlay().State().HasModel());
  const model::LayeredModel& m = Overlay().State().Model();
  EXPECT_LT(m.Boundaries[0].X.back(), 1000.0) << "metres, as the picks' positions";
  EXPECT_NEAR(m.Layers[0].Top.Value.front(), 600.0, 60.0);
}

} // namespace
