#pragma once
// The travel-time window's model: Model > Open model... (v.in or v.bin), Reload and the
// reload when the file changes on disk, the modelled times drawn per shot in the shot's
// colour over its picks, residuals on demand in a strip below the chart, the RMS misfit in
// the status bar, and View > Model, the depth section. The state is ModelOverlay
// (viewer/state/model_overlay.h); this class is its controls on the window.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/chart/chart.h"
#include "platform/forms/forms.h"
#include "viewer/state/model_overlay.h"

class TTravelTimeForm;
class TModelSectionForm;
class TModelShiftForm;

class TModelOverlay {
public:
  explicit TModelOverlay(TTravelTimeForm& form);
  ~TModelOverlay();
  TModelOverlay(const TModelOverlay&) = delete;
  TModelOverlay& operator=(const TModelOverlay&) = delete;

  TMainMenu* ModelBar;
  TMenuItem* ModelMenu;
  TMenuItem* OpenModelItem;
  TMenuItem* ReloadItem;
  TMenuItem* ResidualsItem;
  TMenuItem* UnitsItem;
  TMenuItem* ShiftItem;
  TMenuItem* ViewMenu;
  TMenuItem* SectionItem;
  TChart* ResidualChart; // the lower strip: picked minus modelled, ms
  TTimer* WatchTimer;    // looks at the file while a model is shown
  TOpenDialog* OpenModelDialog;

  void OpenModelItemClick();
  void ReloadItemClick();
  void ResidualsItemClick();
  void UnitsItemClick();
  void ShiftItemClick();
  void SectionItemClick();
  void WatchTimerTimer();
  // As the dialog's OK with this path would (tests, and a path given elsewhere).
  void Open(const std::string& path);

  // The chart's shots changed (the window's refresh): times, lines and misfit follow.
  void ShotsChanged(const std::vector<TravelTimeShot>& shots);
  // "Model v.in: RMS misfit ...   " to lead the status bar; empty without a model.
  std::string StatusText() const;

  const ModelOverlay& State() const { return state_; }
  // The units the next open reads a model in (the menu's choice; State's are the shown one's).
  model::ModelUnits Units() const { return units_; }
  // The modelled line of shot i, and its residuals (none before a model).
  TLineSeries* ModelSeries(std::size_t i) const;
  TLineSeries* ResidualSeries(std::size_t i) const;
  // The legend's one entry for every modelled line, "Model: v.in"; unlisted without a model.
  TLineSeries* LegendSeries() const { return legendSeries_; }
  bool ResidualsShown() const { return residualsShown_; }
  TModelSectionForm* Section() const { return section_; }
  TModelShiftForm* ShiftForm() const { return shiftForm_; }

  static constexpr int WatchInterval = 500;  // milliseconds
  static constexpr int ResidualHeight = 140; // designed pixels

private:
  void Redraw();
  TLineSeries* Series(TChart& chart, std::vector<TLineSeries*>& all, std::size_t i, bool points);

  TTravelTimeForm& form_;
  ModelOverlay state_;
  std::vector<TLineSeries*> modelSeries_, residualSeries_;
  TLineSeries* legendSeries_ = nullptr;
  std::vector<std::string> shotNames_;
  TModelSectionForm* section_ = nullptr;
  TModelShiftForm* shiftForm_ = nullptr;
  bool residualsShown_ = false;
  model::ModelUnits units_ = model::ModelUnits::Metres; // for the next open and reload
  std::string reloadNote_;                              // why the last automatic reload was refused
};
