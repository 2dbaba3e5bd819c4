#include "viewer/travel_time_window.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <memory>

#include "platform/forms/screen.h"
#include "viewer/model_overlay.h"
#include "viewer/window_tables.h"

namespace {

using W = TTravelTimeForm;

// clang-format off
constexpr ControlRow<W, TPanel> kPanels[] = {
    {"Panel1", &W::Panel1, nullptr, {0, 0, 640, 53}, nullptr, "", 0, nullptr},
};
constexpr ControlRow<W, TButton> kButtons[] = {
    {"Button1", &W::Button1, &W::Panel1, {4, 2, 75, 25}, "UnZoom", "Restore the original size", 0,
     &W::Button1Click},
    {"Button2", &W::Button2, &W::Panel1, {4, 27, 75, 25}, "Copy", "Copy to clipboard ", 1,
     &W::Button2Click},
    {"btPrint", &W::btPrint, &W::Panel1, {224, 2, 75, 25}, "Print", "Print this", 4,
     &W::btPrintClick},
    {"btSpacing", &W::btSpacing, &W::Panel1, {468, 27, 48, 25}, "Set",
     "Use this spacing for files without geometry", 6, &W::btSpacingClick},
};
constexpr ControlRow<W, TRadioButton> kRadios[] = {
    {"rdbMetaFile", &W::rdbMetaFile, &W::Panel1, {84, 4, 137, 17}, "Enhanced MetaFile",
     "as enhanced metafile", 2, nullptr},
    {"RadioButton2", &W::RadioButton2, &W::Panel1, {84, 22, 113, 17}, "Bitmap", "as bitmap", 3,
     nullptr},
};
constexpr ControlRow<W, TLabel> kLabels[] = {
    {"SpacingLabel", &W::SpacingLabel, &W::Panel1, {312, 8, 0, 0}, "Trace spacing (m)", "", -1,
     nullptr},
};
constexpr ControlRow<W, TEdit> kEdits[] = {
    {"SpacingEdit", &W::SpacingEdit, &W::Panel1, {312, 28, 150, 21}, "1",
     "Metres between traces, for files whose headers hold no coordinates or offsets", 5, nullptr},
};
constexpr ControlRow<W, TStatusBar> kStatusBars[] = {
    {"StatusBar", &W::StatusBar, nullptr, {0, 0, 640, 24}, "", "", -1, nullptr},
};
constexpr ControlRow<W, TChart> kCharts[] = {
    {"Chart1", &W::Chart1, nullptr, {0, 53, 640, 380}, nullptr,
     "Drag a line over picks to read its velocity; Shift+L-Mouse to Zoom; R-Mouse to Move.", 0,
     nullptr},
};
// clang-format on

// Told apart on white and in print: no yellow, no light grey.
constexpr TColor kShotColors[] = {
    0x000000D0, // red
    0x00C04000, // blue
    0x00008000, // green
    0x00A000A0, // purple
    0x000080FF, // orange
    0x00808000, // teal
    0x00004080, // brown
    0x00FF60A0, // violet
    0x00008080, // olive
    0x00800000, // navy
};

constexpr const char* kNoReading = "Drag a line over picks to read its apparent velocity";

std::string ShortName(const std::string& path) {
  const std::string name = std::filesystem::path(path).filename().string();
  return name.empty() ? path : name;
}

} // namespace

TTravelTimeForm* TravelTimeForm = nullptr;

TColor TTravelTimeForm::ShotColor(std::size_t i) {
  return kShotColors[i % std::size(kShotColors)];
}

TTravelTimeForm::TTravelTimeForm() {
  SetName("TravelTimeForm");
  SetPixelsPerInch(120);
  SetFont({"MS Sans Serif", 13});
  SetCaption("Travel times");
  // Below the gather window, clear of the designed windows.
  SetBounds(1195, 720, 648, 480);
  SetShowHint(true);
  SetVisible(false);

  BuildControls(*this, *this, kPanels);
  Panel1->SetAlign(alTop);
  BuildControls(*this, *this, kButtons);
  BuildControls(*this, *this, kRadios);
  BuildControls(*this, *this, kLabels);
  BuildControls(*this, *this, kEdits);
  BuildControls(*this, *this, kStatusBars);
  StatusBar->SetAlign(alBottom);
  StatusBar->SetSimplePanel(true);
  BuildControls(*this, *this, kCharts);
  Chart1->SetAlign(alClient);
  Chart1->SetBevelInner(bvRaised);
  btSpacing->SetDefault(true);

  Chart1->Title.Text.Clear();
  Chart1->Title.Text.Add("Travel times");
  Chart1->BottomAxis.Title.SetCaption("Receiver position (m)");
  Chart1->LeftAxis.Title.SetCaption("Time (sec)");
  Chart1->Legend.SetVisible(true);
  Chart1->SetView3D(false);
  Chart1->BackWall.SetBrushStyle(TBrushStyle::bsClear);
  Chart1->Gradient.SetVisible(true);
  Chart1->SetVisible(true);
  Chart1->OnLineDrag = [this](const ChartLine& l, bool) { DragLine({l.X0, l.Y0, l.X1, l.Y1}); };

  PrinterSetupDialog1 = new TPrinterSetupDialog(this);
  PrinterSetupDialog1->SetName("PrinterSetupDialog1");
  rdbMetaFile->SetChecked(true);
  StatusBar->SetSimpleText(kNoReading);
  Model = std::make_unique<TModelOverlay>(*this);
}

TTravelTimeForm::~TTravelTimeForm() {
  SetSession(nullptr);
  DestroyComponents();
}

void TTravelTimeForm::SetSession(PickSession* session) {
  session_ = session;
  if (session_ != nullptr) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", session_->Spacing());
    SpacingEdit->SetText(text);
  }
  follower_.SetSession(session);
}

void TTravelTimeForm::ShowWindow() {
  if (!placed_) {
    placed_ = true;
    FitOnWorkArea(*this, kFrameAllowance);
  }
  Show();
}

TLineSeries* TTravelTimeForm::ShotSeries(std::size_t i) const {
  return i < shotSeries_.size() ? shotSeries_[i] : nullptr;
}

// The series of each shot: its picks in receiver order, unpicked traces as gaps, so a line
// joins neighbouring picks only.
void TTravelTimeForm::Refresh() {
  shots_.clear();
  const std::size_t count = session_ != nullptr ? session_->Shots().size() : 0;
  for (std::size_t i = 0; i < count; ++i) {
    const PickedShot& shot = *session_->Shots()[i];
    const std::vector<picking::TraceGeometry> geometry = session_->Geometry(shot);
    const std::vector<picking::Pick>& picks = shot.Edits.Picks();
    TravelTimeShot points;
    std::vector<double> x, t;
    for (std::size_t k = 0; k < picks.size() && k < geometry.size(); ++k) {
      const double at = geometry[k].ReceiverX;
      if (!std::isfinite(at))
        continue;
      x.push_back(at);
      t.push_back(picks[k].Picked ? picks[k].Time : std::numeric_limits<double>::quiet_NaN());
      if (picks[k].Picked)
        points.Picks.emplace_back(at, picks[k].Time);
    }
    if (!geometry.empty())
      points.SourceX = geometry.front().SourceX;
    shots_.push_back(std::move(points));
    if (i == shotSeries_.size()) {
      auto* s = Chart1->AddSeries(std::make_unique<TLineSeries>());
      s->SetSeriesColor(ShotColor(i));
      s->SetPointerVisible(true);
      shotSeries_.push_back(s);
    }
    shotSeries_[i]->SetTitle(ShortName(shot.File));
    shotSeries_[i]->SetXY(std::move(x), std::move(t));
  }
  for (std::size_t i = count; i < shotSeries_.size(); ++i)
    shotSeries_[i]->Clear();
  Model->ShotsChanged(shots_);
  if (hasLine_)
    DragLine(line_);
}

void TTravelTimeForm::DragLine(const TravelTimeLine& line) {
  line_ = line;
  hasLine_ = true;
  if (lineSeries_ == nullptr) {
    lineSeries_ = Chart1->AddSeries(std::make_unique<TLineSeries>());
    lineSeries_->SetSeriesColor(clBlack);
    lineSeries_->SetTitle("Line");
  }
  lineSeries_->SetXY({line.X0, line.X1}, {line.T0, line.T1});
  reading_ = ReadTravelTimeLine(line, shots_);
  ShowReading();
}

void TTravelTimeForm::ShowReading() {
  std::string text;
  char part[160];
  if (reading_.HasVelocity) {
    std::snprintf(part, sizeof part, "Apparent velocity %.0f m/s", reading_.Velocity);
    text = part;
  } else {
    text = "Apparent velocity: none (a level line)";
  }
  if (reading_.HasShot && session_ != nullptr && reading_.Shot < session_->Shots().size()) {
    std::snprintf(part, sizeof part, "   Intercept %.4f s at the source of %s (x = %g m)",
                  reading_.Intercept, ShortName(session_->Shots()[reading_.Shot]->File).c_str(),
                  reading_.SourceX);
    text += part;
  }
  StatusBar->SetSimpleText(Model->StatusText() + text);
}

void TTravelTimeForm::ShowStatus() {
  if (hasLine_)
    ShowReading();
  else
    StatusBar->SetSimpleText(Model->StatusText() + kNoReading);
}

void TTravelTimeForm::Button1Click() {
  Chart1->UndoZoom();
}

void TTravelTimeForm::Button2Click() {
  if (rdbMetaFile->Checked())
    Chart1->CopyToClipboardMetafile(true);
  else
    Chart1->CopyToClipboardBitmap();
}

void TTravelTimeForm::btPrintClick() {
  if (PrinterSetupDialog1->Execute())
    Chart1->Print();
}

void TTravelTimeForm::btSpacingClick() {
  const double metres = StrToFloat(SpacingEdit->Text());
  if (session_ != nullptr)
    session_->SetSpacing(metres);
}
