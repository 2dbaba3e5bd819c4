#pragma once
// The spectrum window: power against frequency for the time window of one trace. It is the
// trace window with another paint handler: same controls and control handlers, a caption
// copied from the trace window by Set and Spectrum, and the number of FFT sub-windows.

#include <cstdint>

#include <string>

#include "viewer/chart_form.h"

class TForm2 : public TChartForm {
public:
  TForm2();

  // Segment pairs averaged; the spectrum set-up raises a value below 1 to 1 here.
  std::int32_t SubWindowCount = 0;

  TMainMenu* ExportBar;
  TMenuItem* ExportMenu;
  TMenuItem* SpectrumItem;

  void FormPaint();
  // Export > ...: the points the chart shows, as CSV, through a save dialog.
  void SpectrumItemClick();
  std::string ExportText() const;
};

extern TForm2* Form2;
