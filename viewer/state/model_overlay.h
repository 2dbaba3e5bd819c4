#pragma once
// The model laid over the travel-time chart: the file it came from, its first-arrival times
// at the picks of every shot, the residuals and the misfit. No Qt, no widgets.
//
// Conventions: positions in metres as the picks give them; the model is placed under them
// by ChosenShift (model/survey_shift.h) over every source and picked receiver, as
// refraction-model times places them, or by the shift the user gives; times in seconds; residual =
// picked - modelled. A model read replaces the one before only when the read succeeds: a refused
// reload leaves the last good model and its times.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "model/layered_model.h"
#include "model/model_file.h"
#include "model/travel_times.h"
#include "viewer/state/travel_time_line.h"

// One shot's modelled times: at its source (0) and at each picked receiver, by x.
struct ModelledShot {
  std::vector<double> X, Time;
  std::vector<double> ResidualX, Residual; // one per pick, in the pick's order
};

class ModelOverlay {
public:
  // Reads a model file; on success it is the model from now on and its times are made for
  // the shots last given.
  [[nodiscard]] model::ModelFileOutcome Open(const std::filesystem::path& path,
                                             model::ModelUnits units);
  // The same file again, in the same units.
  [[nodiscard]] model::ModelFileOutcome Reload();
  // The file on disk is not the one last read (another time or size, or gone and back).
  [[nodiscard]] bool ChangedOnDisk() const;

  bool HasModel() const { return model_.has_value(); }
  const model::LayeredModel& Model() const { return *model_; }
  const std::filesystem::path& Path() const { return path_; }
  model::ModelUnits Units() const { return units_; }

  // The shots to model (the travel-time chart's); the times follow at once.
  void SetShots(const std::vector<TravelTimeShot>& shots);
  const std::vector<ModelledShot>& Shots() const { return modelled_; }
  const std::vector<TravelTimeShot>& Picks() const { return shots_; }

  // Model x = survey x + shift: the one given (kept through reloads and new picks), or with
  // none given the one chosen; the times follow at once.
  void SetGivenShift(std::optional<double> metres);
  std::optional<double> GivenShift() const { return given_; }
  double Shift() const { return shift_; }
  // Every source and picked receiver, the positions a shift is chosen over and held to.
  [[nodiscard]] std::vector<double> Positions() const;
  // False when the shift rounds a position by more than model::ShiftTolerance (a shift given
  // too large for the picks taken since, or positions too far apart): then there are no times.
  bool ShiftKept() const { return shiftKept_; }
  std::size_t PickCount() const { return picks_; }
  // None without a model or without picks.
  std::optional<double> RmsMisfit() const { return rms_; }
  // What stopped the times (TooLarge, Unreached), or Computed.
  model::TravelTimeStatus TimesStatus() const { return status_; }

private:
  struct Stamp {
    bool Exists = false;
    std::filesystem::file_time_type Time{};
    std::uintmax_t Size = 0;
    bool operator==(const Stamp&) const = default;
  };
  static Stamp StampOf(const std::filesystem::path& path);
  model::ModelFileOutcome Read(const std::filesystem::path& path, model::ModelUnits units);
  void Compute();

  std::optional<model::LayeredModel> model_;
  std::filesystem::path path_;
  model::ModelUnits units_ = model::ModelUnits::Metres;
  Stamp stamp_;
  std::vector<TravelTimeShot> shots_;
  std::vector<ModelledShot> modelled_;
  double shift_ = 0.0;
  bool shiftKept_ = true;
  std::optional<double> given_;
  std::size_t picks_ = 0;
  std::optional<double> rms_;
  model::TravelTimeStatus status_ = model::TravelTimeStatus::Computed;
  // The positions last computed and their table: a pick edit that moves no position
  // reuses them.
  std::vector<double> sources_, receivers_;
  model::TravelTimeTable table_;
  bool tableValid_ = false;
};
