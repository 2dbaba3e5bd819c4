#pragma once
// The trace window: amplitude against time for the time window of one trace. Its caption
// is the path of the current file (empty: no file), its Label1 the trace number; every
// paint reads the trace from the file again and refills the chart.

#include <cstdint>
#include <string>

#include "viewer/chart_form.h"
#include "viewer/csv_export.h"

class TForm1 : public TChartForm {
public:
  TForm1();

  TMainMenu* ExportBar;
  TMenuItem* ExportMenu;
  TMenuItem* SamplesItem;

  void FormPaint();
  // Export > ...: the points the chart shows, as CSV, through a save dialog.
  void SamplesItemClick();
  std::string ExportText() const;

private:
  // When the points shown lie, kept with them (a failed paint keeps both).
  csv_export::SampleClock clock_;
  std::int32_t firstIndex_ = 0;
};

extern TForm1* Form1;
