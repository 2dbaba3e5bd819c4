#pragma once
// The spectrum window: power against frequency for the time window of one trace. It is the
// trace window with another paint handler: same controls and control handlers, a caption
// copied from the trace window by Set and Spectrum, and the number of FFT sub-windows. No
// menu bar, as designed: its export is on the main window's File menu.

#include <cstdint>

#include <string>

#include "viewer/chart_form.h"

class TForm2 : public TChartForm {
public:
  TForm2();

  // Segment pairs averaged; the spectrum set-up raises a value below 1 to 1 here.
  std::int32_t SubWindowCount = 0;

  static constexpr const char* kNothingToExport =
      "No spectrum is shown yet: open a file and press Spectrum first";

  void FormPaint();
  // File > Export > Spectrum as CSV... of the main window, and Ctrl+E here: the points the
  // chart shows, through a save dialog.
  void ExportSpectrum();
  std::string ExportText() const;
};

extern TForm2* Form2;
