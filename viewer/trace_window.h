#pragma once
// The trace window: amplitude against time for the time window of one trace. Its caption
// is the path of the current file (empty: no file), its Label1 the trace number; every
// paint reads the trace from the file again and refills the chart.

#include "platform/forms/forms.h"
#include "viewer/chart_window.h"

class TForm1 : public TForm {
public:
  TForm1();
  ~TForm1() override;

  float StartTime = 0.0f; // seconds
  float EndTime = 0.0f;   // seconds; less than 0.0001 s above StartTime: the whole trace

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

extern TForm1* Form1;
