#include "viewer/state/gather_pick_editor.h"

#include <algorithm>
#include <cmath>

#include "picking/survey_picking.h"

LoadStatus GatherPickEditor::Show(const TraceFile* file, std::string path) {
  file_ = nullptr;
  path_ = std::move(path);
  headers_ = {};
  shot_ = 0;
  headersRead_ = false;
  if (file == nullptr || !file->IsOpen())
    return LoadStatus::Loaded;
  const std::int64_t count = file->Layout().TraceCount;
  file_ = file;
  headers_.Shots = {{0, count, 0}};
  if (count <= kEagerHeaderTraces) {
    if (const LoadStatus s = ReadHeaders(); s != LoadStatus::Loaded) {
      file_ = nullptr;
      headers_ = {};
      return s;
    }
  }
  if (PickedShot* shot = Shot())
    shot->Edits.GrowTo(static_cast<std::size_t>(Range().Count));
  return LoadStatus::Loaded;
}

LoadStatus GatherPickEditor::ReadHeaders() {
  if (file_ == nullptr || headersRead_)
    return LoadStatus::Loaded;
  GatherHeaders headers;
  if (const LoadStatus s = ReadGatherHeaders(*file_, headers); s != LoadStatus::Loaded)
    return s;
  headers_ = std::move(headers);
  headersRead_ = true;
  shot_ = 0;
  session_.KnowFile(path_, headers_);
  return LoadStatus::Loaded;
}

PickEditResult GatherPickEditor::Ready() {
  if (headersRead_)
    return {PickEditOutcome::Changed};
  if (const LoadStatus s = ReadHeaders(); s != LoadStatus::Loaded)
    return {PickEditOutcome::ReadFailed, s};
  if (headers_.Shots.size() > 1)
    return {PickEditOutcome::ShotsFound};
  return {PickEditOutcome::Changed};
}

void GatherPickEditor::ShowShot(std::size_t index) {
  if (index < headers_.Shots.size())
    shot_ = index;
}

std::size_t GatherPickEditor::ShotOf(std::int64_t fileTrace) const {
  for (std::size_t i = 0; i < headers_.Shots.size(); ++i) {
    const ShotRange& r = headers_.Shots[i];
    if (fileTrace >= r.First && fileTrace < r.First + r.Count)
      return i;
  }
  return shot_;
}

ShotRange GatherPickEditor::Range() const {
  return file_ != nullptr ? headers_.Shots[shot_] : ShotRange{};
}

bool GatherPickEditor::Dead(std::int64_t trace) const {
  const std::int64_t t = Range().First + trace;
  return trace >= 0 && trace < Range().Count && std::size_t(t) < headers_.Dead.size() &&
         headers_.Dead[std::size_t(t)];
}

PickedShot* GatherPickEditor::Shot() {
  return file_ != nullptr ? session_.Find(path_, Range().First) : nullptr;
}

PickedShot* GatherPickEditor::MakeShot() {
  if (PickedShot* known = Shot(); known != nullptr && !known->Fields.empty())
    return known;
  const ShotRange r = Range();
  PickedShot& shot = session_.Shot(path_, static_cast<std::size_t>(r.Count), r.First);
  const auto first = headers_.Fields.begin() + r.First;
  shot.Fields.assign(first, first + r.Count);
  return &shot;
}

PickEditResult GatherPickEditor::Edited(bool changed) {
  if (!changed)
    return {};
  session_.Changed();
  return {PickEditOutcome::Changed};
}

PickEditResult GatherPickEditor::Snapped(std::span<const std::pair<std::int64_t, double>> all,
                                         bool exact, double half) {
  if (all.empty())
    return {};
  if (const PickEditResult ready = Ready(); ready.Outcome != PickEditOutcome::Changed)
    return ready;
  std::vector<std::pair<std::int64_t, double>> at;
  for (const auto& a : all)
    if (!Dead(a.first))
      at.push_back(a);
  if (at.empty())
    return {all.empty() ? PickEditOutcome::Unchanged : PickEditOutcome::DeadTrace};
  const ShotRange range = Range();
  picking::GatherData part;
  std::int64_t first = 0;
  if (!exact) {
    first = std::max<std::int64_t>(0, at.front().first - kSnapNeighbours);
    const std::int64_t last = std::min(range.Count - 1, at.back().first + kSnapNeighbours);
    if (const LoadStatus s = ReadPickerGather(*file_, range.First + first, last - first + 1, part);
        s != LoadStatus::Loaded)
      return {PickEditOutcome::ReadFailed, s};
    if (snap_ != SnapPoint::Onset && conditioner_)
      for (std::size_t k = 0; k < part.TraceCount; ++k)
        if (!part.Dead[k])
          (void)conditioner_(
              std::span(part.Samples).subspan(k * part.SampleCount, part.SampleCount),
              part.SampleInterval);
  }
  PickedShot* shot = MakeShot();
  std::vector<PickEdits::Change> changes;
  for (const auto& [trace, seconds] : at) {
    double time = seconds;
    if (!exact) {
      const auto k = static_cast<std::size_t>(trace - first);
      if (snap_ == SnapPoint::Onset) {
        if (const picking::Pick p = picking::SnapPick(part, k, seconds, half); p.Picked)
          time = p.Time;
      } else {
        const std::span<const float> samples(part.Samples.data() + k * part.SampleCount,
                                             part.SampleCount);
        if (const auto t = SnapTime(samples, part.FirstSampleTime[k], part.SampleInterval, seconds,
                                    half, snap_))
          time = *t;
      }
    }
    changes.emplace_back(static_cast<std::size_t>(trace), picking::Pick{true, time, 1.0f});
  }
  return Edited(shot->Edits.SetMany(changes));
}

PickEditResult GatherPickEditor::PickAt(std::int64_t trace, double seconds, bool exact,
                                        double snapHalfWindow) {
  if (file_ == nullptr || trace < 0 || trace >= Range().Count || !std::isfinite(seconds))
    return {};
  const std::pair<std::int64_t, double> at[] = {{trace, seconds}};
  return Snapped(at, exact, snapHalfWindow);
}

// Every trace the line crosses, at the line's time there.
PickEditResult GatherPickEditor::PickAlong(const PickLine& line, bool exact, double snapHalfWindow,
                                           std::span<const double> reduction) {
  if (file_ == nullptr)
    return {};
  const std::int64_t count = Range().Count;
  const double lo = std::max(0.0, std::ceil(std::min(line.Trace0, line.Trace1) - 0.5));
  const double hi =
      std::min(double(count - 1), std::floor(std::max(line.Trace0, line.Trace1) + 0.5));
  if (!(lo <= hi))
    return {};
  std::vector<std::pair<std::int64_t, double>> at;
  const double across = line.Trace1 - line.Trace0;
  for (auto t = std::int64_t(lo); t <= std::int64_t(hi); ++t) {
    const double s = across != 0 ? std::clamp((double(t) - line.Trace0) / across, 0.0, 1.0) : 1.0;
    double time = line.Time0 + s * (line.Time1 - line.Time0);
    if (std::size_t(t) < reduction.size())
      time += reduction[std::size_t(t)];
    if (std::isfinite(time))
      at.emplace_back(t, time);
  }
  return Snapped(at, exact, snapHalfWindow);
}

PickEditResult GatherPickEditor::Remove(std::int64_t trace) {
  PickedShot* shot = Shot();
  if (shot == nullptr || trace < 0)
    return {};
  return Edited(shot->Edits.Remove(static_cast<std::size_t>(trace)));
}

bool GatherPickEditor::TooLarge(const ShotRange& range) const {
  return double(range.Count) * double(file_->Layout().SampleCount) * sizeof(float) >
         double(kMaxPickedGatherBytes);
}

// A shot's gather as first-breaks hands it to the picker: its samples, and its offsets from
// its headers where they place the traces (a spacing alone is no offset: then nothing is held
// to velocities). geometry and placed say where its traces stand.
PickEditResult GatherPickEditor::ReadForPicker(const ShotRange& range, picking::GatherData& gather,
                                               std::vector<picking::TraceGeometry>& geometry,
                                               bool& placed) const {
  if (const LoadStatus s = ReadPickerGather(*file_, range.First, range.Count, gather);
      s != LoadStatus::Loaded)
    return {PickEditOutcome::ReadFailed, s};
  const std::span<const picking::TraceHeaderGeometryFields> fields(
      headers_.Fields.data() + range.First, std::size_t(range.Count));
  picking::GeometrySource used{};
  geometry = picking::GatherGeometry(fields, 0.0, &used);
  placed = used != picking::GeometrySource::Spacing;
  if (placed)
    for (const picking::TraceGeometry& g : geometry)
      gather.Offset.push_back(g.Offset);
  return {PickEditOutcome::Changed};
}

PickEditResult GatherPickEditor::Auto(const picking::PickerSettings& settings) {
  if (file_ == nullptr)
    return {};
  if (const PickEditResult ready = Ready(); ready.Outcome != PickEditOutcome::Changed)
    return ready;
  if (TooLarge(Range()))
    return {PickEditOutcome::GatherTooLarge};
  picking::GatherData gather;
  std::vector<picking::TraceGeometry> geometry;
  bool placed = false;
  if (const PickEditResult r = ReadForPicker(Range(), gather, geometry, placed);
      r.Outcome != PickEditOutcome::Changed)
    return r;
  PickedShot* shot = MakeShot();
  std::vector<picking::Pick> picks = picking::PickGather(gather, settings);
  picks.resize(shot->Edits.TraceCount());
  return Edited(shot->Edits.ReplaceAll(picks));
}

// Every shot picked first, then the survey of them together as first-breaks picks several
// files (picking/survey_picking.h: the refractor lines of neighbouring shots, the reciprocal
// pairs) where every shot's traces are placed by their headers. The session's shots of other
// files take part as they stand, placed as the travel-time window places them, as neighbours
// and partners; they are never changed. Only then do the file's shots take their picks, one
// step each, so nothing is half done when a read fails.
PickEditResult GatherPickEditor::AutoEveryShot(const picking::PickerSettings& settings) {
  if (file_ == nullptr)
    return {};
  if (const LoadStatus s = ReadHeaders(); s != LoadStatus::Loaded)
    return {PickEditOutcome::ReadFailed, s};
  for (const ShotRange& range : headers_.Shots)
    if (TooLarge(range))
      return {PickEditOutcome::GatherTooLarge};
  const std::size_t own = headers_.Shots.size();
  std::vector<picking::ShotPicks> survey(own);
  bool allPlaced = true;
  for (std::size_t i = 0; i < own; ++i) {
    picking::GatherData gather;
    bool placed = false;
    if (const PickEditResult r =
            ReadForPicker(headers_.Shots[i], gather, survey[i].Geometry, placed);
        r.Outcome != PickEditOutcome::Changed)
      return r;
    allPlaced = allPlaced && placed;
    survey[i].File = path_;
    survey[i].Picks = picking::PickGather(gather, settings);
  }
  for (const auto& shot : session_.Shots()) {
    if (shot->File == path_)
      continue;
    picking::GeometrySource used{};
    picking::ShotPicks other{shot->File, session_.Geometry(*shot, &used), shot->Edits.Picks(), {}};
    if (used != picking::GeometrySource::Spacing && picking::FiniteGeometry(other.Geometry))
      survey.push_back(std::move(other));
  }
  if (allPlaced && survey.size() > 1) {
    picking::GatherData again;
    (void)picking::ReconcileSurvey(survey, [&](std::size_t i) -> const picking::GatherData* {
      if (i >= own)
        return nullptr;
      std::vector<picking::TraceGeometry> geometry;
      bool placed = false;
      again = {};
      return ReadForPicker(headers_.Shots[i], again, geometry, placed).Outcome ==
                     PickEditOutcome::Changed
                 ? &again
                 : nullptr;
    });
  }
  const std::size_t shown = shot_;
  bool changed = false;
  for (std::size_t i = 0; i < own; ++i) {
    shot_ = i;
    PickedShot* shot = MakeShot();
    survey[i].Picks.resize(shot->Edits.TraceCount());
    changed = shot->Edits.ReplaceAll(survey[i].Picks) || changed;
  }
  shot_ = shown;
  return Edited(changed);
}

PickEditResult GatherPickEditor::Undo() {
  PickedShot* shot = Shot();
  return shot != nullptr ? Edited(shot->Edits.Undo()) : PickEditResult{};
}

PickEditResult GatherPickEditor::Redo() {
  PickedShot* shot = Shot();
  return shot != nullptr ? Edited(shot->Edits.Redo()) : PickEditResult{};
}
