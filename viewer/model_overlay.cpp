#include "viewer/model_overlay.h"

#include <cmath>
#include <cstdio>
#include <memory>

#include "viewer/interpret_picks.h"
#include "viewer/model_message.h"
#include "viewer/model_section_window.h"
#include "viewer/model_shift_form.h"
#include "viewer/travel_time_window.h"

namespace {

constexpr const char* kModelFilter =
    "Models (v.in, v.bin) (*.in;*.bin)|*.in;*.bin|All Files (*.*)|*.*";
constexpr const char* kShowResiduals = "Show &residuals";
constexpr const char* kHideResiduals = "Hide &residuals";
constexpr const char* kUnitsMetres = "&Units: m and m/s";
constexpr const char* kUnitsKilometres = "&Units: km and km/s";

TMenuItem* Item(TMenuItem* menu, const char* name, const char* caption, const char* hint,
                std::function<void()> click) {
  auto* item = new TMenuItem(menu);
  item->SetName(name);
  item->SetCaption(caption);
  item->SetHint(hint);
  item->OnClick = std::move(click);
  return item;
}

} // namespace

TModelOverlay::TModelOverlay(TTravelTimeForm& form) : form_(form) {
  ModelBar = new TMainMenu(&form);
  ModelBar->SetName("ModelBar");
  ModelMenu = new TMenuItem(ModelBar);
  ModelMenu->SetName("ModelMenu");
  ModelMenu->SetCaption("&Model");
  OpenModelItem =
      Item(ModelMenu, "OpenModelItem", "&Open model...",
           "Lay the first-arrival times of a layered model (v.in or v.bin) over the picks",
           [this] { OpenModelItemClick(); });
  ReloadItem = Item(ModelMenu, "ReloadItem", "&Reload",
                    "Read the model file again (it is also read again whenever it changes)",
                    [this] { ReloadItemClick(); });
  ReloadItem->SetShortCut("F5");
  ResidualsItem = Item(ModelMenu, "ResidualsItem", kShowResiduals,
                       "Picked minus modelled times in a strip below the chart",
                       [this] { ResidualsItemClick(); });
  UnitsItem = Item(ModelMenu, "UnitsItem", kUnitsMetres,
                   "How the model file's numbers are meant; changing it reads the model again",
                   [this] { UnitsItemClick(); });
  ShiftItem = Item(ModelMenu, "ShiftItem", "&Shift...",
                   "The distance survey positions move by onto the model (it starts at x = 0)",
                   [this] { ShiftItemClick(); });
  AddInterpretPicks(*this, form);
  ViewMenu = new TMenuItem(ModelBar);
  ViewMenu->SetName("ViewMenu");
  ViewMenu->SetCaption("&View");
  SectionItem = Item(ViewMenu, "SectionItem", "&Model", "The model as a depth section",
                     [this] { SectionItemClick(); });

  // Made before any shot's series, so the legend names the model above the shots; no points,
  // only its dashed swatch.
  legendSeries_ = form.Chart1->AddSeries(std::make_unique<TLineSeries>());
  legendSeries_->SetSeriesColor(clBlack);
  legendSeries_->SetDashed(true);
  legendSeries_->SetShowInLegend(false);

  ResidualChart = new TChart(&form);
  ResidualChart->SetName("ResidualChart");
  // Its top above the status bar's puts it above the status bar among the bottom-aligned.
  ResidualChart->SetBounds(0, -ResidualHeight - 100, 640, ResidualHeight);
  ResidualChart->SetAlign(alBottom);
  ResidualChart->SetBevelInner(bvRaised);
  ResidualChart->Title.Text.Clear();
  ResidualChart->Title.Text.Add("Residuals: picked minus modelled");
  ResidualChart->BottomAxis.Title.SetCaption("Receiver position (m)");
  ResidualChart->LeftAxis.Title.SetCaption("ms");
  ResidualChart->Gradient.SetVisible(false);
  ResidualChart->SetVisible(false);

  WatchTimer = new TTimer(&form);
  WatchTimer->SetName("WatchTimer");
  WatchTimer->SetInterval(WatchInterval);
  WatchTimer->OnTimer = [this] { WatchTimerTimer(); };

  OpenModelDialog = new TOpenDialog(&form);
  OpenModelDialog->SetName("OpenModelDialog");
  OpenModelDialog->SetFilter(kModelFilter);
}

TModelOverlay::~TModelOverlay() = default;

void TModelOverlay::OpenModelItemClick() {
  if (!OpenModelDialog->Execute())
    return;
  Open(OpenModelDialog->FileName());
}

void TModelOverlay::Open(const std::string& path) {
  const model::ModelFileOutcome outcome = state_.Open(path, units_);
  if (outcome.Status != model::ModelFileStatus::Read) {
    ShowModelFailure(path, outcome);
    return;
  }
  reloadNote_.clear();
  WatchTimer->SetEnabled(true);
  Redraw();
}

void TModelOverlay::ReloadItemClick() {
  if (!state_.HasModel()) {
    ShowModelMessage(model_text::NoModelYet);
    return;
  }
  const model::ModelFileOutcome outcome = state_.Reload();
  if (outcome.Status != model::ModelFileStatus::Read) {
    ShowModelFailure(state_.Path().string(), outcome);
    return;
  }
  reloadNote_.clear();
  Redraw();
}

// A file being saved may be caught half written: that read is refused quietly (the status
// says why) and the next change is read again. A hidden window leaves the file alone until
// it is shown.
void TModelOverlay::WatchTimerTimer() {
  if (!form_.Visible() || !state_.HasModel() || !state_.ChangedOnDisk())
    return;
  const model::ModelFileOutcome outcome = state_.Reload();
  reloadNote_ =
      outcome.Status == model::ModelFileStatus::Read
          ? std::string()
          : model_text::NotReloaded + ModelFailureText(state_.Path().filename().string(), outcome);
  Redraw();
}

void TModelOverlay::ResidualsItemClick() {
  residualsShown_ = !residualsShown_;
  ResidualsItem->SetCaption(residualsShown_ ? kHideResiduals : kShowResiduals);
  ResidualChart->SetVisible(residualsShown_);
  Redraw();
}

void TModelOverlay::UnitsItemClick() {
  const bool km = units_ == model::ModelUnits::Metres;
  units_ = km ? model::ModelUnits::Kilometres : model::ModelUnits::Metres;
  UnitsItem->SetCaption(km ? kUnitsKilometres : kUnitsMetres);
  if (state_.HasModel())
    Open(state_.Path().string());
}

// Given before a model is open too: the next model opened is placed by it.
void TModelOverlay::ShiftItemClick() {
  if (shiftForm_ == nullptr)
    Application->CreateForm(shiftForm_);
  shiftForm_->Present(state_.GivenShift(), state_.Positions());
  if (shiftForm_->ShowModal() != mrOk || shiftForm_->Given() == state_.GivenShift())
    return;
  state_.SetGivenShift(shiftForm_->Given());
  Redraw();
}

void TModelOverlay::SectionItemClick() {
  if (section_ == nullptr)
    Application->CreateForm(section_);
  section_->SetOverlay(&state_, shotNames_);
  section_->ShowWindow();
}

void TModelOverlay::ShotsChanged(const std::vector<TravelTimeShot>& shots) {
  shotNames_.clear();
  for (std::size_t i = 0; i < shots.size(); ++i) {
    const TLineSeries* s = form_.ShotSeries(i);
    shotNames_.push_back(s != nullptr ? s->Title() : "shot " + std::to_string(i + 1));
  }
  state_.SetShots(shots);
  Redraw();
}

TLineSeries* TModelOverlay::Series(TChart& chart, std::vector<TLineSeries*>& all, std::size_t i,
                                   bool points) {
  if (i == all.size()) {
    auto* s = chart.AddSeries(std::make_unique<TLineSeries>());
    s->SetSeriesColor(TTravelTimeForm::ShotColor(i));
    s->SetPointerVisible(points);
    all.push_back(s);
  }
  return all[i];
}

void TModelOverlay::Redraw() {
  const std::vector<ModelledShot>& shots = state_.Shots();
  for (std::size_t i = 0; i < shots.size(); ++i) {
    const std::string name = i < shotNames_.size() ? shotNames_[i] : std::string();
    TLineSeries* line = Series(*form_.Chart1, modelSeries_, i, false);
    line->SetDashed(true);
    line->SetShowInLegend(false); // one entry for them all
    line->SetTitle("Model, " + name);
    line->SetXY(shots[i].X, shots[i].Time);
    if (residualsShown_) {
      TLineSeries* r = Series(*ResidualChart, residualSeries_, i, true);
      r->SetTitle(name);
      std::vector<double> ms;
      for (const double v : shots[i].Residual)
        ms.push_back(v * 1000.0);
      r->SetXY(shots[i].ResidualX, std::move(ms));
    }
  }
  for (std::size_t i = shots.size(); i < modelSeries_.size(); ++i)
    modelSeries_[i]->Clear();
  for (std::size_t i = residualsShown_ ? shots.size() : 0; i < residualSeries_.size(); ++i)
    residualSeries_[i]->Clear();
  legendSeries_->SetTitle("Model: " + state_.Path().filename().string());
  legendSeries_->SetShowInLegend(state_.HasModel());
  if (section_ != nullptr)
    section_->SetOverlay(&state_, shotNames_);
  form_.ShowStatus();
}

std::string TModelOverlay::StatusText() const {
  if (!state_.HasModel())
    return {};
  std::string text = "Model " + state_.Path().filename().string() + ": ";
  char part[160];
  if (!state_.ShiftKept()) {
    std::snprintf(part, sizeof part, "no times: the shift of %g m (%s) %s", state_.Shift(),
                  state_.GivenShift() ? "given" : "chosen", model_text::ShiftRounds);
    text += part;
  } else if (const std::string why = TravelTimeFailureText(state_.TimesStatus()); !why.empty()) {
    text += why;
  } else if (const auto rms = state_.RmsMisfit()) {
    std::snprintf(part, sizeof part, "RMS misfit %.2f ms over %zu picks (shift %g m%s)",
                  *rms * 1000.0, state_.PickCount(), state_.Shift(),
                  state_.GivenShift() ? ", given" : "");
    text += part;
  } else {
    text += "no picks to compare";
  }
  if (!reloadNote_.empty())
    text += "   " + reloadNote_;
  return text + "   ";
}

TLineSeries* TModelOverlay::ModelSeries(std::size_t i) const {
  return i < modelSeries_.size() ? modelSeries_[i] : nullptr;
}

TLineSeries* TModelOverlay::ResidualSeries(std::size_t i) const {
  return i < residualSeries_.size() ? residualSeries_[i] : nullptr;
}
