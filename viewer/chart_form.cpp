#include "viewer/chart_form.h"
#include "viewer/chart_setup.h"

#include <cstdint>
#include <memory>
#include <string>

#include "segy/parse_trace_number.h"
#include "segy/trace_loader.h"
#include "viewer/load_message.h"
#include "viewer/window_tables.h"

namespace {

using W = TChartForm;

// clang-format off

// Panel1 holds Label2, Label1, View3D, btPrint and Splitter1; the other buttons and boxes
// belong to the window and sit in the same top strip, right of the panel's controls.
// The strip's lowest controls end at 49. At 49 high the panel's border, the splitter and the
// chart covered their bottom rows, so the panel is taller by the splitter and its border.
constexpr int kStripBottom = 49;
constexpr int kSplitterHeight = 3;
constexpr int kPanelBorder = 1;
constexpr int kPanelHeight = kStripBottom + kSplitterHeight + kPanelBorder;
constexpr ControlRow<W, TPanel> kPanels[] = {
    {"Panel1", &W::Panel1, nullptr, {0, 0, 535, kPanelHeight}, nullptr, "", 6, nullptr},
};
constexpr ControlRow<W, TLabel> kLabels[] = {
    {"Label2", &W::Label2, &W::Panel1, {32, 17, 0, 0}, "Trace #", "", -1, nullptr},
    {"Label1", &W::Label1, &W::Panel1, {88, 17, 0, 0}, "", "", -1, nullptr},
};
constexpr ControlRow<W, TCheckBox> kPanelChecks[] = {
    {"View3D", &W::View3D, &W::Panel1, {232, 0, 81, 17}, "3D View", "", 0, &W::View3DClick},
};
constexpr ControlRow<W, TButton> kPanelButtons[] = {
    {"btPrint", &W::btPrint, &W::Panel1, {232, 24, 75, 25}, "Print", "Print this", 1,
     &W::btPrintClick},
};
constexpr ControlRow<W, TSplitter> kSplitters[] = {
    {"Splitter1", &W::Splitter1, &W::Panel1, {0, kStripBottom, 535, kSplitterHeight}, nullptr, "",
     -1, nullptr},
};
constexpr ControlRow<W, TButton> kButtons[] = {
    {"Button1", &W::Button1, nullptr, {312, 0, 75, 25}, "UnZoom", "Restore the original size",
     1, &W::Button1Click},
    {"Button2", &W::Button2, nullptr, {312, 24, 75, 25}, "Copy", "Copy to clipboard ", 2,
     &W::Button2Click},
};
constexpr ControlRow<W, TCheckBox> kChecks[] = {
    {"CheckBox3", &W::CheckBox3, nullptr, {392, 32, 113, 17}, "No Background", "", 3,
     &W::CheckBox3Click},
};
constexpr ControlRow<W, TRadioButton> kRadios[] = {
    {"rdbMetaFile", &W::rdbMetaFile, nullptr, {392, 0, 137, 17}, "Enhanced MetaFile",
     "as enhanced metafile", 4, nullptr},
    {"RadioButton2", &W::RadioButton2, nullptr, {392, 16, 113, 17}, "Bitmap", "as bitmap", 5,
     nullptr},
};
constexpr ControlRow<W, TChart> kCharts[] = {
    {"Chart1", &W::Chart1, nullptr, {0, kPanelHeight, 535, 358 - kPanelHeight}, nullptr,
     "Use L-Mouse to Zoom; R-Mouse to Move.", 0, nullptr},
};
// clang-format on

} // namespace

TChartForm::TChartForm(const ChartWindowTitles& titles) {
  SetPixelsPerInch(120);
  SetFont({"MS Sans Serif", 13});
  SetBounds(Left(), Top(), 543, 393);
  SetShowHint(true);
  SetVisible(false);

  BuildControls(*this, *this, kPanels);
  Panel1->SetAlign(alTop);
  BuildControls(*this, *this, kLabels);
  BuildControls(*this, *this, kPanelChecks);
  BuildControls(*this, *this, kPanelButtons);
  BuildControls(*this, *this, kSplitters);
  Splitter1->SetAlign(alBottom);
  BuildControls(*this, *this, kButtons);
  BuildControls(*this, *this, kChecks);
  BuildControls(*this, *this, kRadios);
  BuildControls(*this, *this, kCharts);
  SetUpChart(*Chart1, {titles.Heading, titles.BottomAxis, titles.LeftAxis, false});
  Chart1->SetVisible(false);
  Chart1->SetAnimatedZoom(true);
  Series1 = Chart1->AddSeries(std::make_unique<TLineSeries>());
  Series1->SetSeriesColor(clRed);
  Series1->SetPointerVisible(false);
  Series1->SetMarksVisible(false);

  PrinterSetupDialog1 = new TPrinterSetupDialog(this);
  PrinterSetupDialog1->SetName("PrinterSetupDialog1");
  // Keys that do what the title bar's close button does: hide the window.
  for (const char* keys : {"Ctrl+W", "Escape"})
    AddShortCut(keys, [this] { Close(); });

  // What the window's constructor adds to its description.
  Label1->SetCaption("1");
  rdbMetaFile->SetChecked(true);
}

void TChartForm::Button1Click() {
  Chart1->UndoZoom();
}

void TChartForm::CheckBox3Click() {
  Chart1->Gradient.SetVisible(!CheckBox3->Checked());
}

void TChartForm::View3DClick() {
  Chart1->SetView3D(View3D->Checked());
}

void TChartForm::Button2Click() {
  if (rdbMetaFile->Checked()) {
    Chart1->CopyToClipboardMetafile(true);
  } else {
    Chart1->CopyToClipboardBitmap();
  }
}

void TChartForm::btPrintClick() {
  if (PrinterSetupDialog1->Execute())
    Chart1->Print();
}

std::unique_ptr<LoadedTrace> TChartForm::LoadForPaint(DeadTraceCheck deadCheck) {
  const std::string traceText = Label1->Caption();
  const std::int32_t traceNumber = ParseTraceNumber(traceText);
  Chart1->GetSeries(0)->SetTitle("Trace #" + traceText);

  const std::string path = Caption();
  if (path.empty())
    return nullptr;

  asked_ = {path, traceNumber};
  auto trace = std::make_unique<LoadedTrace>();
  const LoadStatus status =
      TraceLoader::Load(path, traceNumber, StartTime, EndTime, deadCheck, *trace);
  if (status != LoadStatus::Loaded) {
    ChartKept(LoadFailureReason(status), false);
    ShowLoadFailure(status);
    return nullptr;
  }
  return trace;
}

void TChartForm::ChartKept(const std::string& reason, bool spectrum) {
  if (shown_)
    Chart1->SetNotice(StaleChartNotice(*shown_, asked_, spectrum, reason));
}

void TChartForm::ChartFilled() {
  shown_ = asked_;
  Chart1->SetNotice("");
}

void TChartForm::ShowExportRefusal(const char* text) {
  Application->MessageBox(text, MessageBoxCaption, MB_OK);
}
