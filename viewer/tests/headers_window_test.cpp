// The headers window as the main window drives it, and every CSV export read back to the bits.
#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QEnterEvent>
#include <QFocusEvent>
#include <QFont>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPrinter>
#include <QWidget>

#include <fcntl.h>
#include <unistd.h>

#include <bit>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/forms/fixed_font.h"
#include "segy/header_table.h"
#include "segy/testing/csv_cells.h"
#include "segy/testing/segy_writer.h"
#include "segy/textual_header.h"
#include "segy/trace_loader.h"
#include "viewer/csv_export.h"
#include "viewer/gather_window.h"
#include "viewer/headers_window.h"
#include "viewer/load_message.h"
#include "viewer/save_text.h"
#include "viewer/tests/viewer_fixture.h"
#include "viewer/travel_time_window.h"

namespace {

using segy_standard::ByteOrder;

// Little-endian bytes into a written file.
void Patch(const std::string& path, std::int64_t at, int width, std::int64_t value) {
  unsigned char bytes[8];
  segy_standard::StoreUnsigned(bytes, width, ByteOrder::LittleEndian,
                               static_cast<std::uint64_t>(value));
  const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::pwrite(fd, bytes, static_cast<std::size_t>(width), at), width);
  ::close(fd);
}

void PatchBytes(const std::string& path, std::int64_t at, const std::string& bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), at), static_cast<ssize_t>(bytes.size()));
  ::close(fd);
}

std::int64_t Field(std::int64_t trace, std::int64_t record, int first) {
  return 3600 + trace * record + first - 1;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

using segy_testing::CsvCells;

template <class T> T Parse(const std::string& text) {
  T value{};
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  EXPECT_TRUE(result.ec == std::errc() && result.ptr == text.data() + text.size()) << text;
  return value;
}

// A quotient of whole numbers is the double nearest the decimal, so this is its text.
std::string Shortest(double value) {
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value);
  return {text, result.ptr};
}

int GridColumnOf(int first) {
  const auto& columns = HeadersForm->Columns();
  for (std::size_t c = 0; c < columns.size(); ++c)
    if (columns[c].Field->First == first)
      return static_cast<int>(c) + 1;
  return -1;
}

std::string Cell(std::int64_t row, int column) {
  return HeadersForm->TraceGrid->OnCellText(row, column);
}

constexpr std::int64_t kRecord = 240 + 4 * 64; // NumberedTraces(n, 64)

class HeadersWindowTest : public ViewerTest {
protected:
  // Five traces with coordinates and elevations under scalars of both signs, one dead.
  std::string CoordinatesFile(const std::string& name);
};

std::string HeadersWindowTest::CoordinatesFile(const std::string& name) {
  auto file = NumberedTraces(5, 64);
  file.Traces[3].IdCode = 2;
  const std::string path = Write(name, file);
  for (std::int64_t t = 0; t < 5; ++t) {
    Patch(path, Field(t, kRecord, 37), 4, 500 - 100 * t); // offsets fall
    Patch(path, Field(t, kRecord, 71), 2, t % 2 == 0 ? -100 : 10);
    Patch(path, Field(t, kRecord, 73), 4, 12345 + t);
    Patch(path, Field(t, kRecord, 69), 2, -1000);
    Patch(path, Field(t, kRecord, 41), 4, 250001);
    if (HasFatalFailure())
      return path;
  }
  return path;
}

TEST_F(HeadersWindowTest, TracesShowScaledValuesRawInTheTooltipDeadTracesMarked) {
  const std::string path = CoordinatesFile("line.sgy");
  Open(path);
  Wavoview->HeadersItem->Click();
  Settle();
  ASSERT_TRUE(HeadersForm->Visible());
  EXPECT_EQ(HeadersForm->FilePath(), path);
  EXPECT_EQ(HeadersForm->TraceGrid->RowCount(), 5);
  EXPECT_EQ(HeadersForm->Tabs->TabIndex(), THeadersForm::TracesPage);

  const int sourceX = GridColumnOf(73);
  EXPECT_EQ(Cell(0, sourceX), "123.45");
  EXPECT_EQ(Cell(1, sourceX), "123460");
  EXPECT_EQ(HeadersForm->TraceGrid->OnCellHint(0, sourceX),
            "source X: bytes 73-76, raw 12345, scalar -100");
  EXPECT_EQ(Cell(2, GridColumnOf(41)), "250.001");
  EXPECT_EQ(Cell(2, GridColumnOf(37)), "300") << "offsets take no scalar";
  EXPECT_EQ(Cell(3, 0), "3 dead");
  EXPECT_TRUE(HeadersForm->TraceGrid->OnRowMarked(3));
  EXPECT_FALSE(HeadersForm->TraceGrid->OnRowMarked(2));
  EXPECT_EQ(HeadersForm->TraceGrid->Columns().at(static_cast<std::size_t>(sourceX)).Hint,
            "bytes 73-76");
}

TEST_F(HeadersWindowTest, SortsByAColumnAndARowSetsItsTrace) {
  Open(CoordinatesFile("line.sgy"));
  Wavoview->HeadersItem->Click();
  Settle();
  const int offset = GridColumnOf(37);
  HeadersForm->SortBy(offset);
  EXPECT_EQ(Cell(0, 0), "4");
  EXPECT_EQ(Cell(4, 0), "0");
  EXPECT_EQ(Cell(0, offset), "100");
  HeadersForm->SortBy(offset);
  EXPECT_EQ(Cell(0, 0), "0") << "the same title again reverses";

  HeadersForm->SortBy(offset); // ascending again: row 1 is trace 3
  HeadersForm->TraceGrid->OnRowSelect(1);
  Settle();
  EXPECT_EQ(Wavoview->Edit1->Text(), "3");
  EXPECT_EQ(Form1->Label1->Caption(), "3");
  EXPECT_EQ(SeriesPoints(*Form1->Series1), TracePoints(3, 64));
}

// The view makes its first row current whenever it gains focus without one: after the column
// menu closes, or the window shows again. That is no choice of the user's.
TEST_F(HeadersWindowTest, OnlyARowTheUserSelectsSetsTheTrace) {
  Open(CoordinatesFile("line.sgy"));
  Wavoview->Edit1->SetText("2");
  Set();
  Settle();
  auto* view = static_cast<QAbstractItemView*>(HeadersForm->TraceGrid->Widget());
  const auto focusIn = [&](Qt::FocusReason reason) {
    QFocusEvent event(QEvent::FocusIn, reason);
    QApplication::sendEvent(view, &event);
    Settle();
  };
  for (int round = 0; round < 2; ++round) { // the second: closed and shown again
    Wavoview->HeadersItem->Click();
    Settle();
    for (Qt::FocusReason reason : {Qt::PopupFocusReason, Qt::ActiveWindowFocusReason,
                                   Qt::TabFocusReason, Qt::OtherFocusReason})
      focusIn(reason);
    EXPECT_EQ(Wavoview->Edit1->Text(), "2") << round;
    EXPECT_EQ(Form1->Label1->Caption(), "2") << round;
    HeadersForm->Close();
    Settle();
  }

  Wavoview->HeadersItem->Click();
  Settle();
  focusIn(Qt::PopupFocusReason);
  QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
  QApplication::sendEvent(view, &down);
  Settle();
  EXPECT_EQ(Wavoview->Edit1->Text(), "1") << "a key moves the selection and sets its trace";
  const QRect first = view->visualRect(view->model()->index(0, 1));
  QMouseEvent press(QEvent::MouseButtonPress, first.center(),
                    view->viewport()->mapToGlobal(first.center()), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(view->viewport(), &press);
  QMouseEvent release(QEvent::MouseButtonRelease, first.center(),
                      view->viewport()->mapToGlobal(first.center()), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(view->viewport(), &release);
  Settle();
  EXPECT_EQ(Wavoview->Edit1->Text(), "0") << "a click on the first row, made current by focus";
  EXPECT_EQ(Form1->Label1->Caption(), "0");
}

// The windows with a status bar of their own show their hints there, whole; the main
// window's bar keeps the hints of the windows the design gives none (the chart windows).
TEST_F(HeadersWindowTest, EachWindowWithAStatusBarShowsItsOwnHints) {
  const auto MouseEnter = [](TControl& control) {
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(control.Widget(), &enter);
  };
  Open(CoordinatesFile("line.sgy"));
  Wavoview->HeadersItem->Click();
  Wavoview->GatherItem->Click();
  Wavoview->TravelTimesItem->Click();
  Settle();
  const struct {
    TControl* Control;
    TStatusBar* Bar;
  } cases[] = {
      {GatherForm->btAuto, GatherForm->StatusBar},
      {HeadersForm->btCopy, HeadersForm->StatusBar},
      {TravelTimeForm->SpacingEdit, TravelTimeForm->StatusBar},
  };
  for (const auto& c : cases) {
    MouseEnter(*Wavoview->btSet);
    ASSERT_FALSE(GetLongHint(c.Control->Hint()).empty()) << c.Control->Name();
    MouseEnter(*c.Control);
    EXPECT_EQ(c.Bar->ShownText(), GetLongHint(c.Control->Hint())) << c.Control->Name();
    EXPECT_EQ(Wavoview->StatusBar->ShownText(), "Update trace") << c.Control->Name();
  }
  MouseEnter(*Form1->Button2);
  EXPECT_EQ(Wavoview->StatusBar->ShownText(), "Copy to clipboard ");
}

TEST_F(HeadersWindowTest, TextInEitherEncodingAndTheBinaryHeaderWithTheViewersReading) {
  const std::string path = Write("line.sgy", NumberedTraces(3, 64));
  // A cut-short last record: 100 bytes of a fourth.
  { std::ofstream(path, std::ios::app | std::ios::binary) << std::string(100, '\0'); }
  std::string ascii(3200, ' ');
  ascii.replace(0, 16, "C 1 CLIENT ACME");
  ascii.replace(80, 12, "C 2 LINE 7");
  PatchBytes(path, 0, ascii);
  Open(path);
  Wavoview->HeadersItem->Click();
  Settle();

  std::string text = HeadersForm->TextMemo->Text();
  EXPECT_EQ(text.substr(0, 27), "C 1 CLIENT ACME\nC 2 LINE 7\n");
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 39);
  EXPECT_EQ(HeadersForm->TextMemo->Hint(), "Textual header, ASCII");
  // Columns line up as the user sees them: every glyph advances by the same width.
  EXPECT_TRUE(AdvancesEvenly(HeadersForm->TextMemo->Widget()->font()));

  // The same lines in EBCDIC.
  std::string ebcdic(3200, '\x40');
  for (std::size_t i = 0; i < ascii.size(); ++i)
    for (int e = 0; e < 256; ++e)
      if (segy_standard::EbcdicToAscii[static_cast<std::size_t>(e)] ==
              static_cast<unsigned char>(ascii[i]) &&
          ascii[i] != ' ') {
        ebcdic[i] = static_cast<char>(e);
        break;
      }
  PatchBytes(path, 0, ebcdic);
  HeadersForm->ShowFile(path);
  EXPECT_EQ(HeadersForm->TextMemo->Text(), text);
  EXPECT_EQ(HeadersForm->TextMemo->Hint(), "Textual header, EBCDIC");

  TVirtualGrid& binary = *HeadersForm->BinaryGrid;
  std::int64_t rows = 0;
  for (const auto& field : segy_standard::BinaryHeaderFields)
    rows += segy_standard::ReadInRevision(field, 1) ? 1 : 0;
  ASSERT_EQ(binary.RowCount(), rows);
  EXPECT_EQ(binary.OnCellText(7, 0), "3221-3222");
  EXPECT_EQ(binary.OnCellText(7, 1), "samples per data trace");
  EXPECT_EQ(binary.OnCellText(7, 2), "64");
  EXPECT_EQ(binary.OnCellText(7, 3), "64 samples a trace");
  EXPECT_EQ(binary.OnCellText(5, 3), "0.001 s between samples");
  const std::string summary = HeadersForm->Summary->Text();
  EXPECT_NE(summary.find("Samples per trace: 64"), std::string::npos) << summary;
  EXPECT_NE(summary.find("Sample interval: 0.001 s"), std::string::npos) << summary;
  EXPECT_NE(summary.find("Record length: 496 bytes"), std::string::npos) << summary;
  EXPECT_NE(summary.find("Traces: 3"), std::string::npos) << summary;
  EXPECT_NE(summary.find("396 bytes missing at the end"), std::string::npos) << summary;
}

// 100 000 traces of which only the headers on screen are read.
TEST_F(HeadersWindowTest, AHundredThousandTracesReadOnlyTheRowsShown) {
  const std::string path = Write("big.sgy", NumberedTraces(1, 64));
  ASSERT_TRUE(
      segy_testing::WriteSparse(path, segy_testing::Pc(1000), 100000, {{77777, 0, 1.0f, 2}}));
  Open(path);
  Wavoview->HeadersItem->Click();
  Settle();
  EXPECT_EQ(HeadersForm->TraceGrid->RowCount(), 100000);
  const std::int64_t first = HeadersForm->Rows().RowsRead();
  EXPECT_GT(first, 0);
  EXPECT_LE(first, 2 * TraceHeaderRows::kBlockRows) << "the first screen only";
  HeadersForm->TraceGrid->ScrollToRow(77770);
  Settle();
  QApplication::processEvents();
  HeadersForm->TraceGrid->Widget()->repaint();
  EXPECT_EQ(Cell(77777, 0), "77777 dead");
  EXPECT_LE(HeadersForm->Rows().RowsRead(), first + 2 * TraceHeaderRows::kBlockRows);
}

TEST_F(HeadersWindowTest, TraceHeadersCsvHoldsTheColumnsShownToTheBit) {
  const std::string path = CoordinatesFile("line.sgy");
  Open(path);
  const std::string csvPath = (std::filesystem::path(path).parent_path() / "h.csv").string();
  dialogs.SaveAnswers.push_back(csvPath);
  Wavoview->ExportHeadersItem->Click();
  Settle();
  ASSERT_EQ(dialogs.Saves.size(), 1u);
  const auto rows = CsvCells(ReadAll(csvPath));
  ASSERT_EQ(rows.size(), 6u);
  std::vector<const header_table::Column*> shown;
  for (std::size_t c = 0; c < HeadersForm->Columns().size(); ++c)
    if (HeadersForm->TraceGrid->ColumnVisible(static_cast<int>(c) + 1))
      shown.push_back(&HeadersForm->Columns()[c]);
  ASSERT_EQ(rows[0].size(), shown.size() + 1);
  EXPECT_EQ(rows[0][0], "trace");
  for (std::size_t c = 0; c < shown.size(); ++c)
    EXPECT_EQ(rows[0][c + 1], shown[c]->Field->Name);

  std::string bytes = ReadAll(path);
  for (std::int64_t t = 0; t < 5; ++t) {
    const auto* header = reinterpret_cast<const unsigned char*>(bytes.data()) + 3600 + t * kRecord;
    EXPECT_EQ(rows[static_cast<std::size_t>(t) + 1][0], std::to_string(t));
    for (std::size_t c = 0; c < shown.size(); ++c)
      EXPECT_EQ(
          std::bit_cast<std::uint64_t>(Parse<double>(rows[static_cast<std::size_t>(t) + 1][c + 1])),
          std::bit_cast<std::uint64_t>(
              header_table::TraceValue(*shown[c], header, ByteOrder::LittleEndian)))
          << shown[c]->Field->Name;
  }

  // Fewer columns: fewer in the file; Cancel writes nothing.
  HeadersForm->TraceGrid->SetColumnVisible(GridColumnOf(73), false);
  dialogs.SaveAnswers.push_back(csvPath);
  Wavoview->ExportHeadersItem->Click();
  EXPECT_EQ(CsvCells(ReadAll(csvPath))[0].size(), shown.size());
  std::filesystem::remove(csvPath);
  dialogs.SaveAnswers.push_back(std::nullopt);
  Wavoview->ExportHeadersItem->Click();
  EXPECT_FALSE(std::filesystem::exists(csvPath));
  // A folder that is not there: the reason in a box, nothing written.
  const std::string nowhere = (std::filesystem::path(path).parent_path() / "no" / "h.csv").string();
  dialogs.SaveAnswers.push_back(nowhere);
  Wavoview->ExportHeadersItem->Click();
  const auto messages = TakeMessages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].rfind(std::string(save_text::WriteFailedText) + nowhere + ": ", 0), 0u)
      << messages[0];
  EXPECT_EQ(
      std::distance(std::filesystem::directory_iterator(std::filesystem::path(path).parent_path()),
                    std::filesystem::directory_iterator{}),
      1)
      << "no temporary left behind";

  // The file cut short after the window read it: the loader's words in the viewer's box,
  // and no file.
  Wavoview->HeadersItem->Click();
  Settle();
  std::filesystem::resize_file(path, 3600 + 2 * kRecord);
  dialogs.SaveAnswers.push_back(csvPath);
  Wavoview->ExportHeadersItem->Click();
  ASSERT_EQ(dialogs.Messages.size(), 1u);
  EXPECT_EQ(dialogs.Messages[0].Text, message_text::PastEndOfFile);
  EXPECT_EQ(dialogs.Messages[0].Caption, MessageBoxCaption);
  EXPECT_FALSE(std::filesystem::exists(csvPath));
}

TEST_F(HeadersWindowTest, SamplesSpectrumAndGatherCsvReadBackToTheBits) {
  auto file = NumberedTraces(6, 64);
  file.Traces[2].Samples[5] = 0.1f;
  file.Traces[2].Samples[6] = -3.0e-38f;
  for (auto& trace : file.Traces)
    trace.DelayMs = 50; // 0.050 + i * 0.001 in doubles is not the decimal time
  const std::string path = Write("line.sgy", file);
  const std::filesystem::path dir = std::filesystem::path(path).parent_path();
  Open(path);
  Wavoview->Edit1->SetText("2");
  Wavoview->tmin->SetText("0.053");
  Wavoview->tmax->SetText("0.090");
  Set();
  Spectrum();
  Settle();

  dialogs.SaveAnswers.push_back((dir / "s.csv").string());
  Wavoview->ExportSamplesItem->Click();
  const auto samples = CsvCells(ReadAll((dir / "s.csv").string()));
  LoadedTrace trace;
  ASSERT_EQ(TraceLoader::Load(path, 2, 0.053f, 0.090f, DeadTraceCheck::Skip, trace),
            LoadStatus::Loaded);
  ASSERT_EQ(samples.size(), static_cast<std::size_t>(trace.LastIndex - trace.FirstIndex + 2));
  EXPECT_EQ(samples[0], (std::vector<std::string>{"time", "amplitude"}));
  for (std::int32_t i = trace.FirstIndex; i <= trace.LastIndex; ++i) {
    const auto& row = samples[static_cast<std::size_t>(i - trace.FirstIndex + 1)];
    EXPECT_EQ(row[0], Shortest((50 + i) / 1000.0)) << "the exact decimal time";
    EXPECT_EQ(std::bit_cast<std::uint32_t>(Parse<float>(row[1])),
              std::bit_cast<std::uint32_t>(trace.Samples[static_cast<std::size_t>(i)]));
  }

  dialogs.SaveAnswers.push_back((dir / "p.csv").string());
  Wavoview->ExportSpectrumItem->Click();
  const auto spectrum = CsvCells(ReadAll((dir / "p.csv").string()));
  const auto& fx = Form2->Series1->XValues();
  const auto& fy = Form2->Series1->YValues();
  ASSERT_GT(fx.size(), 2u);
  ASSERT_EQ(spectrum.size(), fx.size() + 1);
  EXPECT_EQ(spectrum[0], (std::vector<std::string>{"frequency", "power"}));
  for (std::size_t i = 0; i < fx.size(); ++i) {
    EXPECT_EQ(std::bit_cast<std::uint64_t>(Parse<double>(spectrum[i + 1][0])),
              std::bit_cast<std::uint64_t>(fx[i]));
    EXPECT_EQ(std::bit_cast<std::uint64_t>(Parse<double>(spectrum[i + 1][1])),
              std::bit_cast<std::uint64_t>(fy[i]));
  }

  Wavoview->GatherItem->Click();
  Settle();
  GatherForm->Gather1->ZoomTo({{1.5, 3.5}, {0.0605, 0.0705}});
  dialogs.SaveAnswers.push_back((dir / "g.csv").string());
  GatherForm->TracesItem->Click();
  const auto gather = CsvCells(ReadAll((dir / "g.csv").string()));
  ASSERT_EQ(gather.size(), 11u); // samples 11 ... 20
  EXPECT_EQ(gather[0], (std::vector<std::string>{"time", "trace 2", "trace 3"}));
  for (std::size_t r = 1; r < gather.size(); ++r) {
    const int i = static_cast<int>(r) + 10;
    EXPECT_EQ(gather[r][0], Shortest((50 + i) / 1000.0)) << "times as trace 2 starts";
    for (int t = 2; t <= 3; ++t)
      EXPECT_EQ(
          std::bit_cast<std::uint32_t>(Parse<float>(gather[r][static_cast<std::size_t>(t - 1)])),
          std::bit_cast<std::uint32_t>(
              file.Traces[static_cast<std::size_t>(t)].Samples[static_cast<std::size_t>(i)]));
  }
  EXPECT_TRUE(TakeMessages().empty());
}

TEST_F(HeadersWindowTest, PlotsAFieldAgainstTraceNumber) {
  Open(CoordinatesFile("line.sgy"));
  Wavoview->HeadersItem->Click();
  Settle();
  HeadersForm->PlotField(GridColumnOf(73) - 1);
  EXPECT_EQ(SeriesPoints(*HeadersForm->Series1),
            (Points{{0, 123.45}, {1, 123460}, {2, 123.47}, {3, 123480}, {4, 123.49}}));
  EXPECT_EQ(HeadersForm->Chart1->LeftAxis.Title.Caption(), "source X");
  EXPECT_TRUE(HeadersForm->Chart1->Visible());

  // Another field through the list, as the user picks it; then a copy and a print.
  HeadersForm->FieldBox->SetItemIndex(GridColumnOf(37) - 1);
  HeadersForm->FieldBoxChange();
  EXPECT_EQ(HeadersForm->Series1->YValues(), (std::vector<double>{500, 400, 300, 200, 100}));
  QApplication::clipboard()->clear();
  HeadersForm->btCopy->Click();
  ASSERT_NE(QApplication::clipboard()->mimeData(), nullptr);
  EXPECT_TRUE(QApplication::clipboard()->mimeData()->hasFormat("image/svg+xml"));
  const std::filesystem::path pdf = std::filesystem::temp_directory_path() /
                                    ("wavoscan_headers_" + std::to_string(::getpid()) + ".pdf");
  dialogs.ConfigurePrinter = [&pdf](QPrinter& printer) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf.string()));
  };
  dialogs.PrinterSetupAnswers = {true};
  HeadersForm->btPrint->Click();
  ASSERT_TRUE(std::filesystem::exists(pdf));
  EXPECT_GT(std::filesystem::file_size(pdf), 1000u);
  std::filesystem::remove(pdf);
}

TEST_F(HeadersWindowTest, AFileTheViewerRefusesStillShowsItsHeaders) {
  auto file = NumberedTraces(2, 64);
  file.IntervalUs = 0;
  const std::string path = Write("nointerval.sgy", file);
  Open(path);
  TakeMessages();
  Wavoview->HeadersItem->Click();
  Settle();
  EXPECT_EQ(HeadersForm->TraceGrid->RowCount(), 0);
  EXPECT_EQ(HeadersForm->BinaryGrid->OnCellText(5, 0), "3217-3218");
  EXPECT_EQ(HeadersForm->BinaryGrid->OnCellText(5, 2), "0");
  EXPECT_NE(HeadersForm->Summary->Text().find(message_text::BadSampleInterval), std::string::npos);
  EXPECT_TRUE(TakeMessages().empty()) << "told in the window, not in a box";
}

} // namespace
