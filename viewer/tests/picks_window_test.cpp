// Picking in the gather window as a user does it (Picks mode, Auto, click, drag, removal,
// undo and redo), the travel-time window following every edit, and the picks files saved,
// read back and asked about before a window closes. Offscreen; the mouse and keys are Qt
// events sent to the gather's widget.
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPrinter>
#include <QWheelEvent>
#include <QWidget>

#include <bit>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "picking/first_breaks_run.h"
#include "picking/pick_files.h"
#include "picking/survey_picking.h"
#include "picking/testing/survey_gather.h"
#include "picking/trace_conditioning.h"
#include "platform/chart/chart_renderer.h"
#include "viewer/gather_window.h"
#include "viewer/pick_message.h"
#include "viewer/state/gather_picking.h"
#include "viewer/state/snap_point.h"
#include "viewer/tests/pick_fixture.h"
#include "viewer/tests/viewer_fixture.h"
#include "viewer/travel_time_window.h"

namespace {

using namespace pick_fixture;

class PicksWindowTest : public ViewerTest {
protected:
  void ShowShot(const std::string& name = "shot.sgy") {
    path_ = Write(name, Shot());
    Open(path_);
    Wavoview->GatherItem->Click();
    Settle();
    view_ = GatherForm->Gather1->Widget();
    ASSERT_TRUE(view_->isVisible());
  }
  QPointF At(double trace, double seconds) const {
    const GatherLayout l = GatherForm->Gather1->Layout(QRectF(view_->rect()));
    return {l.X.ToPixel(trace), l.Y.ToPixel(seconds)};
  }
  void Mouse(QEvent::Type type, QPointF at, Qt::MouseButton button,
             Qt::KeyboardModifiers mods = Qt::NoModifier) {
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : button;
    QMouseEvent e(type, at, view_->mapToGlobal(at),
                  type == QEvent::MouseMove ? Qt::NoButton : button, held, mods);
    QApplication::sendEvent(view_, &e);
  }
  void Click(QPointF at, Qt::MouseButton button = Qt::LeftButton,
             Qt::KeyboardModifiers mods = Qt::NoModifier) {
    Mouse(QEvent::MouseButtonPress, at, button, mods);
    Mouse(QEvent::MouseButtonRelease, at, button, mods);
  }
  void Drag(QPointF from, QPointF to) {
    Mouse(QEvent::MouseButtonPress, from, Qt::LeftButton);
    Mouse(QEvent::MouseMove, (from + to) / 2, Qt::LeftButton);
    Mouse(QEvent::MouseMove, to, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, to, Qt::LeftButton);
  }
  void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QKeyEvent e(QEvent::KeyPress, key, mods);
    QApplication::sendEvent(view_, &e);
  }
  const std::vector<picking::Pick>& Picks() {
    const PickedShot* shot = GatherForm->Session().Find(path_);
    static const std::vector<picking::Pick> none;
    return shot != nullptr ? shot->Edits.Picks() : none;
  }
  std::size_t Picked() {
    std::size_t n = 0;
    for (const picking::Pick& p : Picks())
      n += p.Picked ? 1 : 0;
    return n;
  }
  std::string Folder() const { return std::filesystem::path(path_).parent_path().string(); }

  std::string path_;
  QWidget* view_ = nullptr;
};

TEST_F(PicksWindowTest, ClickDragRemoveUndoAndRedoAsTheUserDoesThem) {
  ShowShot();
  Key(Qt::Key_P);
  ASSERT_TRUE(GatherForm->cbPicks->Checked());
  ASSERT_TRUE(GatherForm->Gather1->PickMode());

  // A click 6 ms late snaps to the onset; Shift+click stays where it was.
  Click(At(3, Onset(3) + 0.006));
  ASSERT_EQ(Picked(), 1u);
  EXPECT_NEAR(Picks()[3].Time, Onset(3), 0.002);
  const QPointF exact = At(5, 0.300);
  Click(exact, Qt::LeftButton, Qt::ShiftModifier);
  const GatherLayout l = GatherForm->Gather1->Layout(QRectF(view_->rect()));
  EXPECT_DOUBLE_EQ(Picks()[5].Time, l.Y.ToData(exact.y()));
  EXPECT_EQ(Picks()[5].Quality, 1.0f) << "a pick by hand";
  EXPECT_EQ(Wavoview->Edit1->Text(), "1") << "in picks mode a click sets no trace";

  // A drag across traces 6..9 along their onsets, a little late: one pick each, one step.
  Drag(At(5.8, Onset(6) + 0.004), At(9.2, Onset(9) + 0.004));
  EXPECT_EQ(Picked(), 6u);
  for (int t = 6; t <= 9; ++t)
    EXPECT_NEAR(Picks()[std::size_t(t)].Time, Onset(t), 0.002) << t;
  EXPECT_EQ(GatherForm->Gather1->Marks().size(), 6u);

  // The status bar reads the pick under the mouse.
  Mouse(QEvent::MouseMove, At(7, 0.2), Qt::NoButton);
  EXPECT_NE(GatherForm->StatusBar->SimpleText().find("Pick 0.1"), std::string::npos)
      << GatherForm->StatusBar->SimpleText();

  // Right click on 3, Delete over 7: removed.
  Click(At(3, 0.1), Qt::RightButton);
  Mouse(QEvent::MouseMove, At(7, 0.2), Qt::NoButton);
  Key(Qt::Key_Delete);
  EXPECT_FALSE(Picks()[3].Picked);
  EXPECT_FALSE(Picks()[7].Picked);
  EXPECT_EQ(Picked(), 4u);

  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_TRUE(Picks()[7].Picked);
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_TRUE(Picks()[3].Picked);
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Picked(), 2u) << "the drag was one step";
  Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(Picked(), 6u);
  GatherForm->btUndo->Click();
  EXPECT_EQ(Picked(), 2u);
  GatherForm->btRedo->Click();
  EXPECT_EQ(Picked(), 6u);
  EXPECT_TRUE(GatherForm->btUndo->Enabled());

  // Out of picks mode the click sets the trace again, and Ctrl+left still zooms in it.
  Key(Qt::Key_P);
  EXPECT_FALSE(GatherForm->Gather1->PickMode());
  Click(At(4, 0.1));
  EXPECT_EQ(Wavoview->Edit1->Text(), "4");
  Key(Qt::Key_P);
  Mouse(QEvent::MouseButtonPress, At(1, 0.05), Qt::LeftButton, Qt::ControlModifier);
  Mouse(QEvent::MouseMove, At(6, 0.2), Qt::LeftButton, Qt::ControlModifier);
  Mouse(QEvent::MouseButtonRelease, At(6, 0.2), Qt::LeftButton, Qt::ControlModifier);
  EXPECT_TRUE(GatherForm->Gather1->Zoomed());
  EXPECT_EQ(Picked(), 6u);
  EXPECT_TRUE(TakeMessages().empty());
}

TEST_F(PicksWindowTest, AutoPicksAsThePickerDoesAndTheTravelTimesFollowEveryEdit) {
  ShowShot();
  Wavoview->TravelTimesItem->Click();
  Settle();
  ASSERT_TRUE(TravelTimeForm->Visible());
  GatherForm->btAuto->Click();

  const picking::ShotPickOutcome console = picking::PickShotFile(path_, {}, std::nullopt);
  ASSERT_EQ(console.Read.Status, picking::ShotFileStatus::Read);
  EXPECT_EQ(Picks(), console.Picks.Picks) << "the same picks as first-breaks";
  ASSERT_GT(Picked(), 0u);

  // Receivers at 5 m a trace from the headers (decimetres, scalar -10).
  const TLineSeries* series = TravelTimeForm->ShotSeries(0);
  ASSERT_NE(series, nullptr);
  ASSERT_EQ(series->Count(), kTraces);
  for (int t = 0; t < kTraces; ++t) {
    EXPECT_DOUBLE_EQ(series->XValues()[std::size_t(t)], 5.0 * t);
    const picking::Pick& p = Picks()[std::size_t(t)];
    if (p.Picked)
      EXPECT_EQ(series->YValues()[std::size_t(t)], p.Time);
    else
      EXPECT_TRUE(std::isnan(series->YValues()[std::size_t(t)]));
  }
  EXPECT_EQ(series->Title(), "shot.sgy");

  // An edit shows at once; so does its undo.
  ASSERT_TRUE(Picks()[4].Picked);
  GatherForm->RemovePick(4);
  EXPECT_TRUE(std::isnan(series->YValues()[4]));
  GatherForm->btUndoClick();
  EXPECT_EQ(series->YValues()[4], Picks()[4].Time);
  GatherForm->btUndoClick();
  for (double y : series->YValues())
    EXPECT_TRUE(std::isnan(y)) << "Auto undone";

  // Hidden, the window follows no edit; shown again, it shows every one made meanwhile.
  TravelTimeForm->Close();
  ASSERT_FALSE(TravelTimeForm->Visible());
  GatherForm->btAuto->Click();
  for (double y : TravelTimeForm->ShotSeries(0)->YValues())
    EXPECT_TRUE(std::isnan(y)) << "rebuilt while hidden";
  Wavoview->TravelTimesItem->Click();
  series = TravelTimeForm->ShotSeries(0);
  ASSERT_NE(series, nullptr);
  EXPECT_EQ(series->YValues()[4], Picks()[4].Time);
  EXPECT_TRUE(TakeMessages().empty());
}

// The geometry's three sources, each from what the headers hold; a spacing typed in the
// travel-time window moves only the shot that needs it.
TEST_F(PicksWindowTest, TravelTimesPlaceReceiversFromCoordinatesOffsetsOrTheSpacing) {
  struct Case {
    const char* Name;
    std::int16_t Scalar;
    std::int32_t SourceX, GroupX, Offset; // for trace 1
    double Receiver1;                     // where trace 1 lands with spacing 2.5
  };
  const Case cases[] = {
      {"coords.sgy", 100, 3, 4, 0, 400}, // multiplier
      {"divided.sgy", -100, 250, 750, 0, 7.5},
      {"offsets.sgy", 0, 0, 0, -30, -30}, // source at 0, receiver at the offset
      {"nothing.sgy", 0, 0, 0, 0, 2.5},   // trace number x spacing
  };
  Wavoview->TravelTimesItem->Click();
  TravelTimeForm->SpacingEdit->SetText("2.5");
  TravelTimeForm->btSpacing->Click();
  std::size_t i = 0;
  for (const Case& c : cases) {
    segy_testing::File f = Shot();
    for (segy_testing::Trace& t : f.Traces) {
      t.CoordinateScalar = c.Scalar;
      t.SourceX = t.GroupX = t.Offset = 0;
    }
    f.Traces[1].SourceX = c.SourceX;
    f.Traces[1].GroupX = c.GroupX;
    f.Traces[1].Offset = c.Offset;
    path_ = Write(c.Name, f);
    Open(path_);
    Wavoview->GatherItem->Click();
    Settle();
    GatherForm->PickAt(1, 0.06, true);
    const TLineSeries* s = TravelTimeForm->ShotSeries(i++);
    ASSERT_NE(s, nullptr) << c.Name;
    ASSERT_EQ(s->Count(), kTraces);
    bool found = false;
    for (int k = 0; k < s->Count(); ++k)
      found = found ||
              (s->XValues()[std::size_t(k)] == c.Receiver1 && s->YValues()[std::size_t(k)] == 0.06);
    EXPECT_TRUE(found) << c.Name;
  }
  // A spacing that is no number is refused with the layer's message; 0 changes nothing.
  TravelTimeForm->SpacingEdit->SetText("x");
  TravelTimeForm->btSpacing->Click();
  EXPECT_EQ(TakeMessages().size(), 1u);
  TravelTimeForm->SpacingEdit->SetText("0");
  TravelTimeForm->btSpacing->Click();
  EXPECT_EQ(GatherForm->Session().Spacing(), 2.5);
}

TEST_F(PicksWindowTest, LineDraggedOverThePicksReadsVelocityAndIntercept) {
  ShowShot();
  for (int t = 0; t < kTraces; ++t)
    GatherForm->PickAt(t, Onset(t), true);
  Wavoview->TravelTimesItem->Click();
  Settle();
  // The picks run 10 ms a trace, 5 m a trace: 500 m/s, through 0.050 s at the source.
  QWidget* chart = TravelTimeForm->Chart1->Widget();
  ASSERT_TRUE(chart->isVisible());
  const ChartLayout l =
      LayoutChart(*TravelTimeForm->Chart1, TravelTimeForm->Chart1->Ranges(), QRectF(chart->rect()));
  const QPointF from(l.X.ToPixel(10), l.Y.ToPixel(Onset(2)));
  const QPointF to(l.X.ToPixel(45), l.Y.ToPixel(Onset(9)));
  for (QEvent::Type type :
       {QEvent::MouseButtonPress, QEvent::MouseMove, QEvent::MouseButtonRelease}) {
    const QPointF at = type == QEvent::MouseButtonPress ? from : to;
    QMouseEvent e(
        type, at, chart->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(chart, &e);
  }
  EXPECT_FALSE(TravelTimeForm->Chart1->Zoomed()) << "the left drag draws, it does not zoom";
  // Read off pixels: as near as a pixel's worth of time and position allows.
  const LineReading& reading = TravelTimeForm->Reading();
  ASSERT_TRUE(reading.HasVelocity);
  EXPECT_NEAR(reading.Velocity, 500, 15);
  ASSERT_TRUE(reading.HasShot);
  EXPECT_NEAR(reading.Intercept, 0.050, 0.002);
  EXPECT_NE(TravelTimeForm->StatusBar->SimpleText().find("Apparent velocity"), std::string::npos);
  // Exactly, without pixels in between.
  TravelTimeForm->DragLine({10, Onset(2), 45, Onset(9)});
  EXPECT_NEAR(TravelTimeForm->Reading().Velocity, 500, 1e-6);
  EXPECT_NE(TravelTimeForm->StatusBar->SimpleText().find("500 m/s"), std::string::npos);
  ASSERT_NE(TravelTimeForm->LineSeries(), nullptr);
  EXPECT_EQ(TravelTimeForm->LineSeries()->Count(), 2);

  // Copy and print as in the chart windows, the line with the picks.
  QApplication::clipboard()->clear();
  TravelTimeForm->Button2->Click();
  const QMimeData* vector = QApplication::clipboard()->mimeData();
  ASSERT_NE(vector, nullptr);
  EXPECT_TRUE(vector->hasFormat("image/svg+xml"));
  TravelTimeForm->RadioButton2->Click();
  TravelTimeForm->Button2->Click();
  EXPECT_TRUE(QApplication::clipboard()->mimeData()->hasImage());
  const std::string pdf = Folder() + "/travel_times.pdf";
  dialogs.ConfigurePrinter = [&pdf](QPrinter& printer) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf));
  };
  dialogs.PrinterSetupAnswers = {true};
  TravelTimeForm->btPrint->Click();
  ASSERT_TRUE(std::filesystem::exists(pdf));
  EXPECT_GT(std::filesystem::file_size(pdf), 1000u);
}

// A source off the spread, every sensor's elevation in the headers: the saved .sgt holds z for
// every sensor, the source's included, as first-breaks writes it; a file of one shot or of two.
TEST_F(PicksWindowTest, ASavedSgtHoldsTheElevationOfASourceOffTheSpread) {
  for (const int shots : {1, 2}) {
    segy_testing::File file;
    for (int shot = 0; shot < shots; ++shot) {
      segy_testing::File one = Shot();
      for (int t = 0; t < kTraces; ++t) {
        segy_testing::Trace& tr = one.Traces[std::size_t(t)];
        tr.SourceX = -50; // decimetres
        tr.Offset = 0;
        tr.Header = {{9, 1 + shot}, {41, 300 + t}, {45, 299}, {69, 1}};
      }
      file.SampleCount = one.SampleCount;
      file.Traces.insert(file.Traces.end(), one.Traces.begin(), one.Traces.end());
    }
    path_ = Write("end" + std::to_string(shots) + ".sgy", file);
    Open(path_);
    Wavoview->GatherItem->Click();
    Settle();
    GatherForm->PickAt(3, 0.07, true);
    const std::string sgt = Folder() + "/end" + std::to_string(shots) + ".sgt";
    dialogs.SaveAnswers = {sgt};
    Wavoview->SavePicksItem->Click();
    std::ifstream in(sgt, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    EXPECT_TRUE(text.str().starts_with("13 # sensors\n#x y z\n-5 0 299\n0 0 300\n5 0 301\n"))
        << text.str();
  }
  EXPECT_TRUE(TakeMessages().empty());
}

TEST_F(PicksWindowTest, PicksSaveAsCsvOrSgtAndOpenBackUndoably) {
  ShowShot();
  // Nothing to save yet: told, and no dialog.
  Wavoview->SavePicksItem->Click();
  EXPECT_EQ(TakeMessages(), std::vector<std::string>{pick_text::NothingToSave});
  EXPECT_TRUE(dialogs.Saves.empty());

  GatherForm->PickAt(2, 0.07, true);
  GatherForm->PickAt(6, 0.11, true);
  const std::string csv = Folder() + "/picks.csv";
  const std::string sgt = Folder() + "/picks.SGT";
  dialogs.SaveAnswers = {std::nullopt, csv, sgt};
  Wavoview->SavePicksItem->Click();
  EXPECT_FALSE(std::filesystem::exists(csv)) << "Cancel writes nothing";
  EXPECT_TRUE(GatherForm->Session().Modified());
  Wavoview->SavePicksItem->Click();
  EXPECT_FALSE(GatherForm->Session().Modified());
  Wavoview->SavePicksItem->Click();
  auto text = [](const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  };
  std::vector<picking::ShotPicks> read;
  ASSERT_EQ(picking::ReadPicksCsv(text(csv), read).Status, picking::PickFileStatus::Read);
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(read[0].File, path_);
  EXPECT_EQ(read[0].Picks, Picks());
  EXPECT_EQ(read[0].Geometry[6].ReceiverX, 30);
  read.clear();
  ASSERT_EQ(picking::ReadPicksSgt(text(sgt), read).Status, picking::PickFileStatus::Read)
      << "the .sgt by its extension, in any case";
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(read[0].Picks.size(), 2u) << "only picked traces are data";
  for (const auto& entry : std::filesystem::directory_iterator(Folder()))
    EXPECT_NE(entry.path().filename().string().rfind(".picks-", 0), 0u) << "no temporary left";

  // Read back over other picks: the file's picks, saved, and the read undoable.
  GatherForm->RemovePick(2);
  GatherForm->PickAt(9, 0.2, true);
  dialogs.OpenAnswers = {csv};
  Wavoview->OpenPicksItem->Click();
  ASSERT_FALSE(dialogs.Opens.empty());
  EXPECT_EQ(dialogs.Opens.back().Title, "Open picks") << "not File > Open's title";
  EXPECT_TRUE(Picks()[2].Picked);
  EXPECT_FALSE(Picks()[9].Picked);
  EXPECT_FALSE(GatherForm->Session().Modified());
  GatherForm->btUndoClick();
  EXPECT_TRUE(Picks()[9].Picked);

  // The .sgt has no file names: its shot finds ours by source and receivers.
  dialogs.OpenAnswers = {sgt};
  Wavoview->OpenPicksItem->Click();
  EXPECT_EQ(GatherForm->Session().Shots().size(), 1u);
  EXPECT_TRUE(Picks()[6].Picked);
  EXPECT_FALSE(Picks()[9].Picked);

  // A .sgt shot from elsewhere becomes a shot of its own, named after the file.
  const std::string other = Folder() + "/other.sgt";
  std::ofstream(other) << "2\n100 0\n105 0\n1\n1 2 0.05\n";
  dialogs.OpenAnswers = {other};
  Wavoview->OpenPicksItem->Click();
  ASSERT_EQ(GatherForm->Session().Shots().size(), 2u);
  const PickedShot& own = *GatherForm->Session().Shots().back();
  EXPECT_EQ(own.File, "other.sgt shot 1 (source at 100 m)");
  EXPECT_EQ(GatherForm->Session().Geometry(own).at(0).ReceiverX, 105);
  EXPECT_TRUE(Picks()[6].Picked) << "the shown shot keeps its picks";

  // A file that is not a picks file changes nothing and says where.
  const std::string bad = Folder() + "/bad.csv";
  std::ofstream(bad) << picking::PicksCsvHeader << "\nshot.sgy,0,0,0,0,abc,1\n";
  dialogs.OpenAnswers = {bad, Folder() + "/missing.csv"};
  Wavoview->OpenPicksItem->Click();
  Wavoview->OpenPicksItem->Click();
  const std::vector<std::string> messages = TakeMessages();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0], bad + ", line 2: " + pick_text::BadNumber);
  EXPECT_EQ(messages[1].rfind(pick_text::ReadFailed, 0), 0u) << messages[1];
  EXPECT_TRUE(Picks()[6].Picked);

  // A name that cannot take the file: told, and the picks stay unsaved.
  GatherForm->PickAt(9, 0.2, true);
  dialogs.SaveAnswers = {Folder()};
  Wavoview->SavePicksItem->Click();
  const std::vector<std::string> failed = TakeMessages();
  ASSERT_EQ(failed.size(), 1u);
  EXPECT_EQ(failed[0].rfind(std::string(pick_text::WriteFailed) + Folder() + ": ", 0), 0u)
      << failed[0];
  EXPECT_TRUE(GatherForm->Session().Modified());
}

TEST_F(PicksWindowTest, ClosingWithUnsavedPicksAsksFirst) {
  ShowShot();
  GatherForm->Close();
  EXPECT_FALSE(GatherForm->Visible());
  EXPECT_TRUE(TakeMessages().empty()) << "nothing to ask about";
  Wavoview->GatherItem->Click();
  Settle();
  GatherForm->PickAt(3, 0.1, true);

  dialogs.MessageAnswers = {IDCANCEL, IDNO};
  GatherForm->Close();
  EXPECT_TRUE(GatherForm->Visible()) << "Cancel keeps it open";
  GatherForm->Close();
  EXPECT_FALSE(GatherForm->Visible()) << "No closes it";
  ASSERT_EQ(dialogs.Messages.size(), 2u);
  EXPECT_EQ(dialogs.Messages[0].Text, pick_text::UnsavedPicksOnHide) << "it says what No does";
  EXPECT_EQ(dialogs.Messages[0].Flags & 0xF, MB_YESNOCANCEL);
  TakeMessages();
  EXPECT_TRUE(GatherForm->Session().Modified()) << "the picks stay for the travel times";
  Wavoview->GatherItem->Click();
  Settle();
  EXPECT_EQ(Picked(), 1u) << "as the question said";

  // The program asks again; Yes with the save cancelled keeps it running.
  dialogs.MessageAnswers = {IDYES, IDYES};
  dialogs.SaveAnswers = {std::nullopt, Folder() + "/end.csv"};
  Wavoview->ExitItem->Click();
  EXPECT_FALSE(Application->Terminated());
  Wavoview->ExitItem->Click();
  EXPECT_TRUE(Application->Terminated());
  EXPECT_TRUE(std::filesystem::exists(Folder() + "/end.csv"));
}

// Three shots in one file (field records 101-103), trace 10 (shot 2's third) dead.
segy_testing::File ThreeShots() {
  segy_testing::File f;
  for (int shot = 0; shot < 3; ++shot) {
    segy_testing::File one = Shot();
    f.SampleCount = one.SampleCount;
    for (int t = 0; t < 8; ++t) {
      one.Traces[std::size_t(t)].Header = {{9, 101 + shot}};
      f.Traces.push_back(one.Traces[std::size_t(t)]);
    }
  }
  f.Traces[10].IdCode = 2;
  return f;
}

TEST_F(PicksWindowTest, AFileOfSeveralShotsIsPickedAndSavedShotByShot) {
  path_ = Write("line.sgy", ThreeShots());
  Open(path_);
  Wavoview->GatherItem->Click();
  Settle();
  view_ = GatherForm->Gather1->Widget();
  ASSERT_EQ(GatherForm->Editor().ShotCount(), 3u);
  EXPECT_EQ(GatherForm->ShotLabel->Caption(), "Shot 1 of 3");
  EXPECT_FALSE(GatherForm->btPreviousShot->Enabled());
  EXPECT_EQ(GatherForm->Gather1->TraceCount(), 8);
  Key(Qt::Key_P);
  Click(At(3, 0.2), Qt::LeftButton, Qt::ShiftModifier);

  // Shot 2 by its key: its own traces, numbered as the file numbers them, and no picks yet.
  Key(Qt::Key_PageDown, Qt::ControlModifier);
  EXPECT_EQ(GatherForm->ShotLabel->Caption(), "Shot 2 of 3");
  EXPECT_EQ(GatherForm->Gather1->Titles().FirstNumber, 8);
  EXPECT_EQ(GatherForm->Gather1->Titles().Heading.at(0),
            path_ + "   shot 2 of 3, field record 102");
  EXPECT_TRUE(GatherForm->Gather1->Marks().empty());
  EXPECT_FALSE(GatherForm->btUndo->Enabled());
  const auto shot2 = [] { return GatherForm->Session().Find(GatherForm->FilePath(), 8); };

  // The dead trace refuses a click, a Shift+click and a drag; its neighbours take theirs,
  // snapped or not, at quality 1.
  Click(At(2, Onset(2) + 0.005));
  Click(At(2, 0.3), Qt::LeftButton, Qt::ShiftModifier);
  EXPECT_EQ(GatherForm->StatusBar->SimpleText(), "A dead trace takes no pick");
  EXPECT_EQ(shot2(), nullptr) << "not even an empty shot";
  Drag(At(0.8, Onset(1) + 0.004), At(3.2, Onset(3) + 0.004));
  ASSERT_NE(shot2(), nullptr);
  const std::vector<picking::Pick>& p2 = shot2()->Edits.Picks();
  EXPECT_FALSE(p2[2].Picked);
  for (int t : {1, 3}) {
    EXPECT_NEAR(p2[std::size_t(t)].Time, Onset(t), 0.002) << t;
    EXPECT_EQ(p2[std::size_t(t)].Quality, 1.0f) << "snapped by hand is still by hand";
  }
  Key(Qt::Key_PageDown, Qt::ControlModifier);
  EXPECT_FALSE(GatherForm->btNextShot->Enabled());
  GatherForm->btPreviousShot->Click();
  GatherForm->btPreviousShot->Click();
  EXPECT_EQ(GatherForm->ShotLabel->Caption(), "Shot 1 of 3");
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Picked(), 0u) << "shot 1's own step";
  EXPECT_TRUE(shot2()->Edits.Picks()[1].Picked) << "shot 2 untouched";
  Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);

  // Out of picks mode a click sets the file's trace number.
  Key(Qt::Key_PageDown, Qt::ControlModifier);
  Key(Qt::Key_P);
  Click(At(5, 0.2));
  EXPECT_EQ(Wavoview->Edit1->Text(), "13");
  EXPECT_EQ(GatherForm->Gather1->Style().Highlight, 5);
  // A trace of another shot Set in the main window brings its shot.
  Wavoview->Edit1->SetText("20");
  Wavoview->btSet->Click();
  EXPECT_EQ(GatherForm->Editor().ShotIndex(), 2u);
  EXPECT_EQ(GatherForm->Gather1->Style().Highlight, 4);
  Key(Qt::Key_PageUp, Qt::ControlModifier);

  // The traces in view go to CSV under their numbers in the file.
  dialogs.SaveAnswers = {Folder() + "/shot2.csv"};
  GatherForm->TracesItem->Click();
  std::ifstream shown(Folder() + "/shot2.csv");
  std::string head;
  std::getline(shown, head);
  EXPECT_EQ(head.rfind("time,trace 8,trace 9,", 0), 0u) << head;

  // Saved, the file's traces by the file's numbers; read back, each shot gets its own.
  const std::string csv = Folder() + "/shots.csv";
  dialogs.SaveAnswers = {csv};
  GatherForm->SavePicksItem->Click();
  std::ifstream in(csv);
  std::ostringstream text;
  text << in.rdbuf();
  std::vector<picking::ShotPicks> read;
  ASSERT_EQ(picking::ReadPicksCsv(text.str(), read).Status, picking::PickFileStatus::Read);
  ASSERT_EQ(read.size(), 1u);
  ASSERT_EQ(read[0].Picks.size(), 24u);
  for (std::size_t t = 0; t < 24; ++t)
    EXPECT_EQ(read[0].Picks[t].Picked, t == 3 || t == 9 || t == 11) << t;
  EXPECT_DOUBLE_EQ(read[0].Geometry[11].ReceiverX, 15) << "shot 2's fourth receiver";
  GatherForm->RemovePick(1);
  dialogs.MessageAnswers = {IDNO};
  dialogs.OpenAnswers = {csv};
  GatherForm->OpenPicksItem->Click();
  EXPECT_TRUE(shot2()->Edits.Picks()[1].Picked) << "shot 2 as saved";
  EXPECT_FALSE(GatherForm->Session().Modified());
  EXPECT_TRUE(TakeMessages().empty());
}

// Reduced time at the fixture's 500 m/s (5 m and 10 ms a trace) lays the onsets flat at
// 50 ms; picks keep their absolute times whichever way they are made.
TEST_F(PicksWindowTest, ReducedTimeAndConditioningChangeTheDisplayOnly) {
  ShowShot();
  GatherForm->cbReduced->SetChecked(true);
  GatherForm->VelocityEdit->SetText("500");
  GatherForm->btApply->Click();
  ASSERT_EQ(GatherForm->Gather1->TimeShifts().size(), std::size_t(kTraces));
  EXPECT_DOUBLE_EQ(GatherForm->Gather1->ShiftOf(6), 0.06);
  EXPECT_NE(GatherForm->StatusBar->SimpleText().find("reduced at 500 m/s"), std::string::npos);
  Key(Qt::Key_P);
  Click(At(6, 0.05), Qt::LeftButton, Qt::ShiftModifier);
  EXPECT_NEAR(Picks()[6].Time, Onset(6), 1e-3) << "absolute";
  Drag(At(1.8, 0.054), At(9.2, 0.054));
  for (int t = 2; t <= 9; ++t)
    EXPECT_NEAR(Picks()[std::size_t(t)].Time, Onset(t), 0.002) << t;
  Mouse(QEvent::MouseMove, At(4, 0.05), Qt::NoButton);
  EXPECT_NE(GatherForm->StatusBar->SimpleText().find("Offset 20 m"), std::string::npos)
      << GatherForm->StatusBar->SimpleText();

  // Exported, the traces in view keep their own times: 40-60 ms shown on traces 2 and 3
  // (shifted 20 and 30 ms) is 60-90 ms of the file.
  GatherForm->Gather1->ZoomTo({{1.5, 3.5}, {0.04, 0.06}});
  dialogs.SaveAnswers = {Folder() + "/reduced.csv"};
  GatherForm->TracesItem->Click();
  std::ifstream csv(Folder() + "/reduced.csv");
  std::vector<std::string> rows;
  for (std::string line; std::getline(csv, line);)
    rows.push_back(line);
  ASSERT_EQ(rows.size(), 32u) << "a heading and samples 60 to 90";
  EXPECT_EQ(rows[1].rfind("0.06,", 0), 0u) << rows[1];
  GatherForm->Gather1->UndoZoom();

  // A time limit ends the unzoomed view; AGC conditions what the cache hands the drawing.
  GatherForm->LimitEdit->SetText("0.2");
  GatherForm->cbAgc->SetChecked(true);
  GatherForm->AgcEdit->SetText("0.05");
  GatherForm->btApply->Click();
  EXPECT_DOUBLE_EQ(GatherForm->Gather1->AutoRanges().Y.Max, 0.2);
  EXPECT_NE(GatherForm->StatusBar->SimpleText().find("AGC 0.05 s"), std::string::npos);
  GatherPlan plan;
  plan.First = 0;
  plan.Last = kTraces - 1;
  plan.TraceCount = kTraces;
  std::vector<float> raw = Shot().Traces[3].Samples;
  picking::ConditioningSettings agc;
  agc.AgcWindow = 0.05;
  ASSERT_EQ(picking::ConditionTrace(raw, 0.001, agc), picking::ConditioningOutcome::Conditioned);
  const std::span<const GatherTrace> shown = GatherForm->Cache().Traces(plan);
  ASSERT_EQ(shown.size(), std::size_t(kTraces));
  EXPECT_TRUE(std::equal(raw.begin(), raw.end(), shown[3].Samples.begin()));

  // Numbers out of range are told and change nothing; Raw undoes every step at once.
  const GatherDisplay before = GatherForm->Display();
  GatherForm->AgcEdit->SetText("0");
  GatherForm->btApply->Click();
  GatherForm->cbAgc->SetChecked(true);
  GatherForm->AgcEdit->SetText("0.05");
  GatherForm->cbBand->SetChecked(true);
  GatherForm->BandLowEdit->SetText("80");
  GatherForm->BandHighEdit->SetText("20");
  GatherForm->btApply->Click();
  EXPECT_EQ(TakeMessages().size(), 2u);
  EXPECT_EQ(GatherForm->Display(), before);
  GatherForm->btRaw->Click();
  EXPECT_EQ(GatherForm->Display(), GatherDisplay{});
  EXPECT_TRUE(GatherForm->Gather1->TimeShifts().empty());
  EXPECT_EQ(GatherForm->StatusBar->SimpleText().find("Raw traces") != std::string::npos, true);
  const std::span<const GatherTrace> again = GatherForm->Cache().Traces(plan);
  EXPECT_EQ(again[3].Samples[200], Shot().Traces[3].Samples[200]);
  EXPECT_EQ(Picked(), 8u) << "no pick moved";
}

// A reduction velocity no wave has (its shifts swamp the times, or are infinite) and band
// corners so low that the filter gave NaN throughout are told and change nothing.
TEST_F(PicksWindowTest, AbsurdReductionAndBandCornersAreRefused) {
  ShowShot();
  const GatherDisplay before = GatherForm->Display();
  GatherForm->cbReduced->SetChecked(true);
  for (const char* v : {"5e-324", "1e-300", "9.99", "100001", "1e300"}) {
    GatherForm->VelocityEdit->SetText(v);
    GatherForm->btApply->Click();
    EXPECT_EQ(TakeMessages().size(), 1u) << v;
    EXPECT_EQ(GatherForm->Display(), before) << v;
  }
  GatherForm->cbReduced->SetChecked(false);
  GatherForm->cbBand->SetChecked(true);
  for (const auto& [low, high] : {std::pair{"1e-10", "150"}, {"0", "0.001"}, {"0.009", "150"}}) {
    GatherForm->BandLowEdit->SetText(low);
    GatherForm->BandHighEdit->SetText(high);
    GatherForm->btApply->Click();
    EXPECT_EQ(TakeMessages().size(), 1u) << low << "-" << high;
    EXPECT_EQ(GatherForm->Display(), before) << low << "-" << high;
  }
  GatherForm->cbReduced->SetChecked(true);
  GatherForm->VelocityEdit->SetText("10");
  GatherForm->BandLowEdit->SetText("0.01");
  GatherForm->btApply->Click();
  EXPECT_TRUE(TakeMessages().empty());
  EXPECT_EQ(GatherForm->Display().Velocity, 10.0);
  EXPECT_EQ(GatherForm->Display().Conditioning.BandLow, 0.01);
  GatherPlan plan;
  plan.First = 0;
  plan.Last = kTraces - 1;
  plan.TraceCount = kTraces;
  for (const GatherTrace& t : GatherForm->Cache().Traces(plan))
    EXPECT_TRUE(
        std::all_of(t.Samples.begin(), t.Samples.end(), [](float v) { return std::isfinite(v); }));
}

// Ctrl+wheel zooms around the mouse in picks mode without picking.
TEST_F(PicksWindowTest, CtrlWheelZoomsInPicksMode) {
  ShowShot();
  Key(Qt::Key_P);
  const QPointF at = At(6, 0.1);
  QWheelEvent in(at, view_->mapToGlobal(at), {}, {0, 240}, Qt::NoButton, Qt::ControlModifier,
                 Qt::NoScrollPhase, false);
  QApplication::sendEvent(view_, &in);
  ASSERT_TRUE(GatherForm->Gather1->Zoomed());
  const ChartRanges r = GatherForm->Gather1->Ranges();
  EXPECT_NEAR(r.X.Span(), double(kTraces) / 1.5625, 1e-9);
  const GatherLayout l = GatherForm->Gather1->Layout(QRectF(view_->rect()));
  // Put, to the few pixels the time labels' new width moves the plot by.
  EXPECT_NEAR(l.X.ToData(at.x()), 6, 0.1) << "the point under the mouse stays put";
  EXPECT_NEAR(l.Y.ToData(at.y()), 0.1, 0.002);
  QWheelEvent out(at, view_->mapToGlobal(at), {}, {0, -480}, Qt::NoButton, Qt::ControlModifier,
                  Qt::NoScrollPhase, false);
  QApplication::sendEvent(view_, &out);
  EXPECT_FALSE(GatherForm->Gather1->Zoomed());
  EXPECT_EQ(Picked(), 0u);
}

// Auto over every shot of a file: each shot picked on its own, as the picker picks it alone.
TEST_F(PicksWindowTest, AutoEveryShotPicksEachShotOnItsOwn) {
  path_ = Write("line.sgy", ThreeShots());
  Open(path_);
  Wavoview->GatherItem->Click();
  Settle();
  GatherForm->AutoEveryShotItem->Click();
  // Each shot as first-breaks picks a file of its traces alone.
  const segy_testing::File all = ThreeShots();
  for (std::int64_t first : {0, 8, 16}) {
    segy_testing::File alone = all;
    alone.Traces.assign(all.Traces.begin() + first, all.Traces.begin() + first + 8);
    const picking::ShotPickOutcome console = picking::PickShotFile(
        Write("alone" + std::to_string(first) + ".sgy", alone), {}, std::nullopt);
    ASSERT_EQ(console.Read.Status, picking::ShotFileStatus::Read);
    const PickedShot* shot = GatherForm->Session().Find(path_, first);
    ASSERT_NE(shot, nullptr) << first;
    EXPECT_EQ(shot->Edits.Picks(), console.Picks.Picks) << first;
  }
  GatherForm->btUndo->Click();
  EXPECT_EQ(Picked(), 0u) << "shot 1's own step";
  EXPECT_GT(GatherForm->Session().Find(path_, 8)->Edits.PickedCount(), 0u);
  EXPECT_TRUE(TakeMessages().empty());
}

// One shot too large for Auto: refused in one message of short lines, nothing picked.
TEST_F(PicksWindowTest, AutoOnAShotTooLargeSaysSoReadably) {
  path_ = Write("big.sgy", segy_testing::File{}); // the scratch folder's name, then the file
  ASSERT_TRUE(segy_testing::WriteSparse(path_, segy_testing::Pc(2000), 100'000, {}));
  Open(path_);
  Wavoview->GatherItem->Click();
  Settle();
  GatherForm->btAuto->Click();
  GatherForm->AutoEveryShotItem->Click();
  const std::vector<std::string> messages = TakeMessages();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0], pick_text::GatherTooLarge);
  std::istringstream lines(messages[0]);
  for (std::string line; std::getline(lines, line);)
    EXPECT_LE(line.size(), 64u) << line;
  EXPECT_EQ(GatherForm->Shot(), nullptr);
}

// A file past kEagerHeaderTraces opens whole without reading its headers; the first pick
// reads them, and finding two shots it shows the clicked trace's shot and picks nothing.
TEST_F(PicksWindowTest, ALargeFileReadsItsHeadersAtTheFirstNeedAndThenShowsItsShots) {
  const std::int64_t n = GatherPickEditor::kEagerHeaderTraces + 1;
  segy_testing::File f;
  f.SampleCount = 10;
  f.Traces.resize(std::size_t(n));
  for (std::int64_t t = 0; t < n; ++t)
    f.Traces[std::size_t(t)].Header = {{9, t < n / 2 ? 1 : 2}};
  path_ = Write("large.sgy", f);
  Open(path_);
  Wavoview->GatherItem->Click();
  Settle();
  view_ = GatherForm->Gather1->Widget();
  EXPECT_FALSE(GatherForm->Editor().HeadersRead());
  EXPECT_EQ(GatherForm->Gather1->TraceCount(), n);
  EXPECT_EQ(GatherForm->ShotLabel->Caption(), "Shot 1 of ?");
  EXPECT_TRUE(GatherForm->btNextShot->Enabled());

  GatherForm->PickAt(n - 5, 0.004, true);
  EXPECT_TRUE(GatherForm->Editor().HeadersRead());
  EXPECT_EQ(GatherForm->ShotLabel->Caption(), "Shot 2 of 2");
  EXPECT_EQ(GatherForm->Shot(), nullptr) << "the first click only found the shots";
  EXPECT_EQ(GatherForm->StatusBar->SimpleText().rfind("This file holds several shots", 0), 0u);
  const std::int64_t inShot = n - 5 - n / 2;
  GatherForm->PickAt(inShot, 0.004, true);
  ASSERT_NE(GatherForm->Shot(), nullptr);
  EXPECT_TRUE(GatherForm->Shot()->Edits.Picks()[std::size_t(inShot)].Picked);

  // Opened again, > reads the shots and shows the first.
  Open(path_);
  Settle();
  ASSERT_FALSE(GatherForm->Editor().HeadersRead());
  GatherForm->btNextShot->Click();
  EXPECT_EQ(GatherForm->ShotLabel->Caption(), "Shot 1 of 2");
  EXPECT_EQ(GatherForm->Gather1->TraceCount(), n / 2);
  EXPECT_TRUE(TakeMessages().empty());
}

// Snapped to a peak, trough or zero crossing, a click lands on the trace as displayed: with a
// band-pass shown, on the filtered wavelet.
TEST_F(PicksWindowTest, SnapChoicesLandOnTheTraceAsShown) {
  ShowShot();
  GatherForm->cbBand->SetChecked(true);
  GatherForm->BandLowEdit->SetText("20");
  GatherForm->BandHighEdit->SetText("60");
  GatherForm->btApply->Click();
  std::vector<float> shown = Shot().Traces[5].Samples;
  picking::ConditioningSettings band;
  band.BandLow = 20;
  band.BandHigh = 60;
  ASSERT_EQ(picking::ConditionTrace(shown, 0.001, band), picking::ConditioningOutcome::Conditioned);
  const double click = Onset(5) + 0.008;
  const double half = GatherForm->SnapHalfWindow();
  struct Case {
    TRadioButton* Button;
    SnapPoint Point;
  };
  for (const Case& c : {Case{GatherForm->rbSnapPeak, SnapPoint::Peak},
                        Case{GatherForm->rbSnapTrough, SnapPoint::Trough},
                        Case{GatherForm->rbSnapZero, SnapPoint::ZeroCrossing}}) {
    c.Button->Click();
    GatherForm->PickAt(5, click, false);
    const std::optional<double> expected = SnapTime(shown, 0, 0.001, click, half, c.Point);
    ASSERT_TRUE(expected.has_value()) << int(c.Point);
    EXPECT_DOUBLE_EQ(Picks()[5].Time, *expected) << int(c.Point);
    EXPECT_EQ(Picks()[5].Quality, 1.0f);
  }
}

// A picks file read for a SEG-Y file with a dead trace leaves out the pick on it, whether the
// file was shown before or not, and says so.
TEST_F(PicksWindowTest, PicksReadForDeadTracesAreLeftOutOfAFileShownOrNot) {
  for (const bool shown : {false, true}) {
    SCOPED_TRACE(shown);
    segy_testing::File f = Shot();
    f.Traces[4].IdCode = 2;
    const std::string name = shown ? "shown.sgy" : "unseen.sgy";
    const std::string segy = Write(name, f);
    path_ = shown ? segy : Write("other.sgy", Shot());
    Open(path_);
    Wavoview->GatherItem->Click();
    Settle();
    picking::ShotPicks picks;
    picks.File = segy;
    for (int t = 0; t < kTraces; ++t) {
      picks.Geometry.push_back({0.0, 5.0 * t, 5.0 * t});
      picks.Picks.push_back({true, Onset(t), 1.0f});
    }
    const std::string csv = Folder() + "/" + name + ".csv";
    std::ofstream(csv) << picking::WritePicksCsv(std::vector<picking::ShotPicks>{picks});
    dialogs.OpenAnswers = {csv};
    GatherForm->OpenPicksItem->Click();
    const PickedShot* read = GatherForm->Session().Find(segy);
    ASSERT_NE(read, nullptr);
    for (int t = 0; t < kTraces; ++t)
      EXPECT_EQ(read->Edits.Picks()[std::size_t(t)].Picked, t != 4) << t;
    char message[160];
    std::snprintf(message, sizeof message, pick_text::PicksOnDeadTraces, std::size_t(1));
    const auto messages = TakeMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], message);
  }
}

// first-breaks over the files, quiet, and its picks read back.
std::vector<picking::ShotPicks> FirstBreaksPicks(const std::vector<std::string>& files,
                                                 const std::string& output) {
  picking::FirstBreaksCommandLine line;
  line.Do = picking::FirstBreaksCommandLine::Action::Pick;
  line.Files = files;
  line.Output = output;
  line.Quiet = true;
  EXPECT_EQ(picking::RunFirstBreaks(line), 0);
  std::ifstream in(line.Output);
  std::ostringstream text;
  text << in.rdbuf();
  std::vector<picking::ShotPicks> console;
  EXPECT_EQ(picking::ReadPicksCsv(text.str(), console).Status, picking::PickFileStatus::Read);
  return console;
}

// Every shot of the file shown, Auto on every shot, against first-breaks over the same shots
// as files, bit for bit; shots of traces traces each.
void ExpectTheSurveyAsFirstBreaksPicksIt(TGatherForm& form, const std::string& path,
                                         const std::vector<picking::ShotPicks>& console,
                                         std::int64_t traces) {
  for (std::size_t shot = 0; shot < console.size(); ++shot) {
    const PickedShot* ours = form.Session().Find(path, std::int64_t(shot) * traces);
    ASSERT_NE(ours, nullptr) << shot;
    ASSERT_EQ(ours->Edits.Picks().size(), console[shot].Picks.size());
    for (std::size_t t = 0; t < ours->Edits.Picks().size(); ++t) {
      const picking::Pick& a = ours->Edits.Picks()[t];
      const picking::Pick& b = console[shot].Picks[t];
      EXPECT_EQ(a.Picked, b.Picked) << shot << " " << t;
      if (a.Picked && b.Picked) {
        EXPECT_EQ(std::bit_cast<std::uint64_t>(a.Time), std::bit_cast<std::uint64_t>(b.Time));
      }
    }
  }
}

// Two shots from either end of one spread (field records 1 and 2): Auto on every shot equals
// first-breaks on the two shots as files, the survey reconciled together, byte for byte.
TEST_F(PicksWindowTest, AutoEveryShotPicksTheSurveyAsFirstBreaksDoes) {
  segy_testing::File both;
  std::vector<std::string> alone;
  for (int shot = 0; shot < 2; ++shot) {
    segy_testing::File one = Shot();
    const int source = shot == 0 ? 0 : 11 * 50; // decimetres, at the first or last receiver
    for (int t = 0; t < kTraces; ++t) {
      segy_testing::Trace& tr = one.Traces[std::size_t(t)];
      // The far shot sees the spread reversed: trace t at the receiver of trace 11 - t.
      const int receiver = shot == 0 ? 50 * t : 50 * (kTraces - 1 - t);
      tr.SourceX = source;
      tr.GroupX = receiver;
      tr.Offset = (receiver - source) / 10;
      tr.Header = {{9, 1 + shot}};
    }
    alone.push_back(Write("end" + std::to_string(shot) + ".sgy", one));
    both.SampleCount = one.SampleCount;
    both.Traces.insert(both.Traces.end(), one.Traces.begin(), one.Traces.end());
  }
  path_ = Write("both.sgy", both);
  Open(path_);
  Wavoview->GatherItem->Click();
  Settle();
  GatherForm->AutoEveryShotItem->Click();
  const std::vector<picking::ShotPicks> console =
      FirstBreaksPicks(alone, Folder() + "/console.csv");
  ASSERT_EQ(console.size(), 2u);
  ExpectTheSurveyAsFirstBreaksPicksIt(*GatherForm, path_, console, kTraces);
  EXPECT_TRUE(TakeMessages().empty());
}

// The shots of a field-like survey over one spread (two of them with far head waves fading)
// as PC-format SEG-Y: each shot alone, its traces numbered as a field record.
segy_testing::File FieldShot(const picking::testing::FieldSurvey& survey, std::size_t s) {
  const picking::GatherData& g = survey.Gathers[s].Data;
  segy_testing::File one;
  one.SampleCount = int(g.SampleCount);
  one.IntervalUs = int(std::lround(g.SampleInterval * 1e6));
  for (std::size_t t = 0; t < g.TraceCount; ++t) {
    segy_testing::Trace tr;
    tr.IdCode = g.Dead[t] ? 2 : 1;
    tr.CoordinateScalar = -10;
    tr.SourceX = std::int32_t(std::lround(10 * survey.Shots[s].Geometry[t].SourceX));
    tr.GroupX = std::int32_t(std::lround(10 * survey.Shots[s].Geometry[t].ReceiverX));
    tr.Header = {{9, std::int64_t(1 + s)}};
    tr.Samples.assign(g.Samples.begin() + std::ptrdiff_t(t * g.SampleCount),
                      g.Samples.begin() + std::ptrdiff_t((t + 1) * g.SampleCount));
    one.Traces.push_back(tr);
  }
  return one;
}

picking::testing::FieldSurvey FadingSurvey() {
  picking::testing::FieldSpec base;
  base.Layers = {{500, 8}, {4500, 0}};
  base.Seed = 223;
  const std::vector<double> sources = {-30.0, -2.5, 57.5, 117.5, 145.0};
  std::vector<picking::testing::FieldSpec> specs = picking::testing::SurveySpecs(base, sources);
  specs[1].HeadWaveFade = specs[3].HeadWaveFade = 2.0;
  return picking::testing::MakeFieldSurvey(specs);
}

// The shots of one file: the refractor lines of the neighbouring shots move far picks, and
// the window's Auto moves the same ones as first-breaks over the shots as files.
TEST_F(PicksWindowTest, AutoEveryShotHoldsFarPicksToTheNeighbouringShotsAsFirstBreaksDoes) {
  const picking::testing::FieldSurvey survey = FadingSurvey();
  segy_testing::File all;
  std::vector<std::string> alone;
  for (std::size_t s = 0; s < survey.Gathers.size(); ++s) {
    const segy_testing::File one = FieldShot(survey, s);
    alone.push_back(Write("field" + std::to_string(s) + ".sgy", one));
    all.SampleCount = one.SampleCount;
    all.IntervalUs = one.IntervalUs;
    all.Traces.insert(all.Traces.end(), one.Traces.begin(), one.Traces.end());
  }
  path_ = Write("survey.sgy", all);
  Open(path_);
  Wavoview->GatherItem->Click();
  Settle();
  GatherForm->AutoEveryShotItem->Click();
  const std::vector<picking::ShotPicks> console =
      FirstBreaksPicks(alone, Folder() + "/console.csv");
  ASSERT_EQ(console.size(), survey.Gathers.size());
  ExpectTheSurveyAsFirstBreaksPicksIt(*GatherForm, path_, console, 24);
  // The survey step did something here: a shot's picks are not its own picker's alone.
  std::size_t moved = 0;
  for (std::size_t s = 0; s < survey.Gathers.size(); ++s) {
    const std::vector<picking::Pick> own =
        picking::PickGather(survey.Gathers[s].Data, picking::PickerSettings{});
    for (std::size_t t = 0; t < own.size(); ++t)
      moved += !(own[t] == console[s].Picks[t]);
  }
  EXPECT_GT(moved, 0u);

  // first-breaks over the one file picks its shots as the window does, and writes them as
  // the window saves them.
  const std::string line = Folder() + "/line.csv";
  const std::vector<picking::ShotPicks> whole = FirstBreaksPicks({path_}, line);
  ASSERT_EQ(whole.size(), 1u);
  ASSERT_EQ(whole[0].Picks.size(), 24 * survey.Gathers.size());
  std::vector<picking::ShotPicks> split(survey.Gathers.size());
  for (std::size_t s = 0; s < split.size(); ++s) {
    const auto from = std::ptrdiff_t(24 * s);
    split[s].Picks.assign(whole[0].Picks.begin() + from, whole[0].Picks.begin() + from + 24);
  }
  ExpectTheSurveyAsFirstBreaksPicksIt(*GatherForm, path_, split, 24);
  const auto text = [](const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream t;
    t << in.rdbuf();
    return t.str();
  };
  const std::string saved = Folder() + "/saved.csv";
  dialogs.SaveAnswers = {saved};
  Wavoview->SavePicksItem->Click();
  EXPECT_EQ(text(saved), text(line));

  // Its picks read back into the file's shots, as CSV and as unified data (which names no
  // file: each shot finds the file's by its source and receivers).
  picking::FirstBreaksCommandLine sgt;
  sgt.Do = picking::FirstBreaksCommandLine::Action::Pick;
  sgt.Files = {path_};
  sgt.Output = Folder() + "/line.sgt";
  sgt.Format = picking::PicksFormat::Sgt;
  sgt.Quiet = true;
  ASSERT_EQ(picking::RunFirstBreaks(sgt), 0);
  for (const std::string& picks : {line, sgt.Output}) {
    SCOPED_TRACE(picks);
    for (const std::int64_t first : {0, 48}) {
      PickedShot* shot = GatherForm->Session().Find(path_, first);
      ASSERT_NE(shot, nullptr);
      (void)shot->Edits.ReplaceAll(std::vector<picking::Pick>(24));
    }
    dialogs.OpenAnswers = {picks};
    Wavoview->OpenPicksItem->Click();
    EXPECT_EQ(GatherForm->Session().Shots().size(), survey.Gathers.size());
    ExpectTheSurveyAsFirstBreaksPicksIt(*GatherForm, path_, split, 24);
  }
  EXPECT_TRUE(TakeMessages().empty());
}

// A file of several shots shown and not picked yet: first-breaks' .sgt of it (which names no
// file) reads back into the file's shots, each found by its source and receivers.
TEST_F(PicksWindowTest, FirstBreaksSgtOfAFileOfSeveralShotsReadsBackIntoItsShots) {
  const picking::testing::FieldSurvey survey = FadingSurvey();
  segy_testing::File all;
  for (std::size_t s = 0; s < survey.Gathers.size(); ++s) {
    const segy_testing::File one = FieldShot(survey, s);
    all.SampleCount = one.SampleCount;
    all.IntervalUs = one.IntervalUs;
    all.Traces.insert(all.Traces.end(), one.Traces.begin(), one.Traces.end());
  }
  path_ = Write("survey.sgy", all);
  Open(path_);
  Wavoview->GatherItem->Click();
  Settle();
  ASSERT_TRUE(GatherForm->Session().Shots().empty());
  const std::vector<picking::ShotPicks> whole = FirstBreaksPicks({path_}, Folder() + "/line.csv");
  ASSERT_EQ(whole.size(), 1u);
  picking::FirstBreaksCommandLine sgt;
  sgt.Do = picking::FirstBreaksCommandLine::Action::Pick;
  sgt.Files = {path_};
  sgt.Output = Folder() + "/line.sgt";
  sgt.Format = picking::PicksFormat::Sgt;
  sgt.Quiet = true;
  ASSERT_EQ(picking::RunFirstBreaks(sgt), 0);
  dialogs.OpenAnswers = {sgt.Output};
  Wavoview->OpenPicksItem->Click();
  std::vector<picking::ShotPicks> split(survey.Gathers.size());
  for (std::size_t s = 0; s < split.size(); ++s) {
    const auto from = std::ptrdiff_t(24 * s);
    split[s].Picks.assign(whole[0].Picks.begin() + from, whole[0].Picks.begin() + from + 24);
  }
  EXPECT_EQ(GatherForm->Session().Shots().size(), survey.Gathers.size());
  ExpectTheSurveyAsFirstBreaksPicksIt(*GatherForm, path_, split, 24);
  EXPECT_EQ(GatherForm->Session().ShotName(*GatherForm->Session().Find(path_, 48)),
            "survey.sgy shot 3 (record 3)");
  EXPECT_TRUE(TakeMessages().empty());
}

// Shots of other files already picked take part as they stand: the shot of a file of its own
// is held to them as the library holds it, and they do not change.
TEST_F(PicksWindowTest, AutoEveryShotHoldsAFileToTheShotsOfOtherFilesAndLeavesThem) {
  const picking::testing::FieldSurvey survey = FadingSurvey();
  segy_testing::File others;
  for (const std::size_t s : {0u, 1u, 2u, 4u}) {
    const segy_testing::File one = FieldShot(survey, s);
    others.SampleCount = one.SampleCount;
    others.IntervalUs = one.IntervalUs;
    others.Traces.insert(others.Traces.end(), one.Traces.begin(), one.Traces.end());
  }
  const std::string othersPath = Write("others.sgy", others);
  Open(othersPath);
  Wavoview->GatherItem->Click();
  Settle();
  GatherForm->AutoEveryShotItem->Click();
  std::vector<picking::ShotPicks> before;
  for (const auto& shot : GatherForm->Session().Shots())
    before.push_back({shot->File, GatherForm->Session().Geometry(*shot), shot->Edits.Picks(), {}});
  ASSERT_EQ(before.size(), 4u);

  path_ = Write("fading.sgy", FieldShot(survey, 3));
  Open(path_);
  Wavoview->GatherItem->Click();
  Settle();
  GatherForm->AutoEveryShotItem->Click();

  // The library: the file's shot first, then the session's others, only the first read.
  std::vector<picking::ShotPicks> library = {survey.Shots[3]};
  library[0].Picks = picking::PickGather(survey.Gathers[3].Data, picking::PickerSettings{});
  const std::vector<picking::Pick> alone = library[0].Picks;
  library.insert(library.end(), before.begin(), before.end());
  const picking::SurveyReconciliation done =
      picking::ReconcileSurvey(library, [&](std::size_t s) -> const picking::GatherData* {
        return s == 0 ? &survey.Gathers[3].Data : nullptr;
      });
  EXPECT_GT(done.Refractors.Onsets + done.Refractors.Lines, 0u);
  ASSERT_NE(library[0].Picks, alone);
  const PickedShot* fading = GatherForm->Session().Find(path_);
  ASSERT_NE(fading, nullptr);
  ASSERT_EQ(fading->Edits.Picks().size(), 24u);
  for (std::size_t t = 0; t < 24; ++t) {
    EXPECT_EQ(fading->Edits.Picks()[t].Picked, library[0].Picks[t].Picked) << t;
    EXPECT_EQ(std::bit_cast<std::uint64_t>(fading->Edits.Picks()[t].Time),
              std::bit_cast<std::uint64_t>(library[0].Picks[t].Time))
        << t;
  }
  std::size_t k = 0;
  for (const auto& shot : GatherForm->Session().Shots())
    if (shot->File == othersPath) {
      EXPECT_EQ(shot->Edits.Picks(), before[k++].Picks);
    }
  EXPECT_EQ(k, 4u);
  EXPECT_TRUE(TakeMessages().empty());
}

} // namespace
