#pragma once
// The headers window: what the file last opened holds besides its samples, on four tabs.
//   Text    the 3200-byte textual header as 40 lines of 80 characters (EBCDIC or ASCII).
//   Binary  every field of the binary header, and what the viewer makes of the ones it reads.
//   Traces  one row a trace, one column a trace-header field, read only for the rows shown;
//           a click on a title sorts, a right click chooses the columns, a row sets its trace.
//   Plot    one field against the trace number.
//
// View > Headers hands it the trace window's caption and shows it; a window on screen follows
// every Open. The file is little-endian, as the viewer reads it.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/chart/chart.h"
#include "platform/forms/forms.h"
#include "segy/header_rows.h"
#include "segy/header_table.h"
#include "segy/load_status.h"
#include "segy/trace_decoding.h"

class THeadersForm : public TForm {
public:
  THeadersForm();
  ~THeadersForm() override;

  enum Page { TextPage, BinaryPage, TracesPage, PlotPage };
  static constexpr std::array<const char*, 4> kTabs = {"Text", "Binary", "Traces", "Plot"};

  // Reads the file's headers (again, even if it is the one shown) and shows the window.
  void ShowFile(const std::string& path);
  // The main window opened a file: a window on screen follows it.
  void FileOpened(const std::string& path);
  // Reads path without showing the window (for an export from the main window).
  void LoadFile(const std::string& path);
  const std::string& FilePath() const { return path_; }

  // File > Export > Trace headers as CSV: every trace, the columns shown.
  void ExportTraceHeaders();
  // The CSV text of that export into csv; on a failed read csv is left as it was.
  [[nodiscard]] LoadStatus TraceHeadersCsv(std::string& csv);

  // Column c of the trace grid: 0 the trace number, then Columns()[c - 1].
  const std::vector<header_table::Column>& Columns() const { return columns_; }
  TraceHeaderRows& Rows() { return rows_; }
  std::int64_t TraceOfRow(std::int64_t row) const;
  void SortBy(int gridColumn);
  void PlotField(int column);

  TTabControl* Tabs;
  TPanel* TextPanel;
  TMemo* TextMemo;
  TPanel* BinaryPanel;
  TVirtualGrid* BinaryGrid;
  TMemo* Summary;
  TPanel* TracesPanel;
  TVirtualGrid* TraceGrid;
  TPanel* PlotPanel;
  TPanel* PlotBar;
  TLabel* FieldLabel;
  TComboBox* FieldBox;
  TButton* btCopy;
  TButton* btPrint;
  TChart* Chart1;
  TLineSeries* Series1;
  TStatusBar* StatusBar;
  TPrinterSetupDialog* PrinterSetupDialog1;

  void TabsChange();
  void FieldBoxChange();
  void btCopyClick();
  void btPrintClick();

private:
  void ShowPage(int page);
  void FillText();
  void FillBinary();
  // What the viewer makes of a binary-header field it reads ("" for the others).
  std::string ViewerReading(int first) const;
  void FillTraces();
  std::string GridCellText(std::int64_t row, int column);
  std::string GridCellHint(std::int64_t row, int column);
  // Every trace's value of a column, in trace order, read in one pass over the file.
  bool ReadColumn(const header_table::Column& column, std::vector<double>& values);
  void TraceRowSelected(std::int64_t row);

  std::string path_;
  std::array<unsigned char, segy_standard::FirstTraceOffset> head_{};
  bool headRead_ = false;
  std::int64_t fileSize_ = 0;
  LoadStatus status_ = LoadStatus::NoFile;
  TraceFileLayout layout_;
  std::vector<header_table::Column> columns_;
  std::vector<const segy_standard::HeaderField*> binaryFields_;
  TraceHeaderRows rows_;
  std::vector<std::int64_t> order_; // row to trace once sorted; empty: row k is trace k
  int sortColumn_ = -1;
  bool sortAscending_ = true;
  bool placed_ = false;
};

extern THeadersForm* HeadersForm;
