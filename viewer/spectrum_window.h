#pragma once
// The spectrum window: power against frequency for the time window of one trace. It is the
// trace window with another paint handler: same controls and control handlers, a caption
// copied from the trace window by Set and Spectrum, and the number of FFT sub-windows.

#include <cstdint>

#include "platform/forms/forms.h"
#include "viewer/chart_window.h"

class TForm2 : public TForm {
public:
  TForm2();
  ~TForm2() override;

  float StartTime = 0.0f; // seconds
  float EndTime = 0.0f;   // seconds
  // Segment pairs averaged; the spectrum set-up raises a value below 1 to 1 here.
  std::int32_t SubWindowCount = 0;

  void FormPaint();

  ChartWindowControls Shared;
  TPanel* const Panel1 = Shared.Panel1;
  TLabel* const Label2 = Shared.Label2;
  TLabel* const Label1 = Shared.Label1;
  TCheckBox* const View3D = Shared.View3D;
  TButton* const btPrint = Shared.btPrint;
  TSplitter* const Splitter1 = Shared.Splitter1;
  TButton* const Button1 = Shared.Button1;
  TButton* const Button2 = Shared.Button2;
  TCheckBox* const CheckBox3 = Shared.CheckBox3;
  TRadioButton* const rdbMetaFile = Shared.rdbMetaFile;
  TRadioButton* const RadioButton2 = Shared.RadioButton2;
  TChart* const Chart1 = Shared.Chart1;
  TLineSeries* const Series1 = Shared.Series1;
  TPrinterSetupDialog* const PrinterSetupDialog1 = Shared.PrinterSetupDialog1;
};

extern TForm2* Form2;
