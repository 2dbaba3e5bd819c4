// The two chart windows: their paints on real files, the failures shown from inside a
// paint, and the control handlers they share.
#include <QApplication>
#include <QClipboard>
#include <QMenuBar>
#include <QMimeData>
#include <QPrinter>
#include <QWidget>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "viewer/import_segy.h"
#include "viewer/tests/viewer_fixture.h"

namespace {

using ChartWindowsTest = ViewerTest;

const char* const kDead = "This trace is marked dead; try another trace";

// Trace 0 live, 1 with code 2, 2 with code -1, 3 with code 3 (not dead).
segy_testing::File WithDeadTraces() {
  segy_testing::File file = NumberedTraces(4, 64);
  file.Traces[1].IdCode = 2;
  file.Traces[2].IdCode = -1;
  file.Traces[3].IdCode = 3;
  return file;
}

TEST_F(ChartWindowsTest, DeadTracesAreRefusedOnlyByTheSpectrumWindow) {
  const std::string path = Write("dead.sgy", WithDeadTraces());
  Open(path); // trace 1, code 2
  ExpectTrace(SeriesPoints(*Form1->Series1), TracePoints(1, 64));
  EXPECT_TRUE(TakeMessages().empty());

  Spectrum();
  ASSERT_EQ(dialogs.Messages.size(), 1u);
  EXPECT_EQ(dialogs.Messages[0].Text, kDead);
  EXPECT_EQ(dialogs.Messages[0].Caption, "Message Box");
  EXPECT_EQ(dialogs.Messages[0].Flags, 0);
  TakeMessages();
  EXPECT_FALSE(Form2->Chart1->Visible());
  EXPECT_EQ(Form2->Series1->Title(), "Trace #1");

  Wavoview->Edit1->SetText("0");
  Set();
  const Points live = SeriesPoints(*Form2->Series1);
  EXPECT_EQ(live, ExpectedSpectrum(path, 0, 0, 0, 10));

  for (const char* trace : {"2", "1"}) {
    Wavoview->Edit1->SetText(trace);
    Set();
    ExpectTrace(SeriesPoints(*Form1->Series1), TracePoints(trace[0] - '0', 64), trace);
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{kDead}) << trace;
    EXPECT_EQ(SeriesPoints(*Form2->Series1), live) << "the earlier spectrum stays";
    EXPECT_TRUE(Form2->Chart1->Visible());
  }
  Wavoview->Edit1->SetText("3");
  Set();
  EXPECT_TRUE(TakeMessages().empty());
  EXPECT_EQ(SeriesPoints(*Form2->Series1), ExpectedSpectrum(path, 3, 0, 0, 10));
}

TEST_F(ChartWindowsTest, TraceNumberPastTheEndKeepsThePlotAndSaysSo) {
  const std::string path = Write("line.sgy", NumberedTraces(3, 32));
  Open(path);
  Spectrum();
  const Points spectrum = SeriesPoints(*Form2->Series1);
  Wavoview->Edit1->SetText("3");
  Set();
  EXPECT_EQ(Heading(*Form1->Chart1), path + " Trc#3");
  EXPECT_EQ(Form1->Series1->Title(), "Trace #3");
  EXPECT_EQ(TakeMessages(),
            (std::vector<std::string>{"Reached end-of-file", "Reached end-of-file"}));
  ExpectTrace(SeriesPoints(*Form1->Series1), TracePoints(1, 32));
  EXPECT_EQ(SeriesPoints(*Form2->Series1), spectrum);
  EXPECT_TRUE(Form1->Chart1->Visible());

  // The last whole record still loads.
  Wavoview->Edit1->SetText("2");
  Set();
  EXPECT_TRUE(TakeMessages().empty());
  ExpectTrace(SeriesPoints(*Form1->Series1), TracePoints(2, 32));
}

// A message box runs a nested loop in which the same window can be painted again. That
// paint has its own load; the outer one, which failed, then leaves the chart to it.
TEST_F(ChartWindowsTest, PaintDuringItsOwnMessageBoxLoadsOnItsOwn) {
  const std::string path = Write("line.sgy", NumberedTraces(3, 32));
  Open(path);
  int nested = 0;
  bool plottedInside = false;
  dialogs.WhileModal = [&nested, &plottedInside] {
    if (nested++ > 0)
      return;
    Form1->Label1->SetCaption("0");
    Form1->Invalidate();
    Application->ProcessMessages();
    plottedInside = Form1->Series1->Count() == 32 && Form1->Series1->YValues()[0] == 0.0;
  };
  Form1->Label1->SetCaption("9");
  Form1->Repaint();
  EXPECT_EQ(TakeMessages(), std::vector<std::string>{"Reached end-of-file"});
  EXPECT_TRUE(plottedInside);
  ExpectTrace(SeriesPoints(*Form1->Series1), TracePoints(0, 32));
  EXPECT_EQ(Form1->Series1->Title(), "Trace #0");
}

TEST_F(ChartWindowsTest, FileProblemsAreShownFromThePaint) {
  segy_testing::File bigEndian = NumberedTraces(2, 16);
  bigEndian.FormatCode = 256; // code 1 written big-endian, read little-endian
  const struct {
    std::string path;
    std::vector<std::string> messages; // none: "fdopen failed" on standard output
  } cases[] = {
      // Refused by Open itself, with the offer to import it (import_segy_test.cpp).
      {Write("big.sgy", bigEndian),
       {"Incorrect data format specification is found, try converting to PC format first",
        "big.sgy" + std::string(ImportOffer)}},
      {Write("headeronly.sgy", NumberedTraces(0, 16)), {"Reached end-of-file"}},
      {"/nonexistent/folder/line.sgy", {}},
  };
  for (const auto& c : cases) {
    testing::internal::CaptureStdout();
    Open(c.path);
    const std::string out = testing::internal::GetCapturedStdout();
    const std::vector<std::string> shown = TakeMessages();
    if (!c.messages.empty()) {
      EXPECT_EQ(shown, c.messages) << c.path;
    } else {
      EXPECT_TRUE(shown.empty()) << c.path;
      EXPECT_EQ(out, "fdopen failed\n");
    }
    EXPECT_FALSE(Form1->Chart1->Visible()) << c.path;
    EXPECT_EQ(Form1->Series1->Count(), 0) << c.path;
  }
}

// After a failed paint the chart keeps its points, as designed, but not silently under the
// new trace's name: they are drawn faded under one line saying whose they are, what was
// asked for and why it failed, until a paint fills the chart again. Every failing outcome
// of both windows.
TEST_F(ChartWindowsTest, AChartKeptAfterAFailedPaintSaysWhoseItsPointsAre) {
  const std::string good = Write("good.sgy", NumberedTraces(4, 64));
  segy_testing::File noSamples = NumberedTraces(2, 16);
  noSamples.SampleCount = 0;
  segy_testing::File noInterval = NumberedTraces(2, 16);
  noInterval.IntervalUs = 0;
  segy_testing::File special = NumberedTraces(4, 64);
  special.Traces[1].IdCode = 2;                  // dead
  special.Traces[2].Samples[5] = std::nanf("");  // not finite
  special.Traces[3].Samples.assign(64, 3.0e38f); // power beyond single precision
  const std::string odd = Write("odd.sgy", special);
  const std::string shortFile = (std::filesystem::path(good).parent_path() / "short.sgy").string();
  std::FILE* out = std::fopen(shortFile.c_str(), "wb");
  ASSERT_NE(out, nullptr);
  std::fputs("too short for a binary header", out);
  std::fclose(out);
  const std::string folder = std::filesystem::path(good).parent_path().string();
  const std::string missing = folder + "/missing.sgy";
  namespace mt = message_text;

  const struct {
    TChartForm* form;
    std::string path;  // the file of the failing paint
    std::string trace; // Trace #
    std::string nwin;
    std::string notice; // over the points of trace 0 of good.sgy
  } cases[] = {
      {Form1, good, "9", "10",
       std::string("showing trace 0: trace 9 was not loaded (") + mt::PastEndOfFile + ")"},
      {Form1, good, "-1", "10",
       std::string("showing trace 0: trace -1 was not loaded (") + mt::BadTraceNumber + ")"},
      {Form1, missing, "0", "10",
       "showing trace 0 of good.sgy: trace 0 of missing.sgy was not loaded (the file cannot be "
       "opened)"},
      {Form1, folder, "0", "10",
       "showing trace 0 of good.sgy: trace 0 of " +
           std::filesystem::path(folder).filename().string() + " was not loaded (" +
           mt::ReadFailed + ")"},
      {Form1, shortFile, "0", "10",
       std::string("showing trace 0 of good.sgy: trace 0 of short.sgy was not loaded (") +
           mt::HeaderReadFailed + ")"},
      {Form1, Write("nosamples.sgy", noSamples), "0", "10",
       std::string("showing trace 0 of good.sgy: trace 0 of nosamples.sgy was not loaded (") +
           mt::BadSampleCount + ")"},
      {Form1, Write("nointerval.sgy", noInterval), "0", "10",
       std::string("showing trace 0 of good.sgy: trace 0 of nointerval.sgy was not loaded (") +
           mt::BadSampleInterval + ")"},
      {Form2, good, "9", "10",
       std::string("showing trace 0: trace 9 was not loaded (") + mt::PastEndOfFile + ")"},
      {Form2, missing, "0", "10",
       "showing trace 0 of good.sgy: trace 0 of missing.sgy was not loaded (the file cannot be "
       "opened)"},
      {Form2, odd, "1", "10",
       std::string("showing trace 0 of good.sgy: trace 1 of odd.sgy was not loaded (") +
           mt::DeadTrace + ")"},
      {Form2, good, "0", "32",
       std::string("showing trace 0: trace 0 gave no spectrum (") + mt::SpectrumTooLong + ")"},
      {Form2, odd, "2", "10",
       std::string("showing trace 0 of good.sgy: trace 2 of odd.sgy gave no spectrum (") +
           mt::SpectrumNonFiniteSamples + ")"},
      {Form2, odd, "3", "10",
       std::string("showing trace 0 of good.sgy: trace 3 of odd.sgy gave no spectrum (") +
           mt::SpectrumOverflow + ")"},
  };
  // Fills both charts with trace 0 of good.sgy.
  const auto fill = [&] {
    Wavoview->nwin->SetText("10");
    Wavoview->Edit1->SetText("0");
    Open(good);
    Set();
    Spectrum();
  };
  fill();
  const Points trace = SeriesPoints(*Form1->Series1), spectrum = SeriesPoints(*Form2->Series1);
  EXPECT_EQ(Form1->Chart1->Notice(), "");
  EXPECT_EQ(Form2->Chart1->Notice(), "");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.form->Name() + " " + c.path + " #" + c.trace + " K " + c.nwin);
    testing::internal::CaptureStdout();
    Wavoview->nwin->SetText(c.nwin);
    Wavoview->Edit1->SetText(c.trace);
    Open(c.path);
    Set();
    (void)testing::internal::GetCapturedStdout();
    TakeMessages();
    EXPECT_EQ(c.form->Chart1->Notice(), c.notice);
    EXPECT_EQ(SeriesPoints(*c.form->Series1), c.form == Form1 ? trace : spectrum);
    EXPECT_TRUE(c.form->Chart1->Visible());
    // The next paint that fills the chart takes the notice back.
    fill();
    EXPECT_EQ(c.form->Chart1->Notice(), "");
    TakeMessages();
  }
}

// A paint that fails before any succeeded has no points to speak for: the chart stays
// hidden and says nothing.
TEST_F(ChartWindowsTest, AChartWithoutPointsHasNoNotice) {
  Open(Write("line.sgy", NumberedTraces(1, 16))); // trace 1: past the end
  Spectrum();
  EXPECT_EQ(TakeMessages(),
            (std::vector<std::string>{"Reached end-of-file", "Reached end-of-file"}));
  for (TChartForm* form : {static_cast<TChartForm*>(Form1), static_cast<TChartForm*>(Form2)}) {
    EXPECT_FALSE(form->Chart1->Visible());
    EXPECT_EQ(form->Chart1->Notice(), "");
  }
}

TEST_F(ChartWindowsTest, SpectrumTooLongIsRefusedWithItsMessage) {
  const std::string path = Write("line.sgy", NumberedTraces(2, 64));
  Open(path);
  Spectrum();
  const Points before = SeriesPoints(*Form2->Series1);
  Wavoview->nwin->SetText("32");
  Spectrum();
  EXPECT_EQ(TakeMessages(), std::vector<std::string>{"Total number of samples for FFT exceeds "
                                                     "limit. Try reduce number of FFT windows "
                                                     "or samples"});
  EXPECT_EQ(SeriesPoints(*Form2->Series1), before);
}

TEST_F(ChartWindowsTest, SpectrumBeforeAnyOpenOnlySetsTheSeriesTitle) {
  Spectrum();
  EXPECT_TRUE(Form2->Visible());
  EXPECT_EQ(Form2->Caption(), "");
  EXPECT_EQ(Form2->Series1->Title(), "Trace #1");
  EXPECT_FALSE(Form2->Chart1->Visible());
  EXPECT_TRUE(TakeMessages().empty());
}

TEST_F(ChartWindowsTest, RepaintWithUnchangedSettingsGivesTheSamePointsOnce) {
  const std::string path = Write("line.sgy", NumberedTraces(2, 64));
  Open(path);
  Spectrum();
  const Points trace = SeriesPoints(*Form1->Series1);
  const Points spectrum = SeriesPoints(*Form2->Series1);
  for (int i = 0; i < 2; ++i) {
    Form1->Repaint();
    Form2->Repaint();
    Form1->Invalidate();
    Form2->Invalidate();
    Settle();
  }
  EXPECT_EQ(SeriesPoints(*Form1->Series1), trace);
  EXPECT_EQ(SeriesPoints(*Form2->Series1), spectrum);
  EXPECT_EQ(Form1->Series1->Count(), 64);
  EXPECT_EQ(Form2->Series1->Count(), 512);
}

// Every paint reads the file again: a file changed behind the window shows at the next one.
TEST_F(ChartWindowsTest, EveryPaintReadsTheFileAgain) {
  const std::string path = Write("line.sgy", NumberedTraces(2, 16));
  Open(path);
  Write("line.sgy", NumberedTraces(2, 8));
  Form1->Repaint();
  ExpectTrace(SeriesPoints(*Form1->Series1), TracePoints(1, 8));
}

TEST_F(ChartWindowsTest, ClosingAChartWindowOnlyHidesIt) {
  const std::string path = Write("line.sgy", NumberedTraces(2, 16));
  Open(path);
  Spectrum();
  const Points spectrum = SeriesPoints(*Form2->Series1);
  Form1->Close();
  Form2->Widget()->close(); // the title bar's close button
  Settle();
  EXPECT_FALSE(Form1->Visible());
  EXPECT_FALSE(Form2->Visible());
  EXPECT_EQ(Form1->Caption(), path);
  EXPECT_EQ(Form2->Caption(), path);
  ExpectTrace(SeriesPoints(*Form1->Series1), TracePoints(1, 16));
  EXPECT_EQ(SeriesPoints(*Form2->Series1), spectrum);

  Spectrum();
  EXPECT_TRUE(Form2->Visible());
  EXPECT_FALSE(Form1->Visible());
  Open(path);
  EXPECT_TRUE(Form1->Visible());
}

// Every control of the top strip lies wholly above the splitter and the chart, at the
// design's density and at those of 1.25x, 1.5x, 2x, 2.2x and 2.5x screens, where the
// rounding of scaled edges differs.
TEST_F(ChartWindowsTest, TopStripControlsLieAboveTheChart) {
  Open(Write("line.sgy", NumberedTraces(2, 64)));
  Spectrum();
  for (TChartForm* form : {static_cast<TChartForm*>(Form1), static_cast<TChartForm*>(Form2)}) {
    ASSERT_TRUE(form->Chart1->Visible());
    for (int ppi : {120, 96, 80, 60, 55, 48}) {
      form->SetPixelsPerInch(ppi);
      Settle();
      const auto rect = [form](TControl* c) {
        QWidget* w = c->Widget();
        return QRect(w->mapTo(form->Widget(), QPoint(0, 0)), w->size());
      };
      const int chartTop = rect(form->Chart1).top();
      const int splitterTop = rect(form->Splitter1).top();
      EXPECT_LT(splitterTop, chartTop) << form->Name() << " at " << ppi;
      for (TControl* c : std::initializer_list<TControl*>{
               form->Label2, form->Label1, form->View3D, form->btPrint, form->Button1,
               form->Button2, form->CheckBox3, form->rdbMetaFile, form->RadioButton2}) {
        const QRect r = rect(c);
        EXPECT_GT(r.height(), 0) << c->Name();
        EXPECT_LT(r.bottom(), splitterTop) << form->Name() << " " << c->Name() << " at " << ppi;
        EXPECT_LE(r.right(), rect(form->Panel1).right()) << c->Name() << " at " << ppi;
      }
    }
  }
}

// No menu bar pushes the designed strip down: the panel and the window's own buttons start
// at the top of the window's inside, where the design puts them.
TEST_F(ChartWindowsTest, TheStripStartsAtTheTopOfTheWindowWithNoMenuBar) {
  Open(Write("line.sgy", NumberedTraces(2, 64)));
  Spectrum();
  for (TChartForm* form : {static_cast<TChartForm*>(Form1), static_cast<TChartForm*>(Form2)}) {
    EXPECT_TRUE(form->Widget()->findChildren<QMenuBar*>().isEmpty()) << form->Name();
    for (TControl* c :
         std::initializer_list<TControl*>{form->Panel1, form->Button1, form->View3D}) {
      QWidget* w = c->Widget();
      EXPECT_EQ(w->mapTo(form->Widget(), QPoint(0, 0)).y(), 0) << form->Name() << " " << c->Name();
    }
  }
}

// File > Export of the main window writes what the chart windows show; with nothing shown
// it says so and writes nothing.
TEST_F(ChartWindowsTest, TheMainWindowExportsWhatTheChartWindowsShow) {
  Wavoview->ExportSamplesItem->Click();
  Wavoview->ExportSpectrumItem->Click();
  EXPECT_EQ(TakeMessages(),
            (std::vector<std::string>{TForm1::kNothingToExport, TForm2::kNothingToExport}));
  EXPECT_TRUE(dialogs.Saves.empty());
  EXPECT_EQ(Wavoview->ExportSamplesItem->Caption(), "Trace &samples as CSV...");
  EXPECT_EQ(Wavoview->ExportSpectrumItem->Caption(), "S&pectrum as CSV...");
  EXPECT_EQ(Wavoview->ExportHeadersItem->Caption(), "Trace &headers as CSV...");
}

// The five control handlers are one set of code acting on whichever window holds it.
// The parameter is the window's number: 1 for Form1, 2 for Form2.
class SharedControlsTest : public ViewerTest, public testing::WithParamInterface<int> {
protected:
  static TChartForm& Controls(int form) {
    return form == 1 ? static_cast<TChartForm&>(*Form1) : *Form2;
  }
};

TEST_P(SharedControlsTest, ControlsActOnTheirOwnChart) {
  TChartForm& w = Controls(GetParam());
  EXPECT_EQ(w.Label1->Caption(), "1");
  EXPECT_TRUE(w.rdbMetaFile->Checked());
  EXPECT_FALSE(w.RadioButton2->Checked());
  EXPECT_FALSE(w.Chart1->Visible());
  EXPECT_FALSE(w.Chart1->Legend.Visible());
  EXPECT_TRUE(w.Chart1->AnimatedZoom());
  // Every hint of these windows is a tooltip too.
  for (TControl* control :
       {static_cast<TControl*>(w.Button1), static_cast<TControl*>(w.btPrint),
        static_cast<TControl*>(w.rdbMetaFile), static_cast<TControl*>(w.Chart1)}) {
    EXPECT_TRUE(control->ShowHint()) << control->Name();
  }
  EXPECT_EQ(w.Chart1->Hint(), "Use L-Mouse to Zoom; R-Mouse to Move.");
  ASSERT_EQ(w.Chart1->SeriesCount(), 1);
  EXPECT_EQ(w.Chart1->GetSeries(0), w.Series1);

  const std::string path = Write("line.sgy", NumberedTraces(2, 64));
  Open(path);
  Spectrum();

  w.View3D->Click();
  EXPECT_TRUE(w.Chart1->View3D());
  w.View3D->Click();
  EXPECT_FALSE(w.Chart1->View3D());

  EXPECT_TRUE(w.Chart1->Gradient.Visible());
  w.CheckBox3->Click();
  EXPECT_FALSE(w.Chart1->Gradient.Visible());
  w.CheckBox3->Click();
  EXPECT_TRUE(w.Chart1->Gradient.Visible());

  ChartRanges zoom = w.Chart1->AutoRanges();
  zoom.X.Max = (zoom.X.Min + zoom.X.Max) / 2;
  w.Chart1->ZoomTo(zoom);
  EXPECT_TRUE(w.Chart1->Zoomed());
  w.Button1->Click();
  EXPECT_FALSE(w.Chart1->Zoomed());
  w.Button1->Click(); // unzoomed already: nothing changes
  EXPECT_FALSE(w.Chart1->Zoomed());

  QClipboard* clipboard = QApplication::clipboard();
  clipboard->clear();
  w.Button2->Click();
  EXPECT_TRUE(clipboard->mimeData()->hasFormat("image/svg+xml"));
  w.RadioButton2->Click();
  clipboard->clear();
  w.Button2->Click();
  EXPECT_FALSE(clipboard->mimeData()->hasFormat("image/svg+xml"));
  EXPECT_TRUE(clipboard->mimeData()->hasImage());

  const std::filesystem::path pdf = std::filesystem::temp_directory_path() /
                                    ("wavoscan_print_" + std::to_string(::getpid()) + ".pdf");
  std::filesystem::remove(pdf);
  dialogs.ConfigurePrinter = [&pdf](QPrinter& printer) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf.string()));
  };
  dialogs.PrinterSetupAnswers = {false};
  w.btPrint->Click();
  EXPECT_FALSE(std::filesystem::exists(pdf)) << "cancelled set-up prints nothing";
  dialogs.PrinterSetupAnswers = {true};
  w.btPrint->Click();
  ASSERT_TRUE(std::filesystem::exists(pdf));
  EXPECT_GT(std::filesystem::file_size(pdf), 1000u);
  std::filesystem::remove(pdf);
  EXPECT_EQ(dialogs.PrinterSetups, 2);
}

INSTANTIATE_TEST_SUITE_P(BothWindows, SharedControlsTest, testing::Values(1, 2),
                         [](const testing::TestParamInfo<int>& param) {
                           return "Form" + std::to_string(param.param);
                         });

} // namespace
