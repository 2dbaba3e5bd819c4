#include "viewer/state/pick_session.h"

#include <algorithm>
#include <cmath>

PickedShot& PickSession::Shot(const std::string& file, std::size_t traceCount) {
  if (PickedShot* known = Find(file)) {
    known->Edits.GrowTo(traceCount);
    return *known;
  }
  auto shot = std::make_unique<PickedShot>();
  shot->File = file;
  shot->Edits = PickEdits(traceCount);
  shots_.push_back(std::move(shot));
  return *shots_.back();
}

PickedShot* PickSession::Find(const std::string& file) {
  for (const auto& s : shots_)
    if (s->File == file)
      return s.get();
  return nullptr;
}

void PickSession::SetSpacing(double metres) {
  if (!std::isfinite(metres) || !(metres > 0) || metres == spacing_)
    return;
  spacing_ = metres;
  Changed();
}

std::vector<picking::TraceGeometry> PickSession::Geometry(const PickedShot& shot,
                                                          picking::GeometrySource* used) const {
  if (!shot.Fields.empty())
    return picking::GatherGeometry(shot.Fields, spacing_, used);
  std::vector<picking::TraceGeometry> g = shot.Given;
  // Traces the picks file did not name stand where the spacing puts them.
  for (std::size_t t = g.size(); t < shot.Edits.TraceCount(); ++t)
    g.push_back({0.0, double(t) * spacing_, double(t) * spacing_});
  if (used != nullptr)
    *used = picking::GeometrySource::Coordinates;
  return g;
}

bool PickSession::Modified() const {
  return std::any_of(shots_.begin(), shots_.end(),
                     [](const auto& s) { return s->Edits.Modified(); });
}

void PickSession::MarkSaved() {
  for (const auto& s : shots_)
    s->Edits.MarkSaved();
}

std::vector<picking::ShotPicks> PickSession::ForSaving() const {
  std::vector<picking::ShotPicks> out;
  for (const auto& s : shots_) {
    if (s->Edits.PickedCount() == 0)
      continue;
    picking::ShotPicks shot;
    shot.File = s->File;
    shot.Geometry = Geometry(*s);
    shot.Geometry.resize(s->Edits.TraceCount(), picking::TraceGeometry{0, 0, 0});
    shot.Picks = s->Edits.Picks();
    if (!s->Fields.empty())
      shot.ReceiverZ = picking::GatherElevations(s->Fields);
    if (!shot.ReceiverZ.empty())
      shot.ReceiverZ.resize(shot.Picks.size(), 0.0);
    out.push_back(std::move(shot));
  }
  return out;
}

void PickSession::Take(const std::vector<picking::ShotPicks>& read) {
  for (const picking::ShotPicks& r : read) {
    PickedShot* shot = Find(r.File);
    if (shot == nullptr)
      shot = &Shot(r.File, r.Picks.size());
    shot->Given = r.Geometry;
    shot->Edits.GrowTo(r.Picks.size());
    std::vector<picking::Pick> picks = r.Picks;
    picks.resize(shot->Edits.TraceCount());
    // Undoable like any edit; the picks are then those of a file, so saved.
    (void)shot->Edits.ReplaceAll(picks);
    shot->Edits.MarkSaved();
  }
  Changed();
}

void PickSession::Changed() {
  // A listener may stop listening while it is told.
  const auto listeners = listeners_;
  for (const auto& [id, listener] : listeners)
    if (listener)
      listener();
}

int PickSession::Listen(Listener listener) {
  listeners_.emplace_back(nextListener_, std::move(listener));
  return nextListener_++;
}

void PickSession::StopListening(int id) {
  std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}
