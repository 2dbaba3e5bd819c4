// The model in the travel-time window on a real desktop (Xvfb with openbox), at each screen
// scale: Model > Open model... through the keys of the menu, the modelled lines on the
// screen in the shot's colour, the lines moving when the file is edited and saved, F5, and
// View > Model on the screen, and the dialog of Model > Shift.... With KIT_SCREENSHOT_DIR
// set, each step leaves a picture.
#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <optional>

#include "model/testing/flat_model_text.h"
#include "platform/chart/chart_renderer.h"
#include "platform/forms/testing/desktop.h"
#include "viewer/gather_window.h"
#include "viewer/model_overlay.h"
#include "viewer/model_section_window.h"
#include "viewer/model_shift_form.h"
#include "viewer/tests/viewer_fixture.h"
#include "viewer/travel_time_window.h"

namespace {

using namespace desktop_testing;

double HeadTime(double x, double v1, double v2) {
  return std::min(x / v1, x / v2 + 20 * std::sqrt(1 / (v1 * v1) - 1 / (v2 * v2)));
}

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

class ModelDesktopTest : public ViewerTest {
protected:
  void SetUp() override {
    if (!OnDesktop())
      GTEST_SKIP() << "needs a desktop: run through scripts/with-desktop";
    folder_ =
        std::filesystem::temp_directory_path() / ("model-desktop-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
    // One shot at 0 into receivers every 8 m, picked on 500 over 2000 m/s.
    picking::ShotPicks shot;
    shot.File = (folder_ / "shot.sgy").string();
    for (int r = 0; r <= 12; ++r) {
      const double x = 8.0 * r;
      shot.Geometry.push_back({0, x, x});
      shot.Picks.push_back({true, HeadTime(x, 500, 2000), 1.0f});
    }
    GatherForm->Session().Take({shot});
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::string SaveModel(double v2) {
    const auto path = folder_ / "v.in";
    const bool existed = std::filesystem::exists(path);
    const auto before = existed ? std::filesystem::last_write_time(path)
                                : std::filesystem::file_time_type::clock::now();
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        << model::testing::FlatModelText({0, 10, 30}, {500, v2});
    std::filesystem::last_write_time(path, before + std::chrono::seconds(1));
    return path.string();
  }

  // The shot's colour within a few pixels of (x, t) on the chart as the X server shows it.
  static bool LineShownAt(double x, double t) {
    QWidget* chart = TravelTimeForm->Chart1->Widget();
    QWidget* top = chart->window();
    const QPoint origin = chart->mapTo(top, QPoint(0, 0));
    const QImage shown =
        QGuiApplication::primaryScreen()
            ->grabWindow(top->winId(), origin.x(), origin.y(), chart->width(), chart->height())
            .toImage();
    const ChartLayout l = LayoutChart(*TravelTimeForm->Chart1, TravelTimeForm->Chart1->Ranges(),
                                      QRectF(chart->rect()));
    const qreal ratio = shown.devicePixelRatio();
    const QPoint at(qRound(l.X.ToPixel(x) * ratio), qRound(l.Y.ToPixel(t) * ratio));
    const TColor c = TTravelTimeForm::ShotColor(0);
    const QColor want(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
    const int reach = qRound(4 * ratio);
    for (int dy = -reach; dy <= reach; ++dy)
      for (int dx = -reach; dx <= reach; ++dx) {
        const QPoint p = at + QPoint(dx, dy);
        if (shown.rect().contains(p) && shown.pixelColor(p) == want)
          return true;
      }
    return false;
  }

  // The screen catches up with what was last drawn, then the picture, when asked for.
  static void Picture(const std::string& name) {
    WaitUntil([] { return false; }, 300);
    ScreenshotIfAsked(name);
  }

  std::filesystem::path folder_;
};

TEST_F(ModelDesktopTest, OpenAModelSeeItsLinesAndWatchThemFollowAnEdit) {
  Wavoview->TravelTimesItem->Click();
  ASSERT_TRUE(WaitForFrame(*TravelTimeForm));
  EXPECT_TRUE(ScreenArea().contains(OuterGeometry(*TravelTimeForm)));
  ASSERT_TRUE(WaitUntil([] { return AcceptsInput(TravelTimeForm->Widget()); }));
  TravelTimeForm->Widget()->activateWindow();
  ASSERT_TRUE(WaitUntil([] { return TravelTimeForm->Widget()->isActiveWindow(); }));

  // A model whose refractor is too fast: its line runs well before the far picks.
  dialogs.OpenAnswers.push_back(SaveModel(3000));
  ASSERT_TRUE(Xdotool({"key", "alt+m"}));
  ASSERT_TRUE(WaitUntil([] { return QApplication::activePopupWidget() != nullptr; }));
  ASSERT_TRUE(Xdotool({"key", "o"}));
  ASSERT_TRUE(WaitUntil([] { return TravelTimeForm->Model->State().HasModel(); }));
  EXPECT_TRUE(TakeMessages().empty());
  ASSERT_TRUE(WaitUntil([] { return LineShownAt(96, HeadTime(96, 500, 3000)); }))
      << "the modelled line at the far receiver";
  EXPECT_FALSE(LineShownAt(96, HeadTime(96, 500, 3000) + 0.006)) << "nothing of the shot there";
  Picture("model_opened");

  // The user fixes the refractor in an editor and saves: the line moves onto the picks.
  SaveModel(2000);
  ASSERT_TRUE(WaitUntil([] { return !LineShownAt(96, HeadTime(96, 500, 3000)); },
                        10 * TModelOverlay::WatchInterval))
      << "the line left its old place";
  EXPECT_NEAR(TravelTimeForm->Model->ModelSeries(0)->YValues().back(), HeadTime(96, 500, 2000),
              0.05e-3);
  Picture("model_reloaded");

  // F5 reads it again on request; the residuals open below the chart, on the screen.
  const auto before = TravelTimeForm->Model->State().Shots()[0].Time;
  ASSERT_TRUE(Xdotool({"key", "F5"}));
  WaitUntil([] { return false; }, 300);
  EXPECT_EQ(TravelTimeForm->Model->State().Shots()[0].Time, before);
  TravelTimeForm->Model->ResidualsItem->Click();
  ASSERT_TRUE(
      WaitUntil([] { return TravelTimeForm->Model->ResidualChart->Widget()->isVisible(); }));
  QWidget* strip = TravelTimeForm->Model->ResidualChart->Widget();
  QWidget* status = TravelTimeForm->StatusBar->Widget();
  EXPECT_LT(strip->mapToGlobal(QPoint(0, 0)).y(), status->mapToGlobal(QPoint(0, 0)).y())
      << "the strip stands above the status bar";

  // View > Model: the section window, framed and on the screen.
  ASSERT_TRUE(Xdotool({"key", "alt+v"}));
  ASSERT_TRUE(WaitUntil([] { return QApplication::activePopupWidget() != nullptr; }));
  ASSERT_TRUE(Xdotool({"key", "m"}));
  ASSERT_TRUE(WaitUntil([] { return TravelTimeForm->Model->Section() != nullptr; }));
  TModelSectionForm& section = *TravelTimeForm->Model->Section();
  ASSERT_TRUE(WaitForFrame(section));
  EXPECT_TRUE(ScreenArea().contains(OuterGeometry(section)));
  section.ShotBox->SetItemIndex(0);
  section.cbPaths->Click();
  EXPECT_EQ(section.PathCount(), 13u);
  Picture("model_section");
  EXPECT_TRUE(TakeMessages().empty());
}

// Model > Shift... through the keys: a modal dialog on the screen with its controls inside
// it, the field focused; typed and Enter moves the model; Escape leaves it as it was. The
// dialog runs its own loop: what the user does in it runs from a timer inside that loop.
TEST_F(ModelDesktopTest, TypeAShiftInItsDialog) {
  Wavoview->TravelTimesItem->Click();
  ASSERT_TRUE(WaitForFrame(*TravelTimeForm));
  TravelTimeForm->Model->Open(SaveModel(2000));
  ASSERT_TRUE(TravelTimeForm->Model->State().HasModel());
  ASSERT_TRUE(WaitUntil([] { return AcceptsInput(TravelTimeForm->Widget()); }));
  TravelTimeForm->Widget()->activateWindow();
  ASSERT_TRUE(WaitUntil([] { return TravelTimeForm->Widget()->isActiveWindow(); }));

  // Opens the dialog by its keys and runs act once it has the keyboard; true once it closed.
  const auto inDialog = [](const std::function<void(TModelShiftForm&)>& act) {
    bool acted = false;
    QTimer poll;
    poll.setInterval(50);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      TModelShiftForm* form = TravelTimeForm->Model->ShiftForm();
      if (acted || form == nullptr || !form->Visible() || !form->Widget()->isActiveWindow() ||
          !form->ShiftEdit->Widget()->hasFocus())
        return;
      acted = true;
      act(*form);
    });
    QTimer guard; // never a dialog left up
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] {
      if (TModelShiftForm* form = TravelTimeForm->Model->ShiftForm())
        form->SetModalResult(mrCancel);
    });
    poll.start();
    guard.start(15000);
    if (!Xdotool({"key", "alt+m"}) ||
        !WaitUntil([] { return QApplication::activePopupWidget() != nullptr; }) ||
        !Xdotool({"key", "s"}))
      return false;
    return WaitUntil(
        [&] { return acted && !TravelTimeForm->Model->ShiftForm()->Visible() && guard.isActive(); },
        14000);
  };

  ASSERT_TRUE(inDialog([](TModelShiftForm& form) {
    EXPECT_EQ(QApplication::activeModalWidget(), form.Widget());
    EXPECT_TRUE(WaitForFrame(form));
    EXPECT_TRUE(ScreenArea().contains(OuterGeometry(form)));
    const QRect inside = form.Widget()->rect();
    for (TControl* c : std::initializer_list<TControl*>{
             form.RuleLabel, form.EmptyLabel, form.ShiftEdit, form.OKButton, form.CancelButton}) {
      const QWidget* w = c->Widget();
      EXPECT_TRUE(inside.contains(QRect(w->mapTo(form.Widget(), QPoint(0, 0)), w->size())))
          << w->objectName().toStdString();
    }
    Picture("model_shift");
    EXPECT_TRUE(Xdotool({"type", "4"}));
    EXPECT_TRUE(Xdotool({"key", "Return"}));
  }));
  EXPECT_EQ(TravelTimeForm->Model->State().Shift(), 4.0);
  EXPECT_NE(TravelTimeForm->StatusBar->SimpleText().find("(shift 4 m, given)"), std::string::npos);

  ASSERT_TRUE(inDialog([](TModelShiftForm& form) {
    EXPECT_EQ(form.ShiftEdit->Text(), "4");
    EXPECT_TRUE(Xdotool({"key", "ctrl+a", "BackSpace", "Escape"}));
  }));
  EXPECT_EQ(TravelTimeForm->Model->State().GivenShift(), std::optional<double>(4.0));
  EXPECT_TRUE(WaitUntil([] { return TravelTimeForm->Widget()->isActiveWindow(); }))
      << "the keys go back to the travel-time window";
  EXPECT_TRUE(TakeMessages().empty());
}
} // namespace
