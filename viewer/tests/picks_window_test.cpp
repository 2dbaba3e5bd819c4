// Picking in the gather window as a user does it (Picks mode, Auto, click, drag, removal,
// undo and redo), the travel-time window following every edit, and the picks files saved,
// read back and asked about before a window closes. Offscreen; the mouse and keys are Qt
// events sent to the gather's widget.
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QPrinter>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "picking/pick_files.h"
#include "platform/chart/chart_renderer.h"
#include "viewer/state/gather_picking.h"
#include "viewer/gather_window.h"
#include "viewer/pick_message.h"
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

  TraceFile file;
  ASSERT_EQ(file.Open(path_), LoadStatus::Loaded);
  picking::GatherData gather;
  ASSERT_EQ(ReadPickerGather(file, 0, kTraces, gather), LoadStatus::Loaded);
  EXPECT_EQ(Picks(), picking::PickGather(gather, {})) << "the same picks as first-breaks";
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
  EXPECT_EQ(dialogs.Messages[0].Text, pick_text::UnsavedPicks);
  EXPECT_EQ(dialogs.Messages[0].Flags & 0xF, MB_YESNOCANCEL);
  TakeMessages();
  EXPECT_TRUE(GatherForm->Session().Modified()) << "the picks stay for the travel times";

  // The program asks again; Yes with the save cancelled keeps it running.
  dialogs.MessageAnswers = {IDYES, IDYES};
  dialogs.SaveAnswers = {std::nullopt, Folder() + "/end.csv"};
  Wavoview->ExitItem->Click();
  EXPECT_FALSE(Application->Terminated());
  Wavoview->ExitItem->Click();
  EXPECT_TRUE(Application->Terminated());
  EXPECT_TRUE(std::filesystem::exists(Folder() + "/end.csv"));
}

} // namespace
