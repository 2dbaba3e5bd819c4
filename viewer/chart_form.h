#pragma once
// TChartForm: what the trace window and the spectrum window share. It builds their common
// controls and chart, holds the time window the main window writes, and runs the five
// handlers that act on the chart (UnZoom, No Background, 3D View, Copy, Print). Each window
// derives from it and adds only its own fields, texts and paint handler.

#include <memory>
#include <optional>
#include <string>

#include "platform/chart/chart.h"
#include "platform/forms/forms.h"
#include "segy/loaded_trace.h"
#include "segy/trace_decoding.h"
#include "viewer/load_message.h"

// The texts that tell the two chart windows apart.
struct ChartWindowTitles {
  const char* Heading; // the chart heading until the main window replaces it
  const char* BottomAxis;
  const char* LeftAxis;
};

class TChartForm : public TForm {
public:
  float StartTime = 0.0f; // seconds
  float EndTime = 0.0f;   // seconds; less than 0.0001 s above StartTime: the whole trace

  TPanel* Panel1;
  TLabel* Label2;
  TLabel* Label1;
  TCheckBox* View3D;
  TButton* btPrint;
  TSplitter* Splitter1;
  TButton* Button1;
  TButton* Button2;
  TCheckBox* CheckBox3;
  TRadioButton* rdbMetaFile;
  TRadioButton* RadioButton2;
  TChart* Chart1;
  TLineSeries* Series1;
  TPrinterSetupDialog* PrinterSetupDialog1;

  void Button1Click();
  void CheckBox3Click();
  void View3DClick();
  void Button2Click();
  void btPrintClick();

protected:
  explicit TChartForm(const ChartWindowTitles& titles);

  // The steps both paint handlers begin with: the series title from Label1, the stop on an
  // empty caption, the load of the time window, and the message of a failed load. Returns
  // the trace when it loaded, else null. Each paint gets its own trace: a message box runs
  // a nested loop in which the window can be painted again.
  // A failed load also marks the chart it leaves as it was (see ChartKept).
  std::unique_ptr<LoadedTrace> LoadForPaint(DeadTraceCheck deadCheck);

  // The chart kept its points after this paint failed: they are drawn faded, under one line
  // that names the trace they belong to and the one asked for, with the cause. Set before
  // any message box, whose nested loop may paint again and fill the chart.
  void ChartKept(const std::string& reason, bool spectrum);
  // This paint filled the chart: the points are what the paint asked for, the line goes.
  void ChartFilled();
  // An export refused, in the chart windows' message box.
  static void ShowExportRefusal(const char* text);

private:
  ChartShown asked_;                // what the paint under way loads
  std::optional<ChartShown> shown_; // what the points belong to, once there are any
};
