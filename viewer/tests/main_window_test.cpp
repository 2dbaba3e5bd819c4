// The main window's handlers on real files: what each writes into the chart windows, in
// which order, and where a conversion error stops it.
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <filesystem>

#include "viewer/tests/viewer_fixture.h"

namespace {

using MainWindowTest = ViewerTest;

TEST_F(MainWindowTest, OpenThenSetThenSpectrumOnARealFile) {
  const std::string path = Write("line.sgy", NumberedTraces(4, 64));

  Open(path);
  EXPECT_EQ(Form1->Caption(), path);
  EXPECT_EQ(Heading(*Form1->Chart1), path + " Trc#1");
  EXPECT_TRUE(Form1->Visible());
  EXPECT_TRUE(Form1->Chart1->Visible());
  ExpectTrace(SeriesPoints(*Form1->Series1), TracePoints(1, 64));
  EXPECT_EQ(Form1->Series1->Title(), "Trace #1");
  EXPECT_EQ(Form2->Caption(), "FFT Spectrum"); // Open leaves the spectrum window alone

  Wavoview->Edit1->SetText("2");
  Wavoview->tmin->SetText("0.010");
  Wavoview->tmax->SetText("0.0205");
  Set();
  EXPECT_EQ(Form1->Label1->Caption(), "2");
  EXPECT_EQ(Heading(*Form1->Chart1), path + " Trc#2");
  EXPECT_FLOAT_EQ(Form1->StartTime, 0.010f);
  // Samples 10 to 21: both ends round to the nearest sample.
  const Points whole = TracePoints(2, 64);
  ExpectTrace(SeriesPoints(*Form1->Series1), Points(whole.begin() + 10, whole.begin() + 22));
  EXPECT_EQ(Form2->Caption(), path);
  EXPECT_EQ(Form2->Label1->Caption(), "2");
  EXPECT_EQ(Form2->SubWindowCount, 10);
  EXPECT_FALSE(Form2->Visible()); // Set shows nothing
  EXPECT_FALSE(Form2->Chart1->Visible());

  Wavoview->tmin->SetText("0");
  Wavoview->tmax->SetText("0");
  Set();
  Spectrum();
  EXPECT_TRUE(Form2->Visible());
  EXPECT_TRUE(Form2->Chart1->Visible());
  EXPECT_EQ(Heading(*Form2->Chart1), path + " Trc#2");
  EXPECT_EQ(Form2->Series1->Title(), "Trace #2");
  const Points spectrum = SeriesPoints(*Form2->Series1);
  EXPECT_EQ(spectrum, ExpectedSpectrum(path, 2, 0, 0, 10));
  EXPECT_EQ(spectrum.size(), 512u);
  EXPECT_TRUE(TakeMessages().empty());
}

TEST_F(MainWindowTest, SetBeforeAnyOpenReadsNothing) {
  Set();
  EXPECT_EQ(Heading(*Form1->Chart1), " Trc#1");
  EXPECT_EQ(Heading(*Form2->Chart1), " Trc#1");
  EXPECT_EQ(Form2->Caption(), "");
  EXPECT_FALSE(Form1->Visible());
  EXPECT_FALSE(Form2->Visible());
  EXPECT_FALSE(Form1->Chart1->Visible());
  EXPECT_TRUE(TakeMessages().empty());
}

// The label's text goes to the loader through ParseTraceNumber, verbatim into the title.
TEST_F(MainWindowTest, TraceNumberTextSelectsTheTrace) {
  const std::string path = Write("line.sgy", NumberedTraces(13, 8));
  Open(path);
  const struct {
    const char* text;
    int trace;
  } cases[] = {{"", 0}, {"abc", 0}, {"  12xy", 12}, {"+3", 3}, {"0", 0}, {"1", 1}, {" -0", 0}};
  for (const auto& c : cases) {
    Wavoview->Edit1->SetText(c.text);
    Set();
    EXPECT_EQ(Form1->Series1->Title(), std::string("Trace #") + c.text);
    ExpectTrace(SeriesPoints(*Form1->Series1), TracePoints(c.trace, 8), c.text);
  }
  EXPECT_TRUE(TakeMessages().empty());
}

// Spectrum copies the time window and count, not the trace number: the heading shows the
// edit's text, the spectrum is of the number last Set.
TEST_F(MainWindowTest, SpectrumWithoutSetUsesTheTraceLastSet) {
  const std::string path = Write("line.sgy", NumberedTraces(4, 64));
  Open(path);
  Wavoview->Edit1->SetText("3");
  Spectrum();
  EXPECT_EQ(Heading(*Form2->Chart1), path + " Trc#3");
  EXPECT_EQ(Form2->Label1->Caption(), "1");
  EXPECT_EQ(SeriesPoints(*Form2->Series1), ExpectedSpectrum(path, 1, 0, 0, 10));

  Wavoview->Edit1->SetText("2");
  Set();
  Wavoview->Edit1->SetText("0");
  Spectrum();
  EXPECT_EQ(Heading(*Form2->Chart1), path + " Trc#0");
  EXPECT_EQ(SeriesPoints(*Form2->Series1), ExpectedSpectrum(path, 2, 0, 0, 10));
}

TEST_F(MainWindowTest, SubWindowCountBelowOneCountsAsOneAndTruncates) {
  const std::string path = Write("line.sgy", NumberedTraces(2, 64));
  Open(path);
  const struct {
    const char* text;
    int used;
  } cases[] = {{"0", 1}, {"-4", 1}, {"2.9", 2}, {"-3.7", 1}};
  for (const auto& c : cases) {
    Wavoview->nwin->SetText(c.text);
    Spectrum();
    EXPECT_EQ(Form2->SubWindowCount, c.used) << c.text;
    EXPECT_EQ(SeriesPoints(*Form2->Series1), ExpectedSpectrum(path, 1, 0, 0, c.used)) << c.text;
  }
  EXPECT_TRUE(TakeMessages().empty());
}

// A text StrToFloat cannot convert ends the handler at that step: what came before stays
// done, the rest is skipped, and the error's text is shown.
TEST_F(MainWindowTest, InvalidNumberTextStopsSetPartWay) {
  const std::string path = Write("line.sgy", NumberedTraces(4, 64));
  Open(path);

  Wavoview->Edit1->SetText("2");
  Wavoview->tmin->SetText("0.5");
  Wavoview->tmax->SetText("abc");
  Set();
  EXPECT_EQ(TakeMessages(), std::vector<std::string>{"'abc' is not a valid floating point value"});
  EXPECT_FLOAT_EQ(Form1->StartTime, 0.5f);
  EXPECT_FLOAT_EQ(Form1->EndTime, 0.0f);
  EXPECT_EQ(Form1->Label1->Caption(), "1");
  EXPECT_EQ(Heading(*Form1->Chart1), path + " Trc#1");
  EXPECT_FLOAT_EQ(Form2->StartTime, 0.0f);

  // An invalid count: the whole trace half runs, repaint included; then only the times.
  Wavoview->tmin->SetText("0");
  Wavoview->tmax->SetText("0.002");
  Wavoview->nwin->SetText("ten");
  Set();
  EXPECT_EQ(TakeMessages(), std::vector<std::string>{"'ten' is not a valid floating point value"});
  EXPECT_EQ(Form1->Label1->Caption(), "2");
  ExpectTrace(SeriesPoints(*Form1->Series1), Points{{0.0, 200.0}, {0.001, 201.0}, {0.002, 202.0}});
  EXPECT_FLOAT_EQ(Form2->EndTime, 0.002f);
  EXPECT_EQ(Form2->SubWindowCount, 0);
  EXPECT_EQ(Form2->Caption(), "FFT Spectrum");
  EXPECT_EQ(Form2->Label1->Caption(), "1");
}

TEST_F(MainWindowTest, InvalidStartTimeStopsOpenBeforeTheWindowIsShown) {
  const std::string path = Write("line.sgy", NumberedTraces(2, 16));
  Wavoview->tmin->SetText("1,5");
  Open(path);
  EXPECT_EQ(TakeMessages(), std::vector<std::string>{"'1,5' is not a valid floating point value"});
  EXPECT_EQ(Form1->Caption(), path);
  EXPECT_EQ(Heading(*Form1->Chart1), path + " Trc#1");
  EXPECT_FALSE(Form1->Visible());
  EXPECT_EQ(Form1->Series1->Count(), 0);
}

TEST_F(MainWindowTest, EnterInAnyEditClicksSet) {
  const std::string path = Write("line.sgy", NumberedTraces(4, 8));
  Open(path);
  int trace = 0;
  for (TEdit* edit : {Wavoview->Edit1, Wavoview->tmin, Wavoview->tmax, Wavoview->nwin}) {
    ++trace;
    Wavoview->Edit1->SetText(std::to_string(trace % 4));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(edit->Widget(), &enter);
    EXPECT_EQ(Form1->Label1->Caption(), std::to_string(trace % 4)) << edit->Name();
    ExpectTrace(SeriesPoints(*Form1->Series1), TracePoints(trace % 4, 8), edit->Name());
  }
}

TEST_F(MainWindowTest, CancelledOpenChangesNothing) {
  dialogs.OpenAnswers.push_back(std::nullopt);
  Wavoview->OpenBtn->Click();
  Settle();
  EXPECT_EQ(Form1->Caption(), "");
  EXPECT_EQ(Heading(*Form1->Chart1), "Graph a trace");
  EXPECT_FALSE(Form1->Visible());
  ASSERT_EQ(dialogs.Opens.size(), 1u);
  EXPECT_EQ(dialogs.Opens[0].FilterIndex, 2);
  EXPECT_EQ(dialogs.Opens[0].Title, "Open");
  EXPECT_EQ(dialogs.Opens[0].InitialDir, "") << "no file in view: the dialog's own choice";
}

// However the file in view came (here: dropped, so the dialog never named it), the next
// open dialog starts in its folder.
TEST_F(MainWindowTest, OpenDialogStartsInTheFolderOfTheFileInView) {
  const std::string path = Write("line.sgy", NumberedTraces(2, 8));
  Wavoview->OpenFile(path);
  dialogs.OpenAnswers.push_back(std::nullopt);
  Wavoview->OpenItem->Click();
  ASSERT_EQ(dialogs.Opens.size(), 1u);
  EXPECT_EQ(dialogs.Opens[0].InitialDir, std::filesystem::path(path).parent_path().string());
}

} // namespace
