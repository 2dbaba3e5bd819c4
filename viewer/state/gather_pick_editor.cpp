#include "viewer/state/gather_pick_editor.h"

#include <algorithm>
#include <cmath>

#include "viewer/state/gather_picking.h"

void GatherPickEditor::Show(const TraceFile* file, std::string path) {
  file_ = file != nullptr && file->IsOpen() ? file : nullptr;
  path_ = std::move(path);
  if (PickedShot* shot = Shot())
    shot->Edits.GrowTo(static_cast<std::size_t>(file_->Layout().TraceCount));
}

PickedShot* GatherPickEditor::Shot() {
  return file_ != nullptr ? session_.Find(path_) : nullptr;
}

PickedShot* GatherPickEditor::MakeShot(PickEditResult& result) {
  if (file_ == nullptr)
    return nullptr;
  if (PickedShot* known = Shot(); known != nullptr && !known->Fields.empty())
    return known;
  std::vector<picking::TraceHeaderGeometryFields> fields;
  if (const LoadStatus s = ReadGeometryFields(*file_, fields); s != LoadStatus::Loaded) {
    result = {PickEditOutcome::ReadFailed, s};
    return nullptr;
  }
  PickedShot& shot =
      session_.Shot(path_, static_cast<std::size_t>(file_->Layout().TraceCount));
  shot.Fields = std::move(fields);
  return &shot;
}

PickEditResult GatherPickEditor::Edited(bool changed) {
  if (!changed)
    return {};
  session_.Changed();
  return {PickEditOutcome::Changed};
}

PickEditResult GatherPickEditor::Snapped(std::span<const std::pair<std::int64_t, double>> at,
                                         bool exact, double half) {
  PickEditResult result;
  if (at.empty())
    return result;
  PickedShot* shot = MakeShot(result);
  if (shot == nullptr)
    return result;
  const std::int64_t count = file_->Layout().TraceCount;
  picking::GatherData part;
  std::int64_t first = 0;
  if (!exact) {
    first = std::max<std::int64_t>(0, at.front().first - kSnapNeighbours);
    const std::int64_t last = std::min(count - 1, at.back().first + kSnapNeighbours);
    if (const LoadStatus s = ReadPickerGather(*file_, first, last - first + 1, part);
        s != LoadStatus::Loaded)
      return {PickEditOutcome::ReadFailed, s};
  }
  std::vector<PickEdits::Change> changes;
  for (const auto& [trace, seconds] : at) {
    picking::Pick pick{true, seconds, 1.0f};
    if (!exact) {
      const picking::Pick snapped =
          picking::SnapPick(part, static_cast<std::size_t>(trace - first), seconds, half);
      if (snapped.Picked)
        pick = snapped;
    }
    changes.emplace_back(static_cast<std::size_t>(trace), pick);
  }
  return Edited(shot->Edits.SetMany(changes));
}

PickEditResult GatherPickEditor::PickAt(std::int64_t trace, double seconds, bool exact,
                                        double snapHalfWindow) {
  if (file_ == nullptr || trace < 0 || trace >= file_->Layout().TraceCount ||
      !std::isfinite(seconds))
    return {};
  const std::pair<std::int64_t, double> at[] = {{trace, seconds}};
  return Snapped(at, exact, snapHalfWindow);
}

// Every trace the line crosses, at the line's time there.
PickEditResult GatherPickEditor::PickAlong(const PickLine& line, bool exact,
                                           double snapHalfWindow) {
  if (file_ == nullptr)
    return {};
  const std::int64_t count = file_->Layout().TraceCount;
  const double lo = std::max(0.0, std::ceil(std::min(line.Trace0, line.Trace1) - 0.5));
  const double hi =
      std::min(double(count - 1), std::floor(std::max(line.Trace0, line.Trace1) + 0.5));
  if (!(lo <= hi))
    return {};
  std::vector<std::pair<std::int64_t, double>> at;
  const double across = line.Trace1 - line.Trace0;
  for (auto t = std::int64_t(lo); t <= std::int64_t(hi); ++t) {
    const double s = across != 0 ? std::clamp((double(t) - line.Trace0) / across, 0.0, 1.0) : 1.0;
    at.emplace_back(t, line.Time0 + s * (line.Time1 - line.Time0));
  }
  return Snapped(at, exact, snapHalfWindow);
}

PickEditResult GatherPickEditor::Remove(std::int64_t trace) {
  PickedShot* shot = Shot();
  if (shot == nullptr || trace < 0)
    return {};
  return Edited(shot->Edits.Remove(static_cast<std::size_t>(trace)));
}

PickEditResult GatherPickEditor::Auto(const picking::PickerSettings& settings) {
  if (file_ == nullptr)
    return {};
  const TraceFileLayout& layout = file_->Layout();
  if (double(layout.TraceCount) * double(layout.SampleCount) * sizeof(float) >
      double(kMaxPickedGatherBytes))
    return {PickEditOutcome::GatherTooLarge};
  picking::GatherData gather;
  if (const LoadStatus s = ReadPickerGather(*file_, 0, layout.TraceCount, gather);
      s != LoadStatus::Loaded)
    return {PickEditOutcome::ReadFailed, s};
  PickEditResult result;
  PickedShot* shot = MakeShot(result);
  if (shot == nullptr)
    return result;
  std::vector<picking::Pick> picks = picking::PickGather(gather, settings);
  picks.resize(shot->Edits.TraceCount());
  return Edited(shot->Edits.ReplaceAll(picks));
}

PickEditResult GatherPickEditor::Undo() {
  PickedShot* shot = Shot();
  return shot != nullptr ? Edited(shot->Edits.Undo()) : PickEditResult{};
}

PickEditResult GatherPickEditor::Redo() {
  PickedShot* shot = Shot();
  return shot != nullptr ? Edited(shot->Edits.Redo()) : PickEditResult{};
}
