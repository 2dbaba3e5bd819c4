// The model in the travel-time window, offscreen: Model > Open model..., the modelled lines
// over the picks, the misfit, the residual strip, the lines following the file as it is
// edited (and keeping the last good model when an edit is half saved), View > Model, and
// Model > Shift....
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QPrinter>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "model/testing/flat_model_text.h"
#include "viewer/gather_window.h"
#include "viewer/model_message.h"
#include "viewer/model_overlay.h"
#include "viewer/model_section_window.h"
#include "viewer/model_shift_form.h"
#include "viewer/tests/viewer_fixture.h"
#include "viewer/travel_time_window.h"

namespace {

double HeadTime(double x, double v1, double v2) {
  return std::min(x / v1, x / v2 + 20 * std::sqrt(1 / (v1 * v1) - 1 / (v2 * v2)));
}

class ModelWindowTest : public ViewerTest {
protected:
  ModelWindowTest() {
    folder_ = std::filesystem::temp_directory_path() /
              ("model-window-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder_);
    // Two shots at 0 and 96 m into receivers every 8 m, picked 1 ms late on 500 over 2000 m/s.
    std::vector<picking::ShotPicks> shots;
    for (const double source : {0.0, 96.0}) {
      picking::ShotPicks shot;
      shot.File = (folder_ / ("shot" + std::to_string(int(source)) + ".sgy")).string();
      for (int r = 0; r <= 12; ++r) {
        const double x = 8.0 * r;
        shot.Geometry.push_back({source, x, x - source});
        shot.Picks.push_back({true, HeadTime(std::fabs(x - source), 500, 2000) + 0.001, 1.0f});
      }
      shots.push_back(shot);
    }
    GatherForm->Session().Take(shots);
    Wavoview->TravelTimesItem->Click();
    Settle();
  }
  ~ModelWindowTest() override { std::filesystem::remove_all(folder_); }

  // Written as an editor saving it later would leave it: a newer time stamp.
  std::string SaveModel(const std::string& text) {
    const auto path = folder_ / "v.in";
    const bool existed = std::filesystem::exists(path);
    const auto before = existed ? std::filesystem::last_write_time(path)
                                : std::filesystem::file_time_type::clock::now();
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    std::filesystem::last_write_time(path, before + std::chrono::seconds(1));
    return path.string();
  }

  void OpenModel(const std::string& path) {
    dialogs.OpenAnswers.push_back(path);
    Overlay().OpenModelItem->Click();
    Settle();
  }

  static TModelOverlay& Overlay() { return *TravelTimeForm->Model; }

  std::filesystem::path folder_;
};

TEST_F(ModelWindowTest, TheLinesFollowTheModelFileThroughItsEdits) {
  OpenModel(SaveModel(model::testing::FlatModelText({0, 10, 30}, {500, 2000})));
  EXPECT_TRUE(TakeMessages().empty());
  ASSERT_TRUE(Overlay().WatchTimer->Enabled());
  for (std::size_t s = 0; s < 2; ++s) {
    const TLineSeries* line = Overlay().ModelSeries(s);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->SeriesColor(), TTravelTimeForm::ShotColor(s)) << "the shot's colour";
    EXPECT_TRUE(line->Dashed());
    const double source = s == 0 ? 0.0 : 96.0;
    ASSERT_EQ(line->Count(), 13);
    for (int i = 0; i < line->Count(); ++i) {
      const double x = line->XValues()[std::size_t(i)];
      EXPECT_NEAR(line->YValues()[std::size_t(i)], HeadTime(std::fabs(x - source), 500, 2000),
                  0.05e-3);
    }
  }
  // One entry for the dashed lines, above the shots, and no entry a line.
  std::vector<std::string> listed;
  for (int i = 0; i < TravelTimeForm->Chart1->SeriesCount(); ++i)
    if (const TChartSeries* series = TravelTimeForm->Chart1->GetSeries(i); series->ShowInLegend())
      listed.push_back(series->Title());
  EXPECT_EQ(listed, (std::vector<std::string>{"Model: v.in", "shot0.sgy", "shot96.sgy"}));
  EXPECT_TRUE(Overlay().LegendSeries()->Dashed());
  EXPECT_EQ(Overlay().LegendSeries()->Count(), 0);
  const std::string status = TravelTimeForm->StatusBar->SimpleText();
  EXPECT_EQ(status.rfind("Model v.in: RMS misfit 1.00 ms over 26 picks (shift 0 m)", 0), 0u)
      << status;

  // The refractor made faster in an editor: the next look at the file reads it again.
  const double farBefore = Overlay().ModelSeries(0)->YValues().back();
  SaveModel(model::testing::FlatModelText({0, 10, 30}, {500, 3000}));
  Overlay().WatchTimer->OnTimer();
  EXPECT_NEAR(Overlay().ModelSeries(0)->YValues().back(), HeadTime(96, 500, 3000), 0.05e-3);
  EXPECT_LT(Overlay().ModelSeries(0)->YValues().back(), farBefore);

  // Caught half saved: no box, the last good lines stay, and the status says why.
  const std::vector<double> good = Overlay().ModelSeries(0)->YValues();
  SaveModel(model::testing::FlatModelText({0, 10, 30}, {500, 2000}).substr(0, 60));
  Overlay().WatchTimer->OnTimer();
  EXPECT_TRUE(TakeMessages().empty());
  EXPECT_EQ(Overlay().ModelSeries(0)->YValues(), good);
  EXPECT_NE(TravelTimeForm->StatusBar->SimpleText().find(
                "Model not reloaded: v.in: Unexpected end-of-file from Quarde"),
            std::string::npos)
      << TravelTimeForm->StatusBar->SimpleText();

  // Saved whole again: read, and the note goes.
  SaveModel(model::testing::FlatModelText({0, 10, 30}, {500, 2000}));
  Overlay().WatchTimer->OnTimer();
  EXPECT_NEAR(Overlay().ModelSeries(0)->YValues().back(), farBefore, 1e-12);
  EXPECT_EQ(TravelTimeForm->StatusBar->SimpleText().find("not reloaded"), std::string::npos);

  // A pick moved by hand moves the misfit with it.
  PickedShot& shot = *GatherForm->Session().Shots()[0];
  std::vector<picking::Pick> picks = shot.Edits.Picks();
  for (picking::Pick& p : picks)
    p.Time -= 0.001;
  (void)shot.Edits.ReplaceAll(picks);
  GatherForm->Session().Changed();
  Settle();
  EXPECT_NE(TravelTimeForm->StatusBar->SimpleText().find("RMS misfit 0.71 ms"), std::string::npos)
      << TravelTimeForm->StatusBar->SimpleText();
}

TEST_F(ModelWindowTest, ResidualsOnDemandAndRefusalsInVeltabsWords) {
  // A model veltab refuses: its words in the box, no model taken.
  OpenModel(SaveModel(" 1   0.00 2.0.00\n"));
  std::vector<std::string> messages = TakeMessages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].rfind(std::string(model_text::Refused) + (folder_ / "v.in").string() +
                                  ": v.in line 1, columns 11-17 (position line): the real field",
                              0),
            0u)
      << messages[0];
  EXPECT_FALSE(Overlay().State().HasModel());
  EXPECT_EQ(Overlay().ModelSeries(0), nullptr);
  Overlay().ReloadItem->Click();
  messages = TakeMessages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], model_text::NoModelYet);

  OpenModel(SaveModel(model::testing::FlatModelText({0, 10, 30}, {500, 2000})));
  EXPECT_FALSE(Overlay().ResidualChart->Visible());
  Overlay().ResidualsItem->Click();
  EXPECT_TRUE(Overlay().ResidualChart->Visible());
  const TLineSeries* residuals = Overlay().ResidualSeries(1);
  ASSERT_NE(residuals, nullptr);
  ASSERT_EQ(residuals->Count(), 13);
  for (const double ms : residuals->YValues())
    EXPECT_NEAR(ms, 1.0, 0.05);
  Overlay().ResidualsItem->Click();
  EXPECT_FALSE(Overlay().ResidualChart->Visible());

  // The same model in km and km/s: read again in those units, the same lines.
  const std::vector<double> metres = Overlay().ModelSeries(0)->YValues();
  SaveModel(model::testing::FlatModelText({0, 0.01, 0.03}, {0.5, 2.0}, 0.1));
  Overlay().UnitsItem->Click();
  EXPECT_EQ(Overlay().UnitsItem->Caption(), "&Units: km and km/s");
  ASSERT_EQ(Overlay().ModelSeries(0)->YValues().size(), metres.size());
  for (std::size_t i = 0; i < metres.size(); ++i)
    EXPECT_NEAR(Overlay().ModelSeries(0)->YValues()[i], metres[i], 1e-6);
}

TEST_F(ModelWindowTest, ViewModelShowsTheSectionAndThePathsOfAShot) {
  OpenModel(SaveModel(model::testing::FlatModelText({0, 10, 30}, {500, 2000})));
  Overlay().SectionItem->Click();
  Settle();
  TModelSectionForm* section = Overlay().Section();
  ASSERT_NE(section, nullptr);
  ASSERT_TRUE(section->Visible());
  ASSERT_NE(section->BoundarySeries(1), nullptr);
  EXPECT_EQ(section->BoundarySeries(1)->YValues().front(), 10.0);
  EXPECT_TRUE(section->Chart1->LeftAxis.Inverted());
  EXPECT_EQ(section->Chart1->Image().Columns, TModelSectionForm::ImageColumns);
  // The top layer's colour above the refractor, the refractor's below it.
  const ChartImage& image = section->Chart1->Image();
  EXPECT_EQ(image.Pixels[0], TModelSectionForm::VelocityColor(0.0));
  EXPECT_EQ(image.Pixels.back(), TModelSectionForm::VelocityColor(1.0));
  EXPECT_TRUE(section->Chart1->ColorBar().Visible);
  EXPECT_EQ(section->SourceSeries()->Count(), 2) << "two sources";
  EXPECT_FALSE(section->SourceSeries()->LineVisible());
  EXPECT_EQ(section->PathCount(), 0u);
  section->ShotBox->SetItemIndex(0);
  section->cbPaths->Click();
  EXPECT_EQ(section->PathCount(), 13u);
  // Copy and print as in the chart windows: the image under the lines, in both copies.
  QApplication::clipboard()->clear();
  section->Button2->Click();
  ASSERT_NE(QApplication::clipboard()->mimeData(), nullptr);
  const QByteArray svg = QApplication::clipboard()->mimeData()->data("image/svg+xml");
  EXPECT_NE(svg.indexOf("<image"), -1) << "the velocity colours";
  section->RadioButton2->Click();
  section->Button2->Click();
  EXPECT_TRUE(QApplication::clipboard()->mimeData()->hasImage());
  const std::string pdf = (folder_ / "section.pdf").string();
  dialogs.ConfigurePrinter = [&pdf](QPrinter& printer) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf));
  };
  dialogs.PrinterSetupAnswers = {true};
  section->btPrint->Click();
  ASSERT_TRUE(std::filesystem::exists(pdf));
  EXPECT_GT(std::filesystem::file_size(pdf), 1000u);

  // The model changes on disk: the section follows.
  SaveModel(model::testing::FlatModelText({0, 12, 30}, {500, 2000}));
  Overlay().WatchTimer->OnTimer();
  EXPECT_EQ(section->BoundarySeries(1)->YValues().front(), 12.0);
}

// Model > Shift...: a shift typed moves the model under the picks and stays through reloads;
// text that is no number, or a shift that would round the picks' positions, keeps the dialog
// open and changes nothing; empty gives the choice back to the kit.
TEST_F(ModelWindowTest, AShiftTypedPlacesTheModelUnderThePicks) {
  std::string dipping = model::testing::FlatModelText({0, 10, 30}, {500, 2000});
  const std::string level = " 0   10.00  10.00\n";
  ASSERT_NE(dipping.find(level), std::string::npos);
  dipping.replace(dipping.find(level), level.size(), " 0    5.00  25.00\n");
  const std::string path = SaveModel(dipping);
  OpenModel(path);
  ASSERT_EQ(Overlay().State().Shift(), 0.0) << "chosen: no position is negative";
  const std::vector<double> chosen = Overlay().ModelSeries(0)->YValues();

  // Typed into the dialog while it is up, each text followed by OK; Cancel if it stays up.
  const auto typeShift = [](std::vector<std::string> typed) {
    QTimer::singleShot(0, [typed] {
      TModelShiftForm& form = *Overlay().ShiftForm(); // made before it is shown
      const auto up = [&form] { return form.ModalResult() == mrNone; };
      for (const std::string& text : typed)
        if (up()) {
          form.ShiftEdit->SetText(text);
          form.OKButton->Click();
        }
      if (up())
        form.CancelButton->Click();
    });
    Overlay().ShiftItem->Click();
    Settle();
  };
  typeShift({"4"});
  EXPECT_EQ(Overlay().State().GivenShift(), std::optional<double>(4.0));
  EXPECT_EQ(Overlay().State().Shift(), 4.0);
  EXPECT_NE(Overlay().ModelSeries(0)->YValues(), chosen) << "a deeper refractor under them";
  EXPECT_NE(TravelTimeForm->StatusBar->SimpleText().find("(shift 4 m, given)"), std::string::npos)
      << TravelTimeForm->StatusBar->SimpleText();
  const std::vector<double> shifted = Overlay().ModelSeries(0)->YValues();
  Overlay().ReloadItem->Click();
  EXPECT_EQ(Overlay().ModelSeries(0)->YValues(), shifted) << "kept through a reload";

  typeShift({"4 m", "nan"});
  EXPECT_EQ(TakeMessages(), (std::vector<std::string>(2, model_text::BadShift)));
  EXPECT_EQ(Overlay().State().GivenShift(), std::optional<double>(4.0)) << "cancelled";
  // Sums that round the positions by more than a millimetre are refused as refraction-model
  // times refuses them; 1e12 still keeps these to the millimetre.
  typeShift({"1e30", "-1e17"});
  EXPECT_EQ(TakeMessages(), (std::vector<std::string>(2, model_text::ShiftTooLarge)));
  EXPECT_EQ(Overlay().State().GivenShift(), std::optional<double>(4.0)) << "nothing changed";
  EXPECT_EQ(Overlay().ModelSeries(0)->YValues(), shifted);
  typeShift({"1e12"});
  EXPECT_TRUE(TakeMessages().empty());
  EXPECT_EQ(Overlay().State().GivenShift(), std::optional<double>(1e12));
  typeShift({"-2.5"});
  EXPECT_EQ(Overlay().State().Shift(), -2.5);
  EXPECT_EQ(Overlay().ShiftForm()->ShiftEdit->Text(), "-2.5") << "shown as given";

  typeShift({" "});
  EXPECT_FALSE(Overlay().State().GivenShift().has_value());
  EXPECT_EQ(Overlay().ModelSeries(0)->YValues(), chosen);
  EXPECT_NE(TravelTimeForm->StatusBar->SimpleText().find("(shift 0 m)"), std::string::npos);
}

} // namespace
