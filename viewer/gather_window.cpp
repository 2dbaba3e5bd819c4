#include "viewer/gather_window.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/forms/application.h"
#include "platform/forms/screen.h"
#include "platform/forms/str_to_float.h"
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
    {"DisplayPanel", &W::DisplayPanel, nullptr, {0, 53, 792, 29}, nullptr, "", 1, nullptr},
    {"AxisPanel", &W::AxisPanel, &W::DisplayPanel, {160, 2, 172, 25}, nullptr, "", 3, nullptr},
    {"SnapPanel", &W::SnapPanel, &W::DisplayPanel, {660, 2, 252, 25}, nullptr, "", 9, nullptr},
    {"ConditionPanel", &W::ConditionPanel, nullptr, {0, 82, 792, 29}, nullptr, "", 2, nullptr},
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
    {"rbOffsetAxis", &W::rbOffsetAxis, &W::AxisPanel, {4, 4, 78, 17}, "Offsets",
     "Axis under the traces: offsets (m)", 0, &W::AxisClick},
    {"rbPositionAxis", &W::rbPositionAxis, &W::AxisPanel, {86, 4, 84, 17}, "Positions",
     "Axis under the traces: receiver positions (m)", 1, &W::AxisClick},
    {"rbSnapOnset", &W::rbSnapOnset, &W::SnapPanel, {2, 4, 62, 17}, "Onset",
     "A click snaps to the picker's onset", 0, &W::SnapClick},
    {"rbSnapPeak", &W::rbSnapPeak, &W::SnapPanel, {66, 4, 54, 17}, "Peak",
     "A click snaps to the nearest peak", 1, &W::SnapClick},
    {"rbSnapTrough", &W::rbSnapTrough, &W::SnapPanel, {122, 4, 66, 17}, "Trough",
     "A click snaps to the nearest trough", 2, &W::SnapClick},
    {"rbSnapZero", &W::rbSnapZero, &W::SnapPanel, {190, 4, 58, 17}, "Zero",
     "A click snaps to the nearest zero crossing", 3, &W::SnapClick},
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
     "Pick the first breaks of the shot shown", 8, &W::btAutoClick},
    {"btUndo", &W::btUndo, &W::Panel1, {700, 2, 75, 25}, "Undo", "Undo the last pick change (Ctrl+Z)",
     9, &W::btUndoClick},
    {"btRedo", &W::btRedo, &W::Panel1, {700, 27, 75, 25}, "Redo",
     "Redo the pick change undone (Ctrl+Shift+Z)", 10, &W::btRedoClick},
    {"btPreviousShot", &W::btPreviousShot, &W::DisplayPanel, {4, 2, 28, 25}, "<",
     "Previous shot of the file (Ctrl+Page Up)", 0, &W::btPreviousShotClick},
    {"btNextShot", &W::btNextShot, &W::DisplayPanel, {124, 2, 28, 25}, ">",
     "Next shot of the file (Ctrl+Page Down)", 2, &W::btNextShotClick},
    {"btApply", &W::btApply, &W::ConditionPanel, {488, 2, 60, 25}, "Apply",
     "Show the numbers typed (Enter)", 8, &W::btApplyClick},
    {"btRaw", &W::btRaw, &W::ConditionPanel, {552, 2, 60, 25}, "Raw",
     "The traces as the file holds them", 9,
     &W::btRawClick},
};
constexpr ControlRow<W, TCheckBox> kChecks[] = {
    {"cbPicks", &W::cbPicks, &W::Panel1, {620, 6, 75, 17}, "Picks",
     "Pick first breaks with the mouse (P)", 7, &W::cbPicksClick},
    {"cbReduced", &W::cbReduced, &W::DisplayPanel, {340, 6, 88, 17}, "Reduce at",
     "Reduced time: t - |offset| / velocity", 4,
     &W::btApplyClick},
    {"cbAgc", &W::cbAgc, &W::ConditionPanel, {4, 6, 48, 17}, "AGC",
     "Automatic gain over a window (s)", 0,
     &W::btApplyClick},
    {"cbBand", &W::cbBand, &W::ConditionPanel, {120, 6, 52, 17}, "Band",
     "Zero-phase band-pass (Hz; 0: no cut)", 2,
     &W::btApplyClick},
    {"cbClip", &W::cbClip, &W::ConditionPanel, {300, 6, 44, 17}, "Clip",
     "Clip each trace at this amplitude", 5, &W::btApplyClick},
    {"cbNormalise", &W::cbNormalise, &W::ConditionPanel, {396, 6, 84, 17}, "Normalise",
     "Each trace divided by its own peak", 7, &W::btApplyClick},
};
constexpr ControlRow<W, TEdit> kEdits[] = {
    {"VelocityEdit", &W::VelocityEdit, &W::DisplayPanel, {430, 4, 52, 21}, "1500",
     "Reduction velocity (m/s)", 5, nullptr},
    {"LimitEdit", &W::LimitEdit, &W::DisplayPanel, {556, 4, 44, 21}, "0",
     "The unzoomed view ends here (s); 0: none", 7, nullptr},
    {"AgcEdit", &W::AgcEdit, &W::ConditionPanel, {52, 4, 44, 21}, "0.1", "AGC window (s)", 1,
     nullptr},
    {"BandLowEdit", &W::BandLowEdit, &W::ConditionPanel, {172, 4, 40, 21}, "10",
     "Low corner (Hz)", 3, nullptr},
    {"BandHighEdit", &W::BandHighEdit, &W::ConditionPanel, {224, 4, 44, 21}, "150",
     "High corner (Hz)", 4, nullptr},
    {"ClipEdit", &W::ClipEdit, &W::ConditionPanel, {344, 4, 40, 21}, "1",
     "Clip amplitude, after the steps before it", 6, nullptr},
};
constexpr ControlRow<W, TLabel> kLabels[] = {
    {"GainLabel", &W::GainLabel, &W::Panel1, {374, 20, 0, 0}, "Gain x1.00", "", -1, nullptr},
    {"ShotLabel", &W::ShotLabel, &W::DisplayPanel, {38, 8, 0, 0}, "Shot 1 of 1", "", -1, nullptr},
    {"VelocityUnit", &W::VelocityUnit, &W::DisplayPanel, {486, 8, 0, 0}, "m/s", "", -1, nullptr},
    {"LimitLabel", &W::LimitLabel, &W::DisplayPanel, {520, 8, 0, 0}, "Limit", "", -1, nullptr},
    {"LimitUnit", &W::LimitUnit, &W::DisplayPanel, {604, 8, 0, 0}, "s", "", -1, nullptr},
    {"SnapLabel", &W::SnapLabel, &W::DisplayPanel, {624, 8, 0, 0}, "Snap", "", -1, nullptr},
    {"AgcUnit", &W::AgcUnit, &W::ConditionPanel, {99, 8, 0, 0}, "s", "", -1, nullptr},
    {"BandDash", &W::BandDash, &W::ConditionPanel, {215, 8, 0, 0}, "-", "", -1, nullptr},
    {"BandUnit", &W::BandUnit, &W::ConditionPanel, {271, 8, 0, 0}, "Hz", "", -1, nullptr},
};
constexpr ControlRow<W, TStatusBar> kStatusBars[] = {
    {"StatusBar", &W::StatusBar, nullptr, {0, 0, 792, 24}, "", "", -1, nullptr},
};
constexpr MenuRow<W> kMenu[] = {
    {"FileMenu", &W::FileMenu, nullptr, "&File", "", "", nullptr},
    {"SavePicksItem", &W::SavePicksItem, &W::FileMenu, "&Save picks...",
     "Save the picks of every shot (CSV or .sgt)", "Ctrl+S", &W::SavePicksItemClick},
    {"OpenPicksItem", &W::OpenPicksItem, &W::FileMenu, "Open &picks...",
     "Read picks saved before (CSV or .sgt)", "Ctrl+O", &W::OpenPicksItemClick},
    {"N1", &W::N1, &W::FileMenu, "-", "", "", nullptr},
    {"ExportMenu", &W::ExportMenu, &W::FileMenu, "&Export", "", "", nullptr},
    {"TracesItem", &W::TracesItem, &W::ExportMenu, "&Traces in view as CSV...",
     "The samples of the traces in view to a CSV file", "", &W::TracesItemClick},
    {"PicksMenu", &W::PicksMenu, nullptr, "&Picks", "", "", nullptr},
    {"AutoShotItem", &W::AutoShotItem, &W::PicksMenu, "&Auto, this shot",
     "Pick the first breaks of the shot shown", "", &W::btAutoClick},
    {"AutoEveryShotItem", &W::AutoEveryShotItem, &W::PicksMenu, "Auto, &every shot of the file",
     "Pick the first breaks of every shot of the file, each shot on its own", "",
     &W::AutoEveryShotItemClick},
};
// clang-format on

// A CSV of more values than this would take memory for a copy of the whole file.
constexpr std::int64_t kMaxExportSamples = 20'000'000;
constexpr const char* kTooManySamples =
    "Too many samples in view for one CSV file; zoom in to fewer traces or a shorter time";
// Slower than any seismic wave or faster than any: a typo, or km/s typed for m/s. Below it the
// traces' shifts grow past the precision of their times (picks made in reduced time lose
// them); 5e-324 gave infinite shifts, which the drawing leaves out.
constexpr double kMinVelocity = 10.0, kMaxVelocity = 100000.0; // m/s
constexpr const char* kBadVelocity =
    "The reduction velocity must be a number from 10 to 100000 (m/s)";
constexpr const char* kBadLimit = "The time limit must be 0 (none) or a time above 0 (s)";
constexpr const char* kDeadTrace = "A dead trace takes no pick";
constexpr const char* kShotsFound = "This file holds several shots: the shot is shown, pick again";

constexpr const char* kGatherHint = "L-Mouse: Zoom, R-Mouse: Move, click: Set";
constexpr const char* kPicksHint =
    "Click: pick (Shift: exact), drag: along, R-click: remove, Ctrl+drag or Ctrl+wheel: zoom";

// The conditioning's refusals, in the words of the boxes they belong to.
const char* ConditioningText(picking::ConditioningOutcome outcome) {
  switch (outcome) {
  case picking::ConditioningOutcome::Conditioned:
  case picking::ConditioningOutcome::NonFiniteSample:
    return nullptr;
  case picking::ConditioningOutcome::BadSampleInterval:
    return "The file's sample interval allows no filter";
  case picking::ConditioningOutcome::BadBand:
    return "The band's corners must be 0 (no cut) or from 0.01 Hz, the low below the high and "
           "the high below half the sampling rate";
  case picking::ConditioningOutcome::BadAgcWindow:
    return "The AGC window must be a time above 0 (s)";
  case picking::ConditioningOutcome::BadClip:
    return "The clip amplitude must be a number above 0";
  }
  return nullptr;
}

void ShowRefusal(const char* text) {
  Application->MessageBox(text, MessageBoxCaption, MB_OK | MB_ICONERROR);
}

std::string Number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", v);
  return text;
}

} // namespace

TGatherForm* GatherForm = nullptr;

TGatherForm::TGatherForm() {
  SetName("GatherForm");
  SetPixelsPerInch(120);
  SetFont({"MS Sans Serif", 13});
  SetCaption("Gather");
  // Right of the spectrum window and above the travel-time window, so that no other window
  // covers it; large enough for a shot of a few dozen traces (FitOnScreen shrinks it on a
  // small screen).
  SetBounds(1195, 8, kWorkWidth, kWorkHeight);
  SetShowHint(true);
  SetVisible(false);

  BuildControls(*this, *this, kPanels);
  Panel1->SetAlign(alTop);
  DisplayPanel->SetAlign(alTop);
  ConditionPanel->SetAlign(alTop);
  BuildControls(*this, *this, kRadios);
  BuildControls(*this, *this, kButtons);
  BuildControls(*this, *this, kChecks);
  BuildControls(*this, *this, kEdits);
  BuildControls(*this, *this, kLabels);
  BuildControls(*this, *this, kStatusBars);
  StatusBar->SetAlign(alBottom);
  StatusBar->SetSimplePanel(true);
  StatusBar->SetAutoHint(true); // its hints here, not cut off in the main window's bar
  btApply->SetDefault(true);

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
  OpenPicksDialog->SetTitle("Open picks");
  OnCloseQuery = [this] {
    return ::MayLeavePicks(session_, *SavePicksDialog, pick_text::UnsavedPicksOnHide);
  };
  // As the title bar's close button: hide the window.
  for (const char* keys : {"Ctrl+W", "Escape"})
    AddShortCut(keys, [this] { Close(); });

  rbWiggle->SetChecked(true);
  rbEachTrace->SetChecked(true);
  rbOffsetAxis->SetChecked(true);
  rbSnapOnset->SetChecked(true);
  SetActiveControl(Gather1);
  cache_.OnFailure = [this] { Invalidate(); };
  OnPaint = [this] { FormPaint(); };

  GatherMenu = new TMainMenu(this);
  GatherMenu->SetName("GatherMenu");
  BuildMenu(*this, *GatherMenu, kMenu);
  ShowShotControls();
  ShowStatus();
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

// A trace of another shot brings that shot.
void TGatherForm::TraceSet(std::int64_t trace) {
  highlight_ = trace;
  if (const std::size_t shot = editor_.ShotOf(trace); shot != editor_.ShotIndex())
    ShowShot(shot);
  Gather1->SetHighlight(trace >= 0 ? trace - FirstTrace() : -1);
}

void TGatherForm::FormPaint() {
  if (openPending_) {
    openPending_ = false;
    failureShown_ = false;
    Gather1->SetSource(nullptr);
    shownPath_ = requestedPath_;
    SetCaption(shownPath_.empty() ? "Gather" : "Gather - " + shownPath_);
    LoadStatus status = cache_.Open(shownPath_);
    if (const LoadStatus headers = editor_.Show(&cache_.File(), shownPath_);
        status == LoadStatus::Loaded && headers != LoadStatus::Loaded) {
      status = headers;
      cache_.Close();
      (void)editor_.Show(nullptr, shownPath_);
    }
    if (status != LoadStatus::Loaded) {
      ShowShot(0);
      if (!quietOpen_)
        ShowLoadFailure(status);
      return;
    }
    ShowShot(0);
  }
  // A read that failed while drawing is told once for the file.
  if (const LoadStatus failure = cache_.TakeFailure();
      failure != LoadStatus::Loaded && !failureShown_) {
    failureShown_ = true;
    ShowLoadFailure(failure);
  }
}

void TGatherForm::ShowShot(std::size_t index) {
  editor_.ShowShot(index);
  const ShotRange range = editor_.Range();
  // One line, so the traces keep the room.
  std::string heading = shownPath_;
  if (editor_.ShotCount() > 1)
    heading += "   shot " + std::to_string(editor_.ShotIndex() + 1) + " of " +
               std::to_string(editor_.ShotCount()) + ", field record " +
               std::to_string(range.Record);
  Gather1->SetHeading(heading.empty() ? std::vector<std::string>{}
                                      : std::vector<std::string>{heading});
  if (cache_.IsOpen()) {
    cache_.SetWindow(range.First, range.Count);
    // Anew, so the view returns to the whole shot.
    Gather1->SetSource(nullptr);
    Gather1->SetSource(&cache_);
  }
  Gather1->SetFirstNumber(range.First);
  Gather1->SetHighlight(highlight_ >= 0 ? highlight_ - range.First : -1);
  if (PickedShot* shot = Shot())
    shot->Edits.GrowTo(static_cast<std::size_t>(range.Count));
  ShowGeometry();
  ShowShotControls();
  ShowPicks();
}

// A large file's shots are counted once its headers are read (> reads them).
void TGatherForm::ShowShotControls() {
  const bool read = editor_.HeadersRead() || !cache_.IsOpen();
  const std::size_t n = std::max<std::size_t>(editor_.ShotCount(), 1);
  ShotLabel->SetCaption("Shot " + std::to_string(editor_.ShotIndex() + 1) + " of " +
                        (read ? std::to_string(n) : std::string("?")));
  btPreviousShot->SetEnabled(editor_.ShotIndex() > 0);
  btNextShot->SetEnabled(!read || editor_.ShotIndex() + 1 < editor_.ShotCount());
}

bool TGatherForm::HeadersReady() {
  if (editor_.HeadersRead())
    return true;
  if (const LoadStatus s = editor_.ReadHeaders(); s != LoadStatus::Loaded) {
    ShowLoadFailure(s);
    return false;
  }
  ShowShot(0);
  return true;
}

void TGatherForm::btPreviousShotClick() {
  Command(GatherCommand::PreviousShot);
  Gather1->SetFocus();
}

void TGatherForm::btNextShotClick() {
  Command(GatherCommand::NextShot);
  Gather1->SetFocus();
}

// The shot's geometry as the travel-time window reads it, under the plot and, reduced, as
// each trace's shift.
void TGatherForm::ShowGeometry() {
  geometry_.clear();
  const ShotRange range = editor_.Range();
  const auto& fields = editor_.Headers().Fields;
  if (range.Count > 0 && std::size_t(range.First + range.Count) <= fields.size())
    geometry_ = picking::GatherGeometry(
        std::span(fields).subspan(std::size_t(range.First), std::size_t(range.Count)),
        session_.Spacing());
  std::vector<double> values;
  for (const picking::TraceGeometry& g : geometry_)
    values.push_back(rbOffsetAxis->Checked() ? g.Offset : g.ReceiverX);
  Gather1->SetTraceValues(rbOffsetAxis->Checked() ? "Offset (m)" : "Receiver position (m)",
                          std::move(values));
  std::vector<double> shifts;
  if (display_.Reduced && display_.Velocity > 0)
    for (const picking::TraceGeometry& g : geometry_)
      shifts.push_back(std::fabs(g.Offset) / display_.Velocity);
  Gather1->SetTimeShifts(std::move(shifts));
  Gather1->SetTimeLimit(display_.TimeLimit);
}

void TGatherForm::AxisClick() {
  ShowGeometry();
  Gather1->SetFocus();
}

void TGatherForm::SnapClick() {
  editor_.SetSnap(rbSnapPeak->Checked()     ? SnapPoint::Peak
                  : rbSnapTrough->Checked() ? SnapPoint::Trough
                  : rbSnapZero->Checked()   ? SnapPoint::ZeroCrossing
                                            : SnapPoint::Onset);
  Gather1->SetFocus();
}

void TGatherForm::btApplyClick() {
  GatherDisplay d;
  d.Reduced = cbReduced->Checked();
  if (d.Reduced) {
    d.Velocity = StrToFloat(VelocityEdit->Text());
    if (!(d.Velocity >= kMinVelocity && d.Velocity <= kMaxVelocity))
      return ShowRefusal(kBadVelocity);
  }
  d.TimeLimit = StrToFloat(LimitEdit->Text());
  if (!(d.TimeLimit >= 0) || !std::isfinite(d.TimeLimit))
    return ShowRefusal(kBadLimit);
  picking::ConditioningSettings& c = d.Conditioning;
  if (cbAgc->Checked())
    c.AgcWindow = StrToFloat(AgcEdit->Text());
  if (cbBand->Checked()) {
    c.BandLow = StrToFloat(BandLowEdit->Text());
    c.BandHigh = StrToFloat(BandHighEdit->Text());
  }
  if (cbClip->Checked())
    c.Clip = StrToFloat(ClipEdit->Text());
  c.Normalise = cbNormalise->Checked();
  // A box ticked with 0 asks for something: refuse it rather than show nothing.
  if (cbAgc->Checked() && !(c.AgcWindow > 0))
    return ShowRefusal(ConditioningText(picking::ConditioningOutcome::BadAgcWindow));
  if (cbClip->Checked() && !(c.Clip > 0))
    return ShowRefusal(ConditioningText(picking::ConditioningOutcome::BadClip));
  if (cbBand->Checked() && !(c.BandLow > 0 || c.BandHigh > 0))
    return ShowRefusal(ConditioningText(picking::ConditioningOutcome::BadBand));
  const double dt = cache_.IsOpen() ? cache_.SampleInterval() : 0.001;
  if (const char* refusal = ConditioningText(picking::CheckConditioning(c, dt)))
    return ShowRefusal(refusal);
  ApplyDisplay(d);
  Gather1->SetFocus();
}

void TGatherForm::btRawClick() {
  for (TCheckBox* box : {cbReduced, cbAgc, cbBand, cbClip, cbNormalise})
    box->SetChecked(false);
  LimitEdit->SetText("0");
  ApplyDisplay(GatherDisplay{});
  Gather1->SetFocus();
}

void TGatherForm::ApplyDisplay(const GatherDisplay& display) {
  // Reduced time needs the offsets of the headers.
  if (display.Reduced && !HeadersReady())
    return;
  const bool conditioning = display.Conditioning != display_.Conditioning;
  display_ = display;
  if (conditioning) {
    GatherCache::Conditioner condition;
    if (display_.Conditioning.AnyStep())
      condition = [settings = display_.Conditioning](std::span<float> samples, double dt) {
        return picking::ConditionTrace(samples, dt, settings) ==
               picking::ConditioningOutcome::Conditioned;
      };
    cache_.SetConditioner(condition);
    editor_.SetConditioner(condition);
    Gather1->Invalidate();
  }
  ShowGeometry();
  ShowStatus();
}

// What the display shows besides the traces as read, for the status bar.
std::string TGatherForm::DisplayText() const {
  std::string text;
  auto add = [&text](const std::string& part) { text += (text.empty() ? "" : ", ") + part; };
  const picking::ConditioningSettings& c = display_.Conditioning;
  if (display_.Reduced)
    add("reduced at " + Number(display_.Velocity) + " m/s");
  if (display_.TimeLimit > 0)
    add("to " + Number(display_.TimeLimit) + " s");
  if (c.BandLow > 0 || c.BandHigh > 0)
    add("band " + Number(c.BandLow) + "-" + Number(c.BandHigh) + " Hz");
  if (c.AgcWindow > 0)
    add("AGC " + Number(c.AgcWindow) + " s");
  if (c.Normalise)
    add("normalised");
  if (c.Clip > 0)
    add("clip " + Number(c.Clip));
  return text.empty() ? "Raw traces" : "Display: " + text;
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
  Wavoview->Edit1->SetText(std::to_string(trace + FirstTrace()));
  Wavoview->btSet->Click();
}

void TGatherForm::ShowMouse(bool inside, std::int64_t trace, double seconds) {
  mouseInside_ = inside;
  mouseTrace_ = trace;
  mouseSeconds_ = seconds;
  mouseText_.clear();
  if (inside) {
    char part[96];
    std::snprintf(part, sizeof part, "Trace # %lld", static_cast<long long>(trace + FirstTrace()));
    mouseText_ = part;
    if (trace >= 0 && std::size_t(trace) < geometry_.size()) {
      const picking::TraceGeometry& g = geometry_[std::size_t(trace)];
      std::snprintf(part, sizeof part, "   Offset %g m   Position %g m", g.Offset, g.ReceiverX);
      mouseText_ += part;
    }
    std::snprintf(part, sizeof part, "   Time %.4f s", seconds);
    mouseText_ += part;
    const PickedShot* shot = Shot();
    if (shot != nullptr && trace >= 0 && std::size_t(trace) < shot->Edits.TraceCount()) {
      const picking::Pick& p = shot->Edits.Picks()[std::size_t(trace)];
      if (p.Picked) {
        std::snprintf(part, sizeof part, "   Pick %.4f s, quality %.2f%s", p.Time,
                      double(p.Quality), p.Quality < picking::WeakPickQuality ? " (weak)" : "");
        mouseText_ += part;
      }
    }
    if (editor_.Dead(trace))
      mouseText_ += "   dead";
  }
  ShowStatus();
}

void TGatherForm::ShowStatus() {
  const std::string display = DisplayText();
  StatusBar->SetSimpleText(mouseText_.empty() ? display : mouseText_ + "   |   " + display);
}

void TGatherForm::SavePicks() {
  (void)::SavePicks(session_, *SavePicksDialog);
}

void TGatherForm::OpenPicks() {
  ::OpenPicks(session_, *OpenPicksDialog);
}

void TGatherForm::SavePicksItemClick() {
  SavePicks();
}

void TGatherForm::OpenPicksItemClick() {
  OpenPicks();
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

void TGatherForm::Edited(const PickEditResult& result, bool headersWereRead,
                         std::int64_t fileTrace) {
  if (!headersWereRead && editor_.HeadersRead())
    ShowShot(editor_.ShotOf(fileTrace));
  if (result.Outcome == PickEditOutcome::DeadTrace)
    StatusBar->SetSimpleText(kDeadTrace);
  if (result.Outcome == PickEditOutcome::ShotsFound)
    StatusBar->SetSimpleText(kShotsFound);
  ShowPickEditFailure(result);
}

void TGatherForm::PickAt(std::int64_t trace, double seconds, bool exact) {
  const bool read = editor_.HeadersRead();
  const std::int64_t fileTrace = trace + FirstTrace();
  Edited(editor_.PickAt(trace, seconds, exact, SnapHalfWindow()), read, fileTrace);
}

void TGatherForm::PickAlong(const GatherLine& line, bool exact) {
  const bool read = editor_.HeadersRead();
  const auto fileTrace = std::int64_t(std::lround(line.Trace0)) + FirstTrace();
  Edited(editor_.PickAlong({line.Trace0, line.Time0, line.Trace1, line.Time1}, exact,
                           SnapHalfWindow(), Gather1->TimeShifts()),
         read, fileTrace);
}

void TGatherForm::RemovePick(std::int64_t trace) {
  ShowPickEditFailure(editor_.Remove(trace));
}

void TGatherForm::btAutoClick() {
  Gather1->SetFocus();
  const bool read = editor_.HeadersRead();
  Edited(editor_.Auto(picking::PickerSettings{}), read, FirstTrace());
}

void TGatherForm::AutoEveryShotItemClick() {
  const bool read = editor_.HeadersRead();
  Edited(editor_.AutoEveryShot(picking::PickerSettings{}), read, FirstTrace());
  Gather1->SetFocus();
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
  case GatherCommand::NextShot:
    // A large file's first > only reads its shots and shows the first.
    if (editor_.HeadersRead())
      ShowShot(editor_.ShotIndex() + 1);
    else
      (void)HeadersReady();
    return;
  case GatherCommand::PreviousShot:
    if (editor_.ShotIndex() > 0)
      ShowShot(editor_.ShotIndex() - 1);
    return;
  }
}

// The marks of the shown shot's picks, and the status line under the mouse with them.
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
TGatherForm::TracesCsvOutcome TGatherForm::TracesInViewCsv(std::string& csv, LoadStatus& read) {
  if (!cache_.IsOpen()) {
    csv = csv_export::GatherCsv({});
    return TracesCsvOutcome::Made;
  }
  const TraceFileLayout& layout = cache_.Layout();
  const std::int64_t shotFirst = FirstTrace(), shotCount = cache_.TraceCount();
  const ChartRanges view = Gather1->Ranges();
  const auto from =
      std::clamp<std::int64_t>(static_cast<std::int64_t>(std::ceil(view.X.Min)), 0, shotCount);
  const auto to = std::clamp<std::int64_t>(static_cast<std::int64_t>(std::floor(view.X.Max)),
                                           from - 1, shotCount - 1);
  const std::int64_t count = to - from + 1;
  if (count * layout.SampleCount > kMaxExportSamples)
    return TracesCsvOutcome::TooManySamples;
  TraceFile file;
  std::vector<TraceHeaderValues> headers(
      static_cast<std::size_t>(std::max<std::int64_t>(count, 0)));
  std::vector<float> samples(headers.size() * static_cast<std::size_t>(layout.SampleCount));
  LoadStatus status = file.Open(shownPath_);
  if (status == LoadStatus::Loaded && count > 0)
    status = file.ReadTraces(shotFirst + from, count, headers, samples);
  if (status != LoadStatus::Loaded) {
    read = status;
    return TracesCsvOutcome::ReadFailed;
  }
  const double start = headers.empty() ? 0.0 : headers.front().FirstSampleTime;
  csv_export::GatherBlock block{shotFirst + from,
                                std::max<std::int64_t>(count, 0),
                                layout.SampleCount,
                                samples,
                                start,
                                layout.SampleInterval,
                                0,
                                -1};
  // In reduced time the traces in view span their own absolute times: the file's samples of
  // every one of them.
  double least = from <= to ? Gather1->ShiftOf(from) : 0, most = least;
  for (std::int64_t t = from; t <= to; ++t) {
    least = std::min(least, Gather1->ShiftOf(t));
    most = std::max(most, Gather1->ShiftOf(t));
  }
  const double lo = std::max(0.0, std::ceil((view.Y.Min + least - start) / layout.SampleInterval));
  const double hi = std::min(layout.SampleCount - 1.0,
                             std::floor((view.Y.Max + most - start) / layout.SampleInterval));
  if (lo <= hi) {
    block.FirstSample = static_cast<std::int32_t>(lo);
    block.LastSample = static_cast<std::int32_t>(hi);
  }
  csv = csv_export::GatherCsv(block);
  return TracesCsvOutcome::Made;
}

void TGatherForm::TracesItemClick() {
  std::string csv;
  LoadStatus read = LoadStatus::Loaded;
  switch (TracesInViewCsv(csv, read)) {
  case TracesCsvOutcome::Made:
    (void)save_text::SaveAs("gather.csv", [&csv] { return csv; });
    return;
  case TracesCsvOutcome::TooManySamples:
    ShowRefusal(kTooManySamples);
    return;
  case TracesCsvOutcome::ReadFailed:
    ShowLoadFailure(read);
    return;
  }
}
