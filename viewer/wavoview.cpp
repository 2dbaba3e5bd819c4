#include "viewer/wavoview.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>

#include "segy/parse_trace_number.h"
#include "viewer/about_box.h"
#include "viewer/gather_window.h"
#include "viewer/headers_window.h"
#include "viewer/import_segy.h"
#include "viewer/spectrum_window.h"
#include "viewer/trace_window.h"
#include "viewer/travel_time_window.h"
#include "viewer/window_tables.h"

namespace {

// Pictures of our own, 16 colours, vector so that they are sharp at every scale: normal and
// disabled image side by side.
#include "viewer/resources/open_door_svg.h"
#include "viewer/resources/open_folder_svg.h"

using W = TWavoview;

// clang-format off

constexpr ControlRow<W, TPanel> kPanels[] = {
    {"SpeedPanel", &W::SpeedPanel, nullptr, {0, 0, 351, 38}, nullptr, "", 0, nullptr},
};
constexpr ControlRow<W, TSpeedButton> kSpeedButtons[] = {
    {"OpenBtn", &W::OpenBtn, &W::SpeedPanel, {13, 3, 31, 31}, nullptr, "Open| Open Segy File",
     -1, &W::OpenItemClick},
    {"ExitBtn", &W::ExitBtn, &W::SpeedPanel, {52, 3, 31, 31}, nullptr, "Exit|Exit this module",
     -1, &W::ExitItemClick},
};
constexpr ControlRow<W, TLabel> kLabels[] = {
    {"Label1", &W::Label1, nullptr, {8, 48, 0, 0}, "Trace #", "", -1, nullptr},
    {"Label2", &W::Label2, nullptr, {8, 85, 0, 0}, "Start time:", "", -1, nullptr},
    {"Label3", &W::Label3, nullptr, {8, 120, 0, 0}, "End time:", "", -1, nullptr},
    {"Label5", &W::Label5, nullptr, {160, 112, 0, 0}, "\"0\" for whole trace.", "", -1,
     nullptr},
    {"Label4", &W::Label4, nullptr, {8, 157, 172, 40}, "Num of Sub-Windows for FFT:", "", -1,
     nullptr, WordWrap},
};
constexpr ControlRow<W, TEdit> kEdits[] = {
    {"Edit1", &W::Edit1, nullptr, {96, 48, 57, 28}, "1", "", 1, nullptr},
    {"tmin", &W::tmin, nullptr, {96, 80, 57, 28}, "0", "", 4, nullptr},
    {"tmax", &W::tmax, nullptr, {96, 112, 57, 28}, "0", "", 5, nullptr},
    {"nwin", &W::nwin, nullptr, {200, 152, 57, 28}, "10", "", 6, nullptr},
};
constexpr ControlRow<W, TButton> kButtons[] = {
    {"btSet", &W::btSet, nullptr, {168, 56, 57, 25}, "Set", "Update trace", 2, &W::btSetClick},
    {"btnFFT", &W::btnFFT, nullptr, {200, 184, 89, 25}, "Spectrum", "Power spectrum", 3,
     &W::btnFFTClick},
};
constexpr ControlRow<W, TStatusBar> kStatusBars[] = {
    {"StatusBar", &W::StatusBar, nullptr, {0, 0, 351, 24}, "", "", -1, nullptr},
};

// The main menu: caption, hint, shortcut, handler.
constexpr MenuRow<W> kMenu[] = {
    {"FileMenu", &W::FileMenu, nullptr, "&File", "", "", nullptr},
    {"OpenItem", &W::OpenItem, &W::FileMenu, "&Open...", "Open a file", "Ctrl+O",
     &W::OpenItemClick},
    {"ImportItem", &W::ImportItem, &W::FileMenu, "&Import SEG-Y...",
     "Convert a standard SEG-Y file or SEG-2 shots to PC format and open it", "", &W::ImportItemClick},
    {"SavePicksItem", &W::SavePicksItem, &W::FileMenu, "&Save picks...",
     "Save the picks of every shot (CSV or .sgt)", "Ctrl+S", &W::SavePicksItemClick},
    {"OpenPicksItem", &W::OpenPicksItem, &W::FileMenu, "Open &picks...",
     "Read picks saved before (CSV or .sgt)", "", &W::OpenPicksItemClick},
    {"ExportMenu", &W::ExportMenu, &W::FileMenu, "&Export", "", "", nullptr},
    {"ExportSamplesItem", &W::ExportSamplesItem, &W::ExportMenu, "Trace &samples as CSV...",
     "The samples the trace window shows, to a CSV file", "", &W::ExportSamplesItemClick},
    {"ExportSpectrumItem", &W::ExportSpectrumItem, &W::ExportMenu, "S&pectrum as CSV...",
     "The spectrum the spectrum window shows, to a CSV file", "", &W::ExportSpectrumItemClick},
    {"ExportHeadersItem", &W::ExportHeadersItem, &W::ExportMenu, "Trace &headers as CSV...",
     "Trace headers to a CSV file", "",
     &W::ExportHeadersItemClick},
    {"N1", &W::N1, &W::FileMenu, "-", "", "", nullptr},
    {"ExitItem", &W::ExitItem, &W::FileMenu, "E&xit", "Exit application", "Alt+X",
     &W::ExitItemClick},
    {"ViewMenu", &W::ViewMenu, nullptr, "&View", "", "", nullptr},
    {"TraceWindowItem", &W::TraceWindowItem, &W::ViewMenu, "&Trace window",
     "Show the trace window", "", &W::TraceWindowItemClick},
    {"SpectrumWindowItem", &W::SpectrumWindowItem, &W::ViewMenu, "&Spectrum window",
     "Show the spectrum window", "", &W::SpectrumWindowItemClick},
    {"GatherItem", &W::GatherItem, &W::ViewMenu, "&Gather", "All traces of the file side by side",
     "Ctrl+G", &W::GatherItemClick},
    {"TravelTimesItem", &W::TravelTimesItem, &W::ViewMenu, "Tra&vel times",
     "The picks of every shot against receiver position", "Ctrl+T", &W::TravelTimesItemClick},
    {"HeadersItem", &W::HeadersItem, &W::ViewMenu, "&Headers",
     "The file's textual, binary and trace headers", "Ctrl+H", &W::HeadersItemClick},
    {"Help1", &W::Help1, nullptr, "&Help", "", "", nullptr},
    {"About1", &W::About1, &W::Help1, "&About...", "", "", &W::About1Click},
};
// clang-format on

// The trace number a step from the text gives: the text read as the chart windows read it,
// moved and kept within 0 and the largest trace number.
std::int32_t SteppedTraceNumber(const std::string& text, int step) {
  const std::int64_t moved = std::int64_t{ParseTraceNumber(text)} + step;
  return static_cast<std::int32_t>(
      std::clamp<std::int64_t>(moved, 0, std::numeric_limits<std::int32_t>::max()));
}

} // namespace

TWavoview* Wavoview = nullptr;

TWavoview::TWavoview() {
  SetName("Wavoview");
  SetPixelsPerInch(120);
  SetFont({"System", 16});
  SetCaption("Wavoview");
  SetBounds(193, 135, 359, 305);

  SDIAppMenu = new TMainMenu(this);
  SDIAppMenu->SetName("SDIAppMenu");
  BuildMenu(*this, *SDIAppMenu, kMenu);

  // Exit is one key away in the chart and gather windows too.
  ExitItem->SetShortCutInEveryWindow(true);

  BuildControls(*this, *this, kPanels);
  SpeedPanel->SetAlign(alTop);
  SpeedPanel->SetShowHint(true);
  BuildControls(*this, *this, kSpeedButtons);
  for (TSpeedButton* button : {OpenBtn, ExitBtn}) {
    button->SetFlat(true);
    button->SetNumGlyphs(2);
  }
  OpenBtn->SetGlyphSvg(open_folder_svg);
  ExitBtn->SetGlyphSvg(open_door_svg);
  BuildControls(*this, *this, kLabels);
  BuildControls(*this, *this, kEdits);
  BuildControls(*this, *this, kButtons);
  btSet->SetDefault(true);
  BuildControls(*this, *this, kStatusBars);
  StatusBar->SetAlign(alBottom);
  StatusBar->SetSimplePanel(true);

  OnCloseQuery = [this] { return FormCloseQuery(); };
  OpenDialog = new TOpenDialog(this);
  OpenDialog->SetName("OpenDialog");
  OpenDialog->SetFilter("All Files (*.*)|*.*|Segy Files (*.Sgy)|*.Sgy");
  OpenDialog->SetFilterIndex(2);

  Edit1->OnKeyDown = [this](unsigned short& key) { Edit1KeyDown(key); };

  SetActiveControl(SpeedPanel);
  OnCreate = [this] { FormCreate(); };
}

void TWavoview::FormCreate() {
  Application->OnHint = [this] { ShowHint(); };
}

void TWavoview::ShowHint() {
  StatusBar->SetSimpleText(Application->Hint());
}

void TWavoview::OpenItemClick() {
  // Where the file in view is, however it was opened (dialog, command line, drop).
  if (const std::string viewed = Form1->Caption(); !viewed.empty())
    OpenDialog->SetInitialDir(std::filesystem::path(viewed).parent_path().string());
  if (!OpenDialog->Execute())
    return;
  OpenFile(OpenDialog->FileName());
}

void TWavoview::ImportItemClick() {
  ImportSegy();
}

void TWavoview::OpenFile(const std::string& path) {
  if (RefuseAndOfferImport(path))
    return;
  Form1->SetCaption(path);
  SetHeading(*Form1);
  CopyTimeWindow(*Form1);
  Form1->Invalidate();
  Form1->Show();
  if (GatherForm != nullptr)
    GatherForm->FileOpened(path);
  if (HeadersForm != nullptr)
    HeadersForm->FileOpened(path);
}

void TWavoview::btSetClick() {
  CopyTimeWindow(*Form1);
  Form1->Label1->SetCaption(Edit1->Text());
  SetHeading(*Form1);
  Form1->Repaint();
  if (GatherForm != nullptr)
    GatherForm->TraceSet(ParseTraceNumber(Form1->Label1->Caption()));

  CopyToSpectrumWindow();
  Form2->Label1->SetCaption(Edit1->Text());
  Form2->Repaint();
}

void TWavoview::btnFFTClick() {
  CopyToSpectrumWindow();
  Form2->Invalidate();
  Form2->Show();
}

void TWavoview::SetHeading(TChartForm& form) {
  form.Chart1->Title.Text.Clear();
  form.Chart1->Title.Text.Add(Form1->Caption() + " Trc#" + Edit1->Text());
}

void TWavoview::CopyTimeWindow(TChartForm& form) {
  form.StartTime = StrToSingle(tmin->Text());
  form.EndTime = StrToSingle(tmax->Text());
}

void TWavoview::CopyToSpectrumWindow() {
  CopyTimeWindow(*Form2);
  Form2->SubWindowCount = StrToTruncatedInt32(nwin->Text());
  Form2->SetCaption(Form1->Caption());
  SetHeading(*Form2);
}

// Walks through the traces from the keyboard: Up and Down by one, Page Up and Page Down by
// ten, each step applied as Set applies a typed number. A step that changes nothing (Down at
// 0) does nothing.
void TWavoview::Edit1KeyDown(unsigned short& key) {
  int step = 0;
  switch (key) {
  case VK_UP:
    step = 1;
    break;
  case VK_DOWN:
    step = -1;
    break;
  case VK_PRIOR:
    step = 10;
    break;
  case VK_NEXT:
    step = -10;
    break;
  default:
    return;
  }
  key = 0;
  const std::string text = std::to_string(SteppedTraceNumber(Edit1->Text(), step));
  if (text == Edit1->Text())
    return;
  Edit1->SetText(text);
  btSetClick();
}

void TWavoview::ExitItemClick() {
  Close();
}

void TWavoview::GatherItemClick() {
  GatherForm->TraceSet(ParseTraceNumber(Form1->Label1->Caption()));
  GatherForm->ShowFile(Form1->Caption());
}

void TWavoview::HeadersItemClick() {
  HeadersForm->ShowFile(Form1->Caption());
}

void TWavoview::ExportHeadersItemClick() {
  HeadersForm->ExportTraceHeaders();
}

void TWavoview::ExportSamplesItemClick() {
  Form1->ExportSamples();
}

void TWavoview::ExportSpectrumItemClick() {
  Form2->ExportSpectrum();
}

// A window closed by the user comes back as it was, in front: shown, and painted only if it
// was hidden, as Show paints a hidden window.
void TWavoview::TraceWindowItemClick() {
  Form1->Show();
}

void TWavoview::SpectrumWindowItemClick() {
  Form2->Show();
}

void TWavoview::SavePicksItemClick() {
  GatherForm->SavePicks();
}

void TWavoview::OpenPicksItemClick() {
  GatherForm->OpenPicks();
}

void TWavoview::TravelTimesItemClick() {
  TravelTimeForm->ShowWindow();
}

bool TWavoview::FormCloseQuery() {
  return GatherForm == nullptr || GatherForm->MayLeavePicks();
}

void TWavoview::About1Click() {
  (void)AboutBox->ShowModal();
}
