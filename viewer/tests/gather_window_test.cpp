// The gather window as the main window drives it: View > Gather, the highlight of the trace
// last Set, a click that sets a trace, and a refused file.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPrinter>
#include <QWidget>

#include <unistd.h>

#include <filesystem>

#include "viewer/gather_window.h"
#include "viewer/load_message.h"
#include "viewer/tests/viewer_fixture.h"

namespace {

using GatherWindowTest = ViewerTest;

void ShowGather() {
  Wavoview->GatherItem->Click();
  for (int i = 0; i < 3; ++i)
    Application->ProcessMessages();
}

void ClickAt(QWidget* w, QPointF at) {
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QMouseEvent e(type, at, w->mapToGlobal(at), Qt::LeftButton,
                  type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
  }
}

TEST_F(GatherWindowTest, ShowsTheFileLastOpenedWithTheTraceSetPickedOut) {
  const std::string path = Write("line.sgy", NumberedTraces(6, 64));
  Open(path);
  ShowGather();
  ASSERT_TRUE(GatherForm->Visible());
  EXPECT_EQ(GatherForm->FilePath(), path);
  EXPECT_EQ(GatherForm->Gather1->TraceCount(), 6);
  EXPECT_EQ(GatherForm->Gather1->Style().Highlight, 1) << "the trace window's trace";
  EXPECT_NEAR(GatherForm->Gather1->Ranges().Y.Max, 0.063, 1e-12);

  Wavoview->Edit1->SetText("4");
  Set();
  EXPECT_EQ(GatherForm->Gather1->Style().Highlight, 4);
  // And on screen: the marker's green stands above trace 4's column.
  const QSize size(600, 400);
  const QImage img = GatherForm->Gather1->RenderImage(size);
  const GatherLayout l = GatherForm->Gather1->Layout(QRectF(QPointF(0, 0), QSizeF(size)));
  const QRgb above = img.pixel(int(l.X.ToPixel(4)), int(l.Plot.top()) - 3);
  EXPECT_GT(qGreen(above), 120);
  EXPECT_LT(qRed(above), 80);
  EXPECT_TRUE(TakeMessages().empty());
}

// From the file to the pixels: a spike on trace 6 at sample 30 (with a recording delay), and
// a dead trace beside a live one with the same samples.
TEST_F(GatherWindowTest, SpikeInTheFileIsDrawnOnItsTraceAndRowInBothLooks) {
  segy_testing::File file = NumberedTraces(10, 80);
  for (segy_testing::Trace& t : file.Traces) {
    t.DelayMs = 20;
    for (float& v : t.Samples)
      v = 0;
  }
  file.Traces[6].Samples[30] = 50;
  for (int t : {2, 3})
    for (int i = 40; i < 70; ++i)
      file.Traces[std::size_t(t)].Samples[std::size_t(i)] = float(i % 7) - 3;
  file.Traces[3].IdCode = 2;
  Open(Write("spike.sgy", file));
  Wavoview->Edit1->SetText("9");
  Set();
  ShowGather();

  const QSize size(700, 500);
  const GatherLayout l = GatherForm->Gather1->Layout(QRectF(QPointF(0, 0), QSizeF(size)));
  const double spacing = l.X.ToPixel(1) - l.X.ToPixel(0);
  const int row = int(l.Y.ToPixel(0.020 + 30 * 0.001));
  for (TRadioButton* look : {GatherForm->rbWiggle, GatherForm->rbGreyImage}) {
    look->Click();
    const QImage img = GatherForm->Gather1->RenderImage(size);
    const int column = int(l.X.ToPixel(6) + (look == GatherForm->rbWiggle ? 0.6 * spacing : 0));
    EXPECT_LT(qGray(img.pixel(column, row)), 60) << look->Caption();
    EXPECT_GT(qGray(img.pixel(column, row - 8)), 100) << look->Caption();
    EXPECT_GT(qGray(img.pixel(column, row + 8)), 100) << look->Caption();
    int differ = 0;
    for (int r = int(l.Y.ToPixel(0.060)); r < int(l.Y.ToPixel(0.090)); ++r)
      for (int dx = int(-0.4 * spacing); dx <= int(0.4 * spacing); ++dx)
        differ += img.pixel(int(l.X.ToPixel(2)) + dx, r) != img.pixel(int(l.X.ToPixel(3)) + dx, r);
    EXPECT_GT(differ, 100) << look->Caption() << ": the dead trace looks like the live one";
  }
}

TEST_F(GatherWindowTest, ClickOnATraceSetsItAsSetDoes) {
  const std::string path = Write("line.sgy", NumberedTraces(8, 32));
  Open(path);
  Spectrum();
  ShowGather();
  QWidget* w = GatherForm->Gather1->Widget();
  const GatherLayout l = GatherForm->Gather1->Layout(QRectF(w->rect()));
  ClickAt(w,
          QPointF(l.X.ToPixel(5) + 0.3 * (l.X.ToPixel(1) - l.X.ToPixel(0)), l.Plot.center().y()));
  Settle();

  EXPECT_EQ(Wavoview->Edit1->Text(), "5");
  for (const TChartForm* shared :
       {static_cast<TChartForm*>(Form1), static_cast<TChartForm*>(Form2)}) {
    EXPECT_EQ(shared->Label1->Caption(), "5");
    EXPECT_EQ(Heading(*shared->Chart1), path + " Trc#5");
  }
  ExpectTrace(SeriesPoints(*Form1->Series1), TracePoints(5, 32));
  EXPECT_EQ(SeriesPoints(*Form2->Series1), ExpectedSpectrum(path, 5, 0, 0, 10));
  EXPECT_EQ(GatherForm->Gather1->Style().Highlight, 5);
  EXPECT_TRUE(TakeMessages().empty());
}

TEST_F(GatherWindowTest, RefusedFileIsToldOnceAndTheWindowStaysUsable) {
  segy_testing::File bad = NumberedTraces(3, 16);
  bad.IntervalUs = 0;
  Open(Write("bad.sgy", bad));
  TakeMessages(); // the trace window's own
  ShowGather();
  EXPECT_EQ(TakeMessages(), std::vector<std::string>{message_text::BadSampleInterval});
  GatherForm->Invalidate();
  Settle();
  GatherForm->Gather1->Widget()->repaint();
  EXPECT_TRUE(TakeMessages().empty()) << "repaints do not tell it again";
  EXPECT_EQ(GatherForm->Gather1->TraceCount(), 0);

  const std::string good = Write("good.sgy", NumberedTraces(3, 16));
  Open(good);
  ShowGather();
  EXPECT_TRUE(TakeMessages().empty());
  EXPECT_EQ(GatherForm->Gather1->TraceCount(), 3);
  EXPECT_EQ(GatherForm->Caption(), "Gather - " + good);

  // A file without a single whole record has nothing to show, and says so.
  segy_testing::File empty = NumberedTraces(0, 16);
  Open(Write("empty.sgy", empty));
  TakeMessages();
  ShowGather();
  EXPECT_EQ(TakeMessages(), std::vector<std::string>{message_text::PastEndOfFile});
}

TEST_F(GatherWindowTest, AReadThatFailsWhileDrawingIsToldOnce) {
  // The whole view draws every 4th trace: those near the end come later, one by one.
  const std::string path = Write("line.sgy", NumberedTraces(2000, 16));
  Open(path);
  ShowGather();
  ASSERT_GT(GatherForm->Cache().TracesRead(), 0);
  ASSERT_LT(GatherForm->Cache().TracesRead(), 1000);
  std::filesystem::resize_file(path, 3600 + 1000 * 304); // cut short behind the window's back
  GatherForm->Gather1->ZoomTo({{1499.5, 1509.5}, {0, 0.015}});
  for (int i = 0; i < 3; ++i) {
    GatherForm->Gather1->Widget()->repaint();
    Settle();
  }
  EXPECT_EQ(TakeMessages(), std::vector<std::string>{message_text::PastEndOfFile});
}

TEST_F(GatherWindowTest, GainAndLookControlsReachTheGather) {
  ShowGather(); // no file yet: an empty window, no message
  EXPECT_TRUE(TakeMessages().empty());
  GatherForm->btGainUp->Click();
  GatherForm->btGainUp->Click();
  EXPECT_EQ(GatherForm->GainLabel->Caption(), "Gain x2.00");
  GatherForm->btGainDown->Click();
  EXPECT_EQ(GatherForm->GainLabel->Caption(), "Gain x1.41");
  GatherForm->rbColourImage->Click();
  EXPECT_EQ(GatherForm->Gather1->Style().Look, GatherLook::Image);
  EXPECT_EQ(GatherForm->Gather1->Style().Palette, GatherPalette::RedWhiteBlue);
  GatherForm->rbGreyImage->Click();
  EXPECT_EQ(GatherForm->Gather1->Style().Palette, GatherPalette::Grey);
  GatherForm->rbWiggle->Click();
  EXPECT_EQ(GatherForm->Gather1->Style().Look, GatherLook::Wiggle);
  GatherForm->rbCommon->Click();
  EXPECT_EQ(GatherForm->Gather1->Style().Scaling, GatherScaling::Common);
}

TEST_F(GatherWindowTest, ViewGatherHasItsShortcutAndTheWindowCopiesPrintsAndTellsTheMouse) {
  EXPECT_EQ(Wavoview->ViewMenu->Caption(), "&View");
  EXPECT_EQ(Wavoview->GatherItem->Action()->shortcut(), QKeySequence(QStringLiteral("Ctrl+G")));
  const std::string path = Write("line.sgy", NumberedTraces(10, 50));
  Open(path);
  ShowGather();

  QWidget* w = GatherForm->Gather1->Widget();
  const GatherLayout l = GatherForm->Gather1->Layout(QRectF(w->rect()));
  const QPointF at(l.X.ToPixel(3), l.Y.ToPixel(0.02));
  QMouseEvent move(QEvent::MouseMove, at, w->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  QApplication::sendEvent(w, &move);
  // No geometry in these headers: trace k stands at k times the spacing, as in the travel times.
  const std::string under =
      "Trace # 3   Offset 3 m   Position 3 m   Time 0.0200 s   |   Raw traces";
  EXPECT_EQ(GatherForm->StatusBar->SimpleText(), under);

  // The view moves under a mouse that stays put: the status line follows.
  GatherForm->Gather1->ZoomTo({{1.5, 4.5}, {0, 0.02}});
  const std::string zoomed = GatherForm->StatusBar->SimpleText();
  EXPECT_NE(zoomed, under);
  QKeyEvent pageDown(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
  QApplication::sendEvent(w, &pageDown);
  EXPECT_NE(GatherForm->StatusBar->SimpleText(), zoomed);
  GatherForm->Button1->Click();
  EXPECT_FALSE(GatherForm->Gather1->Zoomed());
  EXPECT_EQ(GatherForm->StatusBar->SimpleText(), under);

  QApplication::clipboard()->clear();
  GatherForm->Button2->Click();
  const QMimeData* data = QApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  EXPECT_TRUE(data->hasFormat("image/svg+xml"));
  EXPECT_TRUE(data->hasImage());

  const std::filesystem::path pdf = std::filesystem::temp_directory_path() /
                                    ("wavoscan_gather_" + std::to_string(::getpid()) + ".pdf");
  std::filesystem::remove(pdf);
  dialogs.ConfigurePrinter = [&pdf](QPrinter& printer) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf.string()));
  };
  dialogs.PrinterSetupAnswers = {false, true};
  GatherForm->btPrint->Click();
  EXPECT_FALSE(std::filesystem::exists(pdf)) << "cancelled set-up prints nothing";
  GatherForm->btPrint->Click();
  ASSERT_TRUE(std::filesystem::exists(pdf));
  EXPECT_GT(std::filesystem::file_size(pdf), 1000u);
  std::filesystem::remove(pdf);
}

TEST_F(GatherWindowTest, OpeningAnotherFileWhileTheGatherIsUpShowsItThere) {
  Open(Write("first.sgy", NumberedTraces(4, 20)));
  ShowGather();
  const std::string second = Write("second.sgy", NumberedTraces(9, 20));
  Open(second);
  EXPECT_EQ(GatherForm->FilePath(), second);
  EXPECT_EQ(GatherForm->Gather1->TraceCount(), 9);

  // A refused file is told once, by the trace window.
  segy_testing::File bad = NumberedTraces(3, 16);
  bad.SampleCount = 0;
  TakeMessages();
  Open(Write("bad.sgy", bad));
  EXPECT_EQ(TakeMessages(), std::vector<std::string>{message_text::BadSampleCount});
  EXPECT_EQ(GatherForm->Gather1->TraceCount(), 0);
  Open(second);

  // A hidden gather window waits for View > Gather.
  GatherForm->Close();
  const std::string third = Write("third.sgy", NumberedTraces(2, 20));
  Open(third);
  EXPECT_EQ(GatherForm->FilePath(), second);
  ShowGather();
  EXPECT_EQ(GatherForm->FilePath(), third);
}

} // namespace
