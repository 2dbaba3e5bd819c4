#include "viewer/gather_window.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "viewer/load_message.h"
#include "viewer/pick_file_commands.h"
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
};
constexpr ControlRow<W, TLabel> kLabels[] = {
    {"GainLabel", &W::GainLabel, &W::Panel1, {374, 20, 0, 0}, "Gain x1.00", "", -1, nullptr},
};
constexpr ControlRow<W, TStatusBar> kStatusBars[] = {
    {"StatusBar", &W::StatusBar, nullptr, {0, 0, 792, 24}, "", "", -1, nullptr},
};
// clang-format on

constexpr const char* kGatherHint =
    "Use L-Mouse to Zoom; R-Mouse to Move; wheel to scroll; click a trace to Set it.";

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

  PrinterSetupDialog1 = new TPrinterSetupDialog(this);
  PrinterSetupDialog1->SetName("PrinterSetupDialog1");
  SavePicksDialog = new TSaveDialog(this);
  SavePicksDialog->SetName("SavePicksDialog");
  OpenPicksDialog = new TOpenDialog(this);
  OpenPicksDialog->SetName("OpenPicksDialog");
  OnCloseQuery = [this] { return MayLeavePicks(); };

  rbWiggle->SetChecked(true);
  rbEachTrace->SetChecked(true);
  SetActiveControl(Gather1);
  cache_.OnFailure = [this] { Invalidate(); };
  OnPaint = [this] { FormPaint(); };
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
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr)
    return;
  // Room for a title bar and a frame the window manager has not added yet.
  const QRect area = screen->availableGeometry().adjusted(0, 0, -kFrameAllowance, -kFrameAllowance);
  const int width = std::min(Scale(Width()), area.width());
  const int height = std::min(Scale(Height()), area.height());
  const int left = std::clamp(Scale(Left()), area.left(), area.right() + 1 - width);
  const int top = std::clamp(Scale(Top()), area.top(), area.bottom() + 1 - height);
  if (left != Scale(Left()) || top != Scale(Top()) || width != Scale(Width()) ||
      height != Scale(Height()))
    SetBounds(Unscale(left), Unscale(top), Unscale(width), Unscale(height));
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
    if (status != LoadStatus::Loaded) {
      if (!quietOpen_)
        ShowLoadFailure(status);
      return;
    }
    Gather1->SetSource(&cache_);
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
  if (!inside) {
    StatusBar->SetSimpleText("");
    return;
  }
  char text[64];
  std::snprintf(text, sizeof text, "Trace # %lld   Time %.4f s", static_cast<long long>(trace),
                seconds);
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
