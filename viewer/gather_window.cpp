#include "viewer/gather_window.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/forms/screen.h"
#include "segy/trace_file.h"
#include "viewer/csv_export.h"
#include "viewer/load_message.h"
#include "viewer/pick_file_commands.h"
#include "viewer/pick_message.h"
#include "viewer/save_text.h"
#include "viewer/wavoview.h"
#include "viewer/window_tables.h"

namespace {

using W = TGatherForm;

// clang-format off
constexpr ControlRow<W, TPanel> kPanels[] = {
    {"Panel1", &W::Panel1, nullptr, {0, 0, 792, 53}, nullptr, "", 0, nullptr},
    {"LookPanel", &W::LookPanel, &W::Panel1, {4, 2, 168, 49}, nullptr, "", 0, nullptr},
    {"ScalePanel", &W::ScalePanel, &W::Panel1, {176, 2, 120, 49}, nullptr, "", 1, nullptr},
};
constexpr ControlRow<W, TRadioButton> kRadios[] = {
    {"rbWiggle", &W::rbWiggle, &W::LookPanel, {4, 0, 160, 17}, "Wiggle",
     "Wiggle traces, positive lobes filled", 0, &W::LookClick},
    {"rbGreyImage", &W::rbGreyImage, &W::LookPanel, {4, 16, 160, 17}, "Image, grey",
     "Image in grey: black positive, white negative", 1, &W::LookClick},
    {"rbColourImage", &W::rbColourImage, &W::LookPanel, {4, 32, 160, 17},
     "Image, red-white-blue", "Image in colour: red positive, blue negative", 2, &W::LookClick},
    {"rbEachTrace", &W::rbEachTrace, &W::ScalePanel, {4, 4, 112, 17}, "Each trace",
     "Each trace scaled to its own peak", 0, &W::ScalingClick},
    {"rbCommon", &W::rbCommon, &W::ScalePanel, {4, 24, 112, 17}, "Common scale",
     "One scale for all traces in view", 1, &W::ScalingClick},
};
constexpr ControlRow<W, TButton> kButtons[] = {
    {"btGainUp", &W::btGainUp, &W::Panel1, {304, 2, 64, 25}, "Gain +", "Raise the gain (+)", 2,
     &W::btGainUpClick},
    {"btGainDown", &W::btGainDown, &W::Panel1, {304, 27, 64, 25}, "Gain -",
     "Lower the gain (-)", 3, &W::btGainDownClick},
    {"Button1", &W::Button1, &W::Panel1, {456, 2, 75, 25}, "UnZoom", "Restore the original size",
     4, &W::Button1Click},
    {"Button2", &W::Button2, &W::Panel1, {456, 27, 75, 25}, "Copy",
     "Copy to clipboard (vector picture and bitmap)", 5, &W::Button2Click},
    {"btPrint", &W::btPrint, &W::Panel1, {536, 2, 75, 25}, "Print", "Print this", 6,
     &W::btPrintClick},
    {"btAuto", &W::btAuto, &W::Panel1, {620, 27, 75, 25}, "Auto",
     "Pick the first breaks of the whole gather", 8, &W::btAutoClick},
    {"btUndo", &W::btUndo, &W::Panel1, {700, 2, 75, 25}, "Undo", "Undo the last pick change (Ctrl+Z)",
     9, &W::btUndoClick},
    {"btRedo", &W::btRedo, &W::Panel1, {700, 27, 75, 25}, "Redo",
     "Redo the pick change undone (Ctrl+Shift+Z)", 10, &W::btRedoClick},
};
constexpr ControlRow<W, TCheckBox> kChecks[] = {
    {"cbPicks", &W::cbPicks, &W::Panel1, {620, 6, 75, 17}, "Picks",
     "Pick first breaks with the mouse (P)", 7, &W::cbPicksClick},
};
constexpr ControlRow<W, TLabel> kLabels[] = {
    {"GainLabel", &W::GainLabel, &W::Panel1, {374, 20, 0, 0}, "Gain x1.00", "", -1, nullptr},
};
constexpr ControlRow<W, TStatusBar> kStatusBars[] = {
    {"StatusBar", &W::StatusBar, nullptr, {0, 0, 792, 24}, "", "", -1, nullptr},
};
// clang-format on

// A CSV of more values than this would take memory for a copy of the whole file.
constexpr std::int64_t kMaxExportSamples = 20'000'000;
constexpr const char* kTooManySamples =
    "Too many samples in view for one CSV file; zoom in to fewer traces or a shorter time";

// Short enough for the main window's status bar, where every hint shows.
constexpr const char* kGatherHint = "L-Mouse: Zoom, R-Mouse: Move, click: Set";
constexpr const char* kPicksHint = "Click: pick (Shift: exact), drag: along, R-click: remove";

} // namespace

TGatherForm* GatherForm = nullptr;

TGatherForm::TGatherForm() {
  SetName("GatherForm");
  SetPixelsPerInch(120);
  SetFont({"MS Sans Serif", 13});
  SetCaption("Gather");
  // Right of the spectrum window, so that no designed window covers it.
  SetBounds(1195, 135, 800, 560);
  SetShowHint(true);
  SetVisible(false);

  BuildControls(*this, *this, kPanels);
  Panel1->SetAlign(alTop);
  BuildControls(*this, *this, kRadios);
  BuildControls(*this, *this, kButtons);
  BuildControls(*this, *this, kChecks);
  BuildControls(*this, *this, kLabels);
  BuildControls(*this, *this, kStatusBars);
  StatusBar->SetAlign(alBottom);
  StatusBar->SetSimplePanel(true);

  Gather1 = new TGather(this);
  Gather1->SetName("Gather1");
  Gather1->SetAlign(alClient);
  Gather1->SetHint(kGatherHint);
  Gather1->SetTabOrder(0);
  Gather1->OnTraceClick = [this](std::int64_t trace) { Gather1TraceClick(trace); };
  Gather1->OnHover = [this](bool inside, std::int64_t trace, double seconds) {
    ShowMouse(inside, trace, seconds);
  };
  Gather1->OnStyleChanged = [this] { ShowGain(); };
  Gather1->OnPickClick = [this](std::int64_t trace, double seconds, bool exact) {
    PickAt(trace, seconds, exact);
  };
  Gather1->OnPickDrag = [this](const GatherLine& line, bool exact) { PickAlong(line, exact); };
  Gather1->OnPickRemove = [this](std::int64_t trace) { RemovePick(trace); };
  Gather1->OnCommand = [this](GatherCommand command) { Command(command); };
  follower_.SetSession(&session_);

  PrinterSetupDialog1 = new TPrinterSetupDialog(this);
  PrinterSetupDialog1->SetName("PrinterSetupDialog1");
  SavePicksDialog = new TSaveDialog(this);
  SavePicksDialog->SetName("SavePicksDialog");
  OpenPicksDialog = new TOpenDialog(this);
  OpenPicksDialog->SetName("OpenPicksDialog");
  OnCloseQuery = [this] { return MayLeavePicks(); };
  // As the title bar's close button: hide the window.
  for (const char* keys : {"Ctrl+W", "Escape"})
    AddShortCut(keys, [this] { Close(); });

  rbWiggle->SetChecked(true);
  rbEachTrace->SetChecked(true);
  SetActiveControl(Gather1);
  cache_.OnFailure = [this] { Invalidate(); };
  OnPaint = [this] { FormPaint(); };

  ExportBar = new TMainMenu(this);
  ExportBar->SetName("ExportBar");
  ExportMenu = new TMenuItem(ExportBar);
  ExportMenu->SetName("ExportMenu");
  ExportMenu->SetCaption("&Export");
  TracesItem = new TMenuItem(ExportMenu);
  TracesItem->SetName("TracesItem");
  TracesItem->SetCaption("&Traces in view as CSV...");
  TracesItem->OnClick = [this] { TracesItemClick(); };
}

// The handlers point into this object, so the controls go first.
TGatherForm::~TGatherForm() {
  Gather1->SetSource(nullptr);
  DestroyComponents();
}

void TGatherForm::ShowFile(const std::string& path) {
  requestedPath_ = path;
  openPending_ = true;
  quietOpen_ = false;
  if (!placed_) {
    placed_ = true;
    FitOnScreen();
  }
  Invalidate();
  Show();
}

// As designed the window stands right of the main window; on a small or scaled screen that
// would leave part of it off the screen, so it is moved in, and shrunk if it must be.
void TGatherForm::FitOnScreen() {
  FitOnWorkArea(*this, kFrameAllowance);
}

void TGatherForm::FileOpened(const std::string& path) {
  if (!Visible())
    return;
  requestedPath_ = path;
  openPending_ = true;
  // The trace window tells what is wrong with the file; one message for one Open.
  quietOpen_ = true;
  Invalidate();
}

void TGatherForm::TraceSet(std::int64_t trace) {
  Gather1->SetHighlight(trace);
}

void TGatherForm::FormPaint() {
  if (openPending_) {
    openPending_ = false;
    failureShown_ = false;
    Gather1->SetSource(nullptr);
    shownPath_ = requestedPath_;
    SetCaption(shownPath_.empty() ? "Gather" : "Gather - " + shownPath_);
    Gather1->SetHeading(shownPath_.empty() ? std::vector<std::string>{}
                                           : std::vector<std::string>{shownPath_});
    const LoadStatus status = cache_.Open(shownPath_);
    editor_.Show(&cache_.File(), shownPath_);
    ShowPicks();
    if (status != LoadStatus::Loaded) {
      if (!quietOpen_)
        ShowLoadFailure(status);
      return;
    }
    Gather1->SetSource(&cache_);
    ShowPicks();
  }
  // A read that failed while drawing is told once for the file.
  if (const LoadStatus failure = cache_.TakeFailure();
      failure != LoadStatus::Loaded && !failureShown_) {
    failureShown_ = true;
    ShowLoadFailure(failure);
  }
}

// The controls hand the keyboard back to the gather, so + and - go on working after a click.
void TGatherForm::LookClick() {
  if (rbWiggle->Checked()) {
    Gather1->SetLook(GatherLook::Wiggle);
  } else {
    Gather1->SetLook(GatherLook::Image);
    Gather1->SetPalette(rbGreyImage->Checked() ? GatherPalette::Grey : GatherPalette::RedWhiteBlue);
  }
  Gather1->SetFocus();
}

void TGatherForm::ScalingClick() {
  Gather1->SetScaling(rbCommon->Checked() ? GatherScaling::Common : GatherScaling::EachTrace);
  Gather1->SetFocus();
}

void TGatherForm::btGainUpClick() {
  Gather1->GainUp();
  ShowGain();
  Gather1->SetFocus();
}

void TGatherForm::btGainDownClick() {
  Gather1->GainDown();
  ShowGain();
  Gather1->SetFocus();
}

void TGatherForm::ShowGain() {
  char text[32];
  std::snprintf(text, sizeof text, "Gain x%.2f", Gather1->Style().Gain);
  GainLabel->SetCaption(text);
}

void TGatherForm::Button1Click() {
  Gather1->UndoZoom();
  Gather1->SetFocus();
}

void TGatherForm::Button2Click() {
  Gather1->CopyToClipboard();
}

void TGatherForm::btPrintClick() {
  if (PrinterSetupDialog1->Execute())
    Gather1->Print();
}

void TGatherForm::Gather1TraceClick(std::int64_t trace) {
  Wavoview->Edit1->SetText(std::to_string(trace));
  Wavoview->btSet->Click();
}

void TGatherForm::ShowMouse(bool inside, std::int64_t trace, double seconds) {
  mouseInside_ = inside;
  mouseTrace_ = trace;
  mouseSeconds_ = seconds;
  if (!inside) {
    StatusBar->SetSimpleText("");
    return;
  }
  char text[128];
  int n = std::snprintf(text, sizeof text, "Trace # %lld   Time %.4f s",
                        static_cast<long long>(trace), seconds);
  const PickedShot* shot = Shot();
  if (shot != nullptr && trace >= 0 && std::size_t(trace) < shot->Edits.TraceCount()) {
    const picking::Pick& p = shot->Edits.Picks()[std::size_t(trace)];
    if (p.Picked)
      std::snprintf(text + n, sizeof text - std::size_t(n), "   Pick %.4f s, quality %.2f%s",
                    p.Time, double(p.Quality),
                    p.Quality < picking::WeakPickQuality ? " (weak)" : "");
  }
  StatusBar->SetSimpleText(text);
}

void TGatherForm::SavePicks() {
  (void)::SavePicks(session_, *SavePicksDialog);
}

void TGatherForm::OpenPicks() {
  ::OpenPicks(session_, *OpenPicksDialog);
}

bool TGatherForm::MayLeavePicks() {
  return ::MayLeavePicks(session_, *SavePicksDialog);
}

PickedShot* TGatherForm::Shot() {
  return editor_.Shot();
}

double TGatherForm::SnapHalfWindow() const {
  const GatherLayout l =
      Gather1->Layout(QRectF(0, 0, Gather1->ImageWidth(), Gather1->ImageHeight()));
  return std::max(kSnapPixels * std::fabs(l.Y.DataPerPixel()),
                  kSnapSamples * cache_.SampleInterval());
}

void TGatherForm::PickAt(std::int64_t trace, double seconds, bool exact) {
  ShowPickEditFailure(editor_.PickAt(trace, seconds, exact, SnapHalfWindow()));
}

void TGatherForm::PickAlong(const GatherLine& line, bool exact) {
  ShowPickEditFailure(editor_.PickAlong({line.Trace0, line.Time0, line.Trace1, line.Time1},
                                        exact, SnapHalfWindow()));
}

void TGatherForm::RemovePick(std::int64_t trace) {
  ShowPickEditFailure(editor_.Remove(trace));
}

void TGatherForm::btAutoClick() {
  Gather1->SetFocus();
  ShowPickEditFailure(editor_.Auto(picking::PickerSettings{}));
}

void TGatherForm::btUndoClick() {
  Command(GatherCommand::Undo);
  Gather1->SetFocus();
}

void TGatherForm::btRedoClick() {
  Command(GatherCommand::Redo);
  Gather1->SetFocus();
}

void TGatherForm::cbPicksClick() {
  ShowPicksMode();
  Gather1->SetFocus();
}

void TGatherForm::ShowPicksMode() {
  Gather1->SetPickMode(cbPicks->Checked());
  Gather1->SetHint(cbPicks->Checked() ? kPicksHint : kGatherHint);
}

void TGatherForm::Command(GatherCommand command) {
  switch (command) {
  case GatherCommand::TogglePickMode:
    cbPicks->SetChecked(!cbPicks->Checked());
    ShowPicksMode();
    return;
  case GatherCommand::Undo:
    ShowPickEditFailure(editor_.Undo());
    return;
  case GatherCommand::Redo:
    ShowPickEditFailure(editor_.Redo());
    return;
  }
}

// The marks of the shown file's picks, and the status line under the mouse with them.
void TGatherForm::ShowPicks() {
  std::vector<GatherMark> marks;
  const PickedShot* shot = Shot();
  if (shot != nullptr) {
    const std::vector<picking::Pick>& picks = shot->Edits.Picks();
    for (std::size_t t = 0; t < picks.size(); ++t)
      if (picks[t].Picked)
        marks.push_back(
            {std::int64_t(t), picks[t].Time, picks[t].Quality < picking::WeakPickQuality});
  }
  Gather1->SetMarks(std::move(marks));
  btUndo->SetEnabled(shot != nullptr && shot->Edits.CanUndo());
  btRedo->SetEnabled(shot != nullptr && shot->Edits.CanRedo());
  if (mouseInside_)
    ShowMouse(true, mouseTrace_, mouseSeconds_);
}

// The traces whose numbers the view spans and the samples whose times it spans, times as
// the first of them starts.
std::string TGatherForm::TracesInViewCsv() {
  if (!cache_.IsOpen())
    return csv_export::GatherCsv({});
  const TraceFileLayout& layout = cache_.Layout();
  const ChartRanges view = Gather1->Ranges();
  const auto first = std::clamp<std::int64_t>(static_cast<std::int64_t>(std::ceil(view.X.Min)), 0,
                                              layout.TraceCount);
  const auto last = std::clamp<std::int64_t>(static_cast<std::int64_t>(std::floor(view.X.Max)),
                                             first - 1, layout.TraceCount - 1);
  const std::int64_t count = last - first + 1;
  if (count * layout.SampleCount > kMaxExportSamples)
    throw std::runtime_error(kTooManySamples);
  TraceFile file;
  std::vector<TraceHeaderValues> headers(static_cast<std::size_t>(std::max<std::int64_t>(count, 0)));
  std::vector<float> samples(headers.size() * static_cast<std::size_t>(layout.SampleCount));
  LoadStatus status = file.Open(shownPath_);
  if (status == LoadStatus::Loaded && count > 0)
    status = file.ReadTraces(first, count, headers, samples);
  if (const char* refusal = LoadFailureText(status); refusal != nullptr)
    throw std::runtime_error(refusal);
  const double start = headers.empty() ? 0.0 : headers.front().FirstSampleTime;
  csv_export::GatherBlock block{first, std::max<std::int64_t>(count, 0), layout.SampleCount,
                                samples, start, layout.SampleInterval, 0, -1};
  const double lo = std::max(0.0, std::ceil((view.Y.Min - start) / layout.SampleInterval));
  const double hi = std::min(layout.SampleCount - 1.0, std::floor((view.Y.Max - start) / layout.SampleInterval));
  if (lo <= hi) {
    block.FirstSample = static_cast<std::int32_t>(lo);
    block.LastSample = static_cast<std::int32_t>(hi);
  }
  return csv_export::GatherCsv(block);
}

void TGatherForm::TracesItemClick() {
  (void)save_text::SaveAs("gather.csv", [this] { return TracesInViewCsv(); });
}
