#pragma once
// The trace window: amplitude against time for the time window of one trace. Its caption
// is the path of the current file (empty: no file), its Label1 the trace number; every
// paint reads the trace from the file again and refills the chart. Its layout is the
// designed one, so it has no menu bar: its export is on the main window's File menu.

#include <cstdint>
#include <string>

#include "viewer/chart_form.h"
#include "viewer/csv_export.h"

class TForm1 : public TChartForm {
public:
  TForm1();

  // What an export says when the chart shows nothing yet.
  static constexpr const char* kNothingToExport =
      "No trace is shown yet: open a file and press Set first";

  void FormPaint();
  // File > Export > Trace samples as CSV... of the main window, and Ctrl+E here: the points
  // the chart shows, through a save dialog.
  void ExportSamples();
  std::string ExportText() const;

private:
  // When the points shown lie, kept with them (a failed paint keeps both).
  csv_export::SampleClock clock_;
  std::int32_t firstIndex_ = 0;
};

extern TForm1* Form1;
