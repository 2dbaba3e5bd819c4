#include "viewer/headers_window.h"
#include "viewer/chart_setup.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <numeric>
#include <span>

#include "segy/header_csv.h"
#include "segy/textual_header.h"
#include "segy/trace_file.h"
#include "viewer/load_message.h"
#include "viewer/save_text.h"
#include "viewer/trace_window.h"
#include "viewer/wavoview.h"
#include "viewer/window_tables.h"

namespace {

using W = THeadersForm;
using segy_standard::ByteOrder;
constexpr ByteOrder kOrder = ByteOrder::LittleEndian;

// clang-format off
constexpr ControlRow<W, TPanel> kPanels[] = {
    {"TextPanel", &W::TextPanel, nullptr, {0, 0, 792, 480}, nullptr, "", 1, nullptr},
    {"BinaryPanel", &W::BinaryPanel, nullptr, {0, 0, 792, 480}, nullptr, "", 1, nullptr},
    {"TracesPanel", &W::TracesPanel, nullptr, {0, 0, 792, 480}, nullptr, "", 1, nullptr},
    {"PlotPanel", &W::PlotPanel, nullptr, {0, 0, 792, 480}, nullptr, "", 1, nullptr},
    {"PlotBar", &W::PlotBar, &W::PlotPanel, {0, 0, 792, 33}, nullptr, "", 0, nullptr},
};
constexpr ControlRow<W, TLabel> kLabels[] = {
    {"FieldLabel", &W::FieldLabel, &W::PlotBar, {8, 8, 0, 0}, "Field:", "", -1, nullptr},
};
constexpr ControlRow<W, TButton> kButtons[] = {
    {"btCopy", &W::btCopy, &W::PlotBar, {392, 4, 75, 25}, "Copy",
     "Copy to clipboard (vector picture and bitmap)", 1, &W::btCopyClick},
    {"btPrint", &W::btPrint, &W::PlotBar, {472, 4, 75, 25}, "Print", "Print this", 2,
     &W::btPrintClick},
};
constexpr ControlRow<W, TStatusBar> kStatusBars[] = {
    {"StatusBar", &W::StatusBar, nullptr, {0, 0, 792, 24}, "", "", -1, nullptr},
};
// clang-format on

// Short enough for the main window's status bar, where every hint shows.
constexpr const char* kTracesHint = "Title: sort, right-click titles: columns, row: Set";

// The columns shown until the user chooses: where the trace lies and when it starts.
constexpr int kShownFirst[] = {9, 13, 29, 37, 41, 45, 69, 71, 73, 77, 81, 85, 109, 115, 117};

constexpr int kTextLines = 40, kTextColumns = 80;

std::string FormatName(int code) {
  switch (code) {
  case 3:
    return "2-byte integer";
  case 0:
  case 1:
  case 2:
  case 4:
    return "4-byte IEEE float";
  default:
    return "not read by the viewer";
  }
}

} // namespace

THeadersForm* HeadersForm = nullptr;

THeadersForm::THeadersForm() {
  SetName("HeadersForm");
  SetPixelsPerInch(120);
  SetFont({"MS Sans Serif", 13});
  SetCaption("Headers");
  SetBounds(240, 180, 800, 560);
  SetShowHint(true);
  SetVisible(false);

  Tabs = new TTabControl(this);
  Tabs->SetName("Tabs");
  Tabs->SetAlign(alTop);
  Tabs->SetHeight(28);
  Tabs->SetTabs({kTabs.begin(), kTabs.end()});
  Tabs->OnChange = [this] { TabsChange(); };

  BuildControls(*this, *this, kStatusBars);
  StatusBar->SetAlign(alBottom);
  StatusBar->SetSimplePanel(true);
  StatusBar->SetAutoHint(true); // its hints here, not cut off in the main window's bar
  BuildControls(*this, *this, kPanels);
  for (TPanel* panel : {TextPanel, BinaryPanel, TracesPanel, PlotPanel})
    panel->SetAlign(alClient);
  PlotBar->SetAlign(alTop);
  BuildControls(*this, *this, kLabels);
  BuildControls(*this, *this, kButtons);

  TextMemo = new TMemo(TextPanel);
  TextMemo->SetName("TextMemo");
  TextMemo->SetAlign(alClient);
  TextMemo->SetFixedFont(true);

  Summary = new TMemo(BinaryPanel);
  Summary->SetName("Summary");
  Summary->SetAlign(alBottom);
  Summary->SetHeight(120);
  BinaryGrid = new TVirtualGrid(BinaryPanel);
  BinaryGrid->SetName("BinaryGrid");
  BinaryGrid->SetAlign(alClient);
  BinaryGrid->SetColumns({{"Bytes", "", true, 90, true},
                          {"Field", "", true, 360, true},
                          {"Value", "", true, 120, false},
                          {"Viewer reads", "", true, 260, true}});
  BinaryGrid->OnCellText = [this](std::int64_t row, int column) -> std::string {
    const auto& field = *binaryFields_.at(static_cast<std::size_t>(row));
    switch (column) {
    case 0:
      return std::to_string(field.First) + "-" + std::to_string(field.First + field.Width - 1);
    case 1:
      return field.Name;
    case 3:
      return ViewerReading(field.First);
    default:
      return header_table::BinaryFieldText(
          field, std::span<const unsigned char, 400>(head_.data() + 3200, 400), kOrder);
    }
  };

  TraceGrid = new TVirtualGrid(TracesPanel);
  TraceGrid->SetName("TraceGrid");
  TraceGrid->SetAlign(alClient);
  TraceGrid->SetHint(kTracesHint);
  TraceGrid->OnCellText = [this](std::int64_t row, int column) {
    return GridCellText(row, column);
  };
  TraceGrid->OnCellHint = [this](std::int64_t row, int column) {
    return GridCellHint(row, column);
  };
  TraceGrid->OnRowMarked = [this](std::int64_t row) {
    const auto header = rows_.Row(TraceOfRow(row));
    return !header.empty() && header_table::IsDead(header.data(), kOrder);
  };
  TraceGrid->OnHeaderClick = [this](int column) { SortBy(column); };
  TraceGrid->OnRowSelect = [this](std::int64_t row) { TraceRowSelected(row); };

  FieldBox = new TComboBox(PlotBar);
  FieldBox->SetName("FieldBox");
  FieldBox->SetBounds(56, 4, 320, 25);
  FieldBox->SetTabOrder(0);
  FieldBox->OnChange = [this] { FieldBoxChange(); };

  Chart1 = new TChart(PlotPanel);
  Chart1->SetName("Chart1");
  SetUpChart(*Chart1, {nullptr, "Trace #", nullptr, false});
  Chart1->SetHint("Use L-Mouse to Zoom; R-Mouse to Move.");
  Series1 = Chart1->AddSeries(std::make_unique<TLineSeries>());
  Series1->SetSeriesColor(clBlue);
  Series1->SetPointerVisible(false);
  Series1->SetMarksVisible(false);

  PrinterSetupDialog1 = new TPrinterSetupDialog(this);
  PrinterSetupDialog1->SetName("PrinterSetupDialog1");
  // Keys that do what the title bar's close button does, as in the other windows.
  for (const char* keys : {"Ctrl+W", "Escape"})
    AddShortCut(keys, [this] { Close(); });

  ShowPage(TracesPage);
}

THeadersForm::~THeadersForm() {
  DestroyComponents();
}

void THeadersForm::ShowFile(const std::string& path) {
  LoadFile(path);
  Show();
}

void THeadersForm::FileOpened(const std::string& path) {
  if (Visible())
    LoadFile(path);
}

void THeadersForm::LoadFile(const std::string& path) {
  path_ = path;
  SetCaption(path.empty() ? "Headers" : "Headers - " + path);
  // One open for all four tabs, so that they show one file even if the name is replaced.
  FileHead head;
  TraceFile file;
  status_ = file.Open(path, head);
  head_ = head.Bytes;
  headRead_ = head.Read;
  fileSize_ = head.Read ? head.Size : 0;
  layout_ = status_ == LoadStatus::Loaded ? file.Layout() : TraceFileLayout{};
  rows_.Close();
  if (status_ == LoadStatus::Loaded) {
    const RecordLayout records = file.Records();
    rows_.Open(file.Release(), records);
  }
  const int revision = header_table::MajorRevision(
      std::span<const unsigned char, 400>(head_.data() + 3200, 400), kOrder);
  columns_ = header_table::TraceColumns(revision);
  binaryFields_.clear();
  for (const auto& field : segy_standard::BinaryHeaderFields)
    if (segy_standard::ReadInRevision(field, revision))
      binaryFields_.push_back(&field);
  order_.clear();
  sortColumn_ = -1;
  FillText();
  FillBinary();
  FillTraces();
  const char* refusal = LoadFailureText(status_);
  StatusBar->SetSimpleText(refusal != nullptr ? refusal
                                              : std::to_string(layout_.TraceCount) + " traces");
}

void THeadersForm::FillText() {
  if (!headRead_) {
    TextMemo->SetText("");
    return;
  }
  using namespace segy_standard;
  const auto encoding = DetectTextEncoding(head_.data(), TextualHeaderSize);
  std::array<unsigned char, TextualHeaderSize> ascii;
  TextToAscii(encoding, head_.data(), ascii.data(), ascii.size());
  std::string text;
  for (int line = 0; line < kTextLines; ++line) {
    std::string cut;
    for (int c = 0; c < kTextColumns; ++c) {
      const unsigned char ch = ascii[static_cast<std::size_t>(line * kTextColumns + c)];
      cut.push_back(ch >= 0x20 && ch < 0x7F ? static_cast<char>(ch) : ' ');
    }
    cut.erase(cut.find_last_not_of(' ') + 1);
    text += cut;
    if (line + 1 < kTextLines)
      text.push_back('\n');
  }
  TextMemo->SetText(text);
  TextMemo->SetHint(std::string("Textual header, ") + TextEncodingName(encoding));
}

std::string THeadersForm::ViewerReading(int first) const {
  if (status_ != LoadStatus::Loaded)
    return {};
  std::string text;
  switch (first) {
  case 3217:
    header_table::AppendNumber(layout_.SampleInterval, text);
    return text + " s between samples";
  case 3221:
    return std::to_string(layout_.SampleCount) + " samples a trace";
  case 3225:
    return FormatName(layout_.FormatCode) + " samples";
  default:
    return {};
  }
}

void THeadersForm::FillBinary() {
  BinaryGrid->SetRowCount(headRead_ ? static_cast<std::int64_t>(binaryFields_.size()) : 0);
  std::string text;
  if (const char* refusal = LoadFailureText(status_); refusal != nullptr) {
    text = std::string("The viewer does not read this file: ") + refusal;
  } else if (status_ == LoadStatus::Loaded) {
    char line[160];
    std::snprintf(line, sizeof line, "Samples per trace: %d\n", layout_.SampleCount);
    text += line;
    text += "Sample interval: ";
    header_table::AppendNumber(layout_.SampleInterval, text);
    text += " s\n";
    text += "Format: " + std::to_string(layout_.FormatCode) + ", " +
            FormatName(layout_.FormatCode) + "\n";
    text += "Record length: " + std::to_string(layout_.RecordLength) + " bytes (240 + samples)\n";
    text += "Traces: " + std::to_string(layout_.TraceCount) + "\n";
    const std::int64_t rest =
        fileSize_ > segy_standard::FirstTraceOffset
            ? (fileSize_ - segy_standard::FirstTraceOffset) % layout_.RecordLength
            : 0;
    text += rest == 0
                ? "No bytes missing at the end"
                : "The last record is cut short: " + std::to_string(layout_.RecordLength - rest) +
                      " bytes missing at the end (" + std::to_string(rest) +
                      " bytes of a record not read)";
  }
  Summary->SetText(text);
}

void THeadersForm::FillTraces() {
  std::vector<TGridColumn> grid;
  grid.push_back({header_table::TraceColumnName, "Record number, from 0", true});
  for (const header_table::Column& column : columns_) {
    const bool shown = std::find(std::begin(kShownFirst), std::end(kShownFirst),
                                 column.Field->First) != std::end(kShownFirst);
    grid.push_back({column.Field->Name, header_table::ByteRange(*column.Field), shown});
  }
  TraceGrid->SetColumns(std::move(grid));
  TraceGrid->SetSortIndicator(-1, true);
  TraceGrid->SetRowCount(rows_.IsOpen() ? layout_.TraceCount : 0);

  std::vector<std::string> names;
  for (const header_table::Column& column : columns_)
    names.emplace_back(column.Field->Name);
  FieldBox->SetItems(names);
  Series1->Clear();
  Chart1->Title.Text.Clear();
  Chart1->Title.Text.Add(path_);
}

std::int64_t THeadersForm::TraceOfRow(std::int64_t row) const {
  return order_.empty() ? row : order_.at(static_cast<std::size_t>(row));
}

std::string THeadersForm::GridCellText(std::int64_t row, int column) {
  const std::int64_t trace = TraceOfRow(row);
  const auto header = rows_.Row(trace);
  if (column == 0)
    return std::to_string(trace) +
           (!header.empty() && header_table::IsDead(header.data(), kOrder) ? " dead" : "");
  if (header.empty() || column < 1 || column > static_cast<int>(columns_.size()))
    return {};
  return header_table::CellText(columns_[static_cast<std::size_t>(column - 1)], header.data(),
                                kOrder);
}

std::string THeadersForm::GridCellHint(std::int64_t row, int column) {
  const auto header = rows_.Row(TraceOfRow(row));
  if (header.empty() || column < 1 || column > static_cast<int>(columns_.size()))
    return {};
  const auto& c = columns_[static_cast<std::size_t>(column - 1)];
  return std::string(c.Field->Name) + ": " + header_table::CellHint(c, header.data(), kOrder);
}

bool THeadersForm::ReadColumn(const header_table::Column& column, std::vector<double>& values) {
  std::vector<double> read(static_cast<std::size_t>(layout_.TraceCount));
  std::int64_t failedAt = 0;
  if (rows_.ForEach(
          [&](std::int64_t row, TraceHeaderRows::Header header) {
            read[static_cast<std::size_t>(row)] =
                header_table::TraceValue(column, header.data(), kOrder);
          },
          failedAt) != LoadStatus::Loaded) {
    ShowLoadFailure(LoadStatus::ReadFailed);
    return false;
  }
  values = std::move(read);
  return true;
}

// Sorted by value, equal values by trace number; the same title again reverses the order.
void THeadersForm::SortBy(int gridColumn) {
  if (!rows_.IsOpen() || gridColumn < 0 || gridColumn > static_cast<int>(columns_.size()))
    return;
  sortAscending_ = gridColumn == sortColumn_ ? !sortAscending_ : true;
  sortColumn_ = gridColumn;
  std::vector<std::int64_t> order(static_cast<std::size_t>(layout_.TraceCount));
  std::iota(order.begin(), order.end(), std::int64_t{0});
  if (gridColumn > 0) {
    const auto& column = columns_[static_cast<std::size_t>(gridColumn - 1)];
    std::vector<double> values;
    if (segy_standard::IsNumber(column.Field->Kind)) {
      if (!ReadColumn(column, values))
        return;
      std::stable_sort(order.begin(), order.end(), [&](std::int64_t a, std::int64_t b) {
        return values[static_cast<std::size_t>(a)] < values[static_cast<std::size_t>(b)];
      });
    }
  }
  if (!sortAscending_)
    std::reverse(order.begin(), order.end());
  order_ = std::move(order);
  TraceGrid->SetSortIndicator(gridColumn, sortAscending_);
  TraceGrid->Refresh();
}

void THeadersForm::TraceRowSelected(std::int64_t row) {
  Wavoview->Edit1->SetText(std::to_string(TraceOfRow(row)));
  Wavoview->btSet->Click();
}

void THeadersForm::PlotField(int column) {
  if (column < 0 || column >= static_cast<int>(columns_.size()) || !rows_.IsOpen())
    return;
  const auto& c = columns_[static_cast<std::size_t>(column)];
  std::vector<double> y;
  if (!ReadColumn(c, y))
    return;
  std::vector<double> x(y.size());
  std::iota(x.begin(), x.end(), 0.0);
  Series1->SetTitle(c.Field->Name);
  Chart1->LeftAxis.Title.SetCaption(c.Field->Name);
  Series1->SetXY(std::move(x), std::move(y));
  Chart1->UndoZoom();
  Chart1->SetVisible(true);
}

void THeadersForm::ShowPage(int page) {
  TextPanel->SetVisible(page == TextPage);
  BinaryPanel->SetVisible(page == BinaryPage);
  TracesPanel->SetVisible(page == TracesPage);
  PlotPanel->SetVisible(page == PlotPage);
  if (Tabs->TabIndex() != page)
    Tabs->SetTabIndex(page);
}

void THeadersForm::TabsChange() {
  ShowPage(Tabs->TabIndex());
  if (Tabs->TabIndex() == PlotPage && Series1->Count() == 0 && FieldBox->ItemIndex() >= 0)
    PlotField(FieldBox->ItemIndex());
}

void THeadersForm::FieldBoxChange() {
  PlotField(FieldBox->ItemIndex());
}

void THeadersForm::btCopyClick() {
  Chart1->CopyToClipboardMetafile(true);
}

void THeadersForm::btPrintClick() {
  if (PrinterSetupDialog1->Execute())
    Chart1->Print();
}

LoadStatus THeadersForm::TraceHeadersCsv(std::string& csv) {
  std::vector<header_table::Column> shown;
  for (std::size_t c = 0; c < columns_.size(); ++c)
    if (TraceGrid->ColumnVisible(static_cast<int>(c) + 1))
      shown.push_back(columns_[c]);
  // A closed file has no rows: the title line alone.
  std::string out;
  std::int64_t failedAt = 0;
  if (const LoadStatus status =
          header_table::AppendTraceHeadersCsv(rows_, shown, kOrder, out, failedAt);
      status != LoadStatus::Loaded)
    return status;
  csv = std::move(out);
  return LoadStatus::Loaded;
}

void THeadersForm::ExportTraceHeaders() {
  const std::string current = Form1->Caption();
  if (current != path_ || !rows_.IsOpen())
    LoadFile(current);
  if (const char* refusal = LoadFailureText(status_); refusal != nullptr || !rows_.IsOpen()) {
    if (refusal != nullptr)
      ShowLoadFailure(status_);
    return;
  }
  (void)save_text::SaveAs("trace_headers.csv", [this](std::string& text) {
    const LoadStatus status = TraceHeadersCsv(text);
    ShowLoadFailure(status);
    return status == LoadStatus::Loaded;
  });
}
