#include "viewer/state/model_overlay.h"

#include <algorithm>
#include <cmath>
#include <system_error>

#include "model/survey_shift.h"

ModelOverlay::Stamp ModelOverlay::StampOf(const std::filesystem::path& path) {
  std::error_code error;
  Stamp s;
  s.Time = std::filesystem::last_write_time(path, error);
  if (error)
    return {};
  s.Size = std::filesystem::file_size(path, error);
  if (error)
    return {};
  s.Exists = true;
  return s;
}

model::ModelFileOutcome ModelOverlay::Read(const std::filesystem::path& path,
                                           model::ModelUnits units) {
  // The stamp is taken before the read, so a change made while reading shows as a change.
  const Stamp stamp = StampOf(path);
  model::LayeredModel read;
  model::ModelFileOutcome outcome = model::ReadModelFile(path, units, read);
  if (outcome.Status != model::ModelFileStatus::Read)
    return outcome;
  model_ = std::move(read);
  path_ = path;
  units_ = units;
  stamp_ = stamp;
  tableValid_ = false;
  Compute();
  return outcome;
}

model::ModelFileOutcome ModelOverlay::Open(const std::filesystem::path& path,
                                           model::ModelUnits units) {
  return Read(path, units);
}

model::ModelFileOutcome ModelOverlay::Reload() {
  const model::ModelFileOutcome outcome = Read(path_, units_);
  // A refused file is not offered again until it changes once more.
  if (outcome.Status != model::ModelFileStatus::Read)
    stamp_ = StampOf(path_);
  return outcome;
}

bool ModelOverlay::ChangedOnDisk() const {
  return model_.has_value() && !(StampOf(path_) == stamp_);
}

void ModelOverlay::SetShots(const std::vector<TravelTimeShot>& shots) {
  shots_ = shots;
  Compute();
}

void ModelOverlay::SetGivenShift(std::optional<double> metres) {
  given_ = metres;
  Compute();
}

std::vector<double> ModelOverlay::Positions() const {
  std::vector<double> positions;
  for (const TravelTimeShot& shot : shots_) {
    positions.push_back(shot.SourceX);
    for (const auto& [x, t] : shot.Picks)
      positions.push_back(x);
  }
  return positions;
}

void ModelOverlay::Compute() {
  modelled_.clear();
  rms_.reset();
  picks_ = 0;
  status_ = model::TravelTimeStatus::Computed;
  shiftKept_ = true;
  if (!model_)
    return;
  const std::vector<double> positions = Positions();
  shift_ = given_ ? *given_ : model::ChosenShift(positions);
  // As refraction-model times refuses it: receivers merged or parted by rounding give times
  // of positions nobody picked.
  shiftKept_ = model::ShiftKeepsPositions(positions, shift_);
  if (!shiftKept_)
    return;
  const auto sorted = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
    return v;
  };
  std::vector<double> sources, receivers;
  for (const TravelTimeShot& shot : shots_) {
    sources.push_back(shot.SourceX + shift_);
    receivers.push_back(shot.SourceX + shift_);
    for (const auto& [x, t] : shot.Picks)
      receivers.push_back(x + shift_);
  }
  sources = sorted(std::move(sources));
  receivers = sorted(std::move(receivers));
  if (!tableValid_ || sources != sources_ || receivers != receivers_) {
    model::TravelTimeTable table;
    status_ = model::FirstArrivalTimes(*model_, sources, receivers, table);
    tableValid_ = status_ == model::TravelTimeStatus::Computed;
    if (!tableValid_)
      return;
    table_ = std::move(table);
    sources_ = std::move(sources);
    receivers_ = std::move(receivers);
  }
  const auto index = [](const std::vector<double>& axis, double x) {
    return static_cast<std::size_t>(std::lower_bound(axis.begin(), axis.end(), x) - axis.begin());
  };
  double sumSquares = 0.0;
  for (const TravelTimeShot& shot : shots_) {
    ModelledShot m;
    const std::size_t s = index(sources_, shot.SourceX + shift_);
    std::vector<double> xs{shot.SourceX};
    for (const auto& [x, t] : shot.Picks) {
      xs.push_back(x);
      const double modelled = table_.At(s, index(receivers_, x + shift_));
      m.ResidualX.push_back(x);
      m.Residual.push_back(t - modelled);
      sumSquares += (t - modelled) * (t - modelled);
      ++picks_;
    }
    xs = sorted(std::move(xs));
    for (const double x : xs) {
      m.X.push_back(x);
      m.Time.push_back(table_.At(s, index(receivers_, x + shift_)));
    }
    modelled_.push_back(std::move(m));
  }
  if (picks_ > 0)
    rms_ = std::sqrt(sumSquares / static_cast<double>(picks_));
}
