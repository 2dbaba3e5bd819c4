#include "viewer/state/pick_session.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <span>

PickedShot& PickSession::Shot(const std::string& file, std::size_t traceCount,
                              std::int64_t firstTrace) {
  if (PickedShot* known = Find(file, firstTrace)) {
    known->Edits.GrowTo(traceCount);
    return *known;
  }
  auto shot = std::make_unique<PickedShot>();
  shot->File = file;
  shot->FirstTrace = firstTrace;
  shot->Edits = PickEdits(traceCount);
  if (const KnownFile* k = Known(file))
    for (const ShotRange& r : k->Shots)
      if (r.First == firstTrace)
        shot->Record = r.Record;
  shots_.push_back(std::move(shot));
  return *shots_.back();
}

PickedShot* PickSession::Find(const std::string& file, std::int64_t firstTrace) {
  for (const auto& s : shots_)
    if (s->File == file && s->FirstTrace == firstTrace)
      return s.get();
  return nullptr;
}

std::string PickSession::ShotName(const PickedShot& shot) const {
  std::string name = std::filesystem::path(shot.File).filename().string();
  if (name.empty())
    name = shot.File;
  const KnownFile* known = Known(shot.File);
  if (known == nullptr)
    return name;
  for (std::size_t k = 0; k < known->Shots.size(); ++k)
    if (known->Shots[k].First == shot.FirstTrace) {
      char part[64];
      std::snprintf(part, sizeof part, " shot %zu (record %d)", k + 1,
                    static_cast<int>(known->Shots[k].Record));
      return name + part;
    }
  return name; // the whole file, read from picks before its shots were known
}

const PickSession::KnownFile* PickSession::Known(const std::string& file) const {
  for (const KnownFile& k : files_)
    if (k.File == file)
      return &k;
  return nullptr;
}

bool PickSession::KnowsHeaders(const std::string& file) const {
  return std::any_of(dead_.begin(), dead_.end(), [&](const auto& d) { return d.first == file; });
}

void PickSession::KnowFile(const std::string& file, const GatherHeaders& headers) {
  auto dead =
      std::find_if(dead_.begin(), dead_.end(), [&](const auto& d) { return d.first == file; });
  if (dead == dead_.end())
    dead_.emplace_back(file, headers.Dead);
  else
    dead->second = headers.Dead;
  if (headers.Shots.size() < 2)
    return;
  auto it = std::find_if(files_.begin(), files_.end(),
                         [&](const KnownFile& k) { return k.File == file; });
  if (it == files_.end())
    it = files_.insert(files_.end(), KnownFile{file, {}, {}});
  it->Fields = headers.Fields;
  it->Shots = headers.Shots;
  // Picks read for the whole file before its shots were known: one shot each now.
  auto whole = std::find_if(shots_.begin(), shots_.end(), [&](const auto& s) {
    return s->File == file && s->FirstTrace == 0 &&
           s->Edits.TraceCount() > std::size_t(headers.Shots.front().Count);
  });
  if (whole == shots_.end())
    return;
  const std::unique_ptr<PickedShot> read = std::move(*whole);
  shots_.erase(whole);
  const bool saved = !read->Edits.Modified();
  for (const ShotRange& r : headers.Shots) {
    std::vector<picking::Pick> picks(std::size_t(r.Count));
    bool any = false;
    for (std::size_t k = 0; k < picks.size(); ++k) {
      const std::size_t t = std::size_t(r.First) + k;
      if (t < read->Edits.TraceCount())
        picks[k] = read->Edits.Picks()[t];
      any = any || picks[k].Picked;
    }
    if (!any)
      continue;
    PickedShot& shot = Shot(file, picks.size(), r.First);
    shot.Fields.assign(headers.Fields.begin() + r.First,
                       headers.Fields.begin() + r.First + r.Count);
    (void)shot.Edits.ReplaceAll(picks);
    if (saved)
      shot.Edits.MarkSaved();
  }
  Changed();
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

std::vector<PickSession::KnownShot> PickSession::ShotsNotPicked() const {
  std::vector<KnownShot> out;
  for (const KnownFile& k : files_)
    for (const ShotRange& r : k.Shots) {
      const bool held = std::any_of(shots_.begin(), shots_.end(), [&](const auto& s) {
        return s->File == k.File && s->FirstTrace == r.First;
      });
      if (held)
        continue;
      const std::span<const picking::TraceHeaderGeometryFields> fields(k.Fields.data() + r.First,
                                                                       std::size_t(r.Count));
      out.push_back({k.File, r.First, picking::GatherGeometry(fields, spacing_)});
    }
  return out;
}

bool PickSession::Modified() const {
  return std::any_of(shots_.begin(), shots_.end(),
                     [](const auto& s) { return s->Edits.Modified(); });
}

void PickSession::MarkSaved() {
  for (const auto& s : shots_)
    s->Edits.MarkSaved();
}

// Every trace of a file of several shots, picked where one of its shots is.
picking::ShotPicks PickSession::WholeFile(const KnownFile& known) const {
  picking::ShotPicks out;
  out.File = known.File;
  out.Picks.resize(known.Fields.size());
  out.Geometry.resize(known.Fields.size());
  for (const ShotRange& r : known.Shots) {
    const std::span<const picking::TraceHeaderGeometryFields> fields(known.Fields.data() + r.First,
                                                                     std::size_t(r.Count));
    const std::vector<picking::TraceGeometry> g = picking::GatherGeometry(fields, spacing_);
    std::copy(g.begin(), g.end(), out.Geometry.begin() + r.First);
  }
  for (const auto& s : shots_) {
    if (s->File != known.File)
      continue;
    const std::vector<picking::Pick>& picks = s->Edits.Picks();
    for (std::size_t k = 0; k < picks.size(); ++k)
      if (std::size_t(s->FirstTrace) + k < out.Picks.size())
        out.Picks[std::size_t(s->FirstTrace) + k] = picks[k];
  }
  out.ReceiverZ = picking::GatherElevations(known.Fields);
  out.SourceZ = picking::GatherSourceElevations(known.Fields);
  return out;
}

std::vector<picking::ShotPicks> PickSession::ForSaving() const {
  std::vector<picking::ShotPicks> out;
  std::vector<std::string> whole; // files of several shots already written
  for (const auto& s : shots_) {
    if (s->Edits.PickedCount() == 0)
      continue;
    if (const KnownFile* k = Known(s->File)) {
      if (std::find(whole.begin(), whole.end(), s->File) == whole.end()) {
        whole.push_back(s->File);
        out.push_back(WholeFile(*k));
      }
      continue;
    }
    picking::ShotPicks shot;
    shot.File = s->File;
    shot.Geometry = Geometry(*s);
    shot.Geometry.resize(s->Edits.TraceCount(), picking::TraceGeometry{0, 0, 0});
    shot.Picks = s->Edits.Picks();
    if (!s->Fields.empty()) {
      shot.ReceiverZ = picking::GatherElevations(s->Fields);
      shot.SourceZ = picking::GatherSourceElevations(s->Fields);
    }
    if (!shot.ReceiverZ.empty())
      shot.ReceiverZ.resize(shot.Picks.size(), 0.0);
    if (!shot.SourceZ.empty())
      shot.SourceZ.resize(shot.Picks.size(), 0.0);
    out.push_back(std::move(shot));
  }
  return out;
}

std::size_t PickSession::Take(const std::vector<picking::ShotPicks>& read) {
  std::size_t dropped = 0;
  for (const picking::ShotPicks& given : read) {
    picking::ShotPicks r = given;
    const auto dead =
        std::find_if(dead_.begin(), dead_.end(), [&](const auto& d) { return d.first == r.File; });
    if (dead != dead_.end())
      for (std::size_t t = 0; t < r.Picks.size() && t < dead->second.size(); ++t)
        if (dead->second[t] && r.Picks[t].Picked) {
          r.Picks[t] = {};
          ++dropped;
        }
    if (const KnownFile* k = Known(r.File)) {
      for (const ShotRange& range : k->Shots) {
        std::vector<picking::Pick> picks(std::size_t(range.Count));
        for (std::size_t i = 0; i < picks.size(); ++i)
          if (std::size_t(range.First) + i < r.Picks.size())
            picks[i] = r.Picks[std::size_t(range.First) + i];
        PickedShot* shot = Find(r.File, range.First);
        if (shot == nullptr) {
          if (std::none_of(picks.begin(), picks.end(), [](const auto& p) { return p.Picked; }))
            continue;
          shot = &Shot(r.File, picks.size(), range.First);
          shot->Fields.assign(k->Fields.begin() + range.First,
                              k->Fields.begin() + range.First + range.Count);
        }
        (void)shot->Edits.ReplaceAll(picks);
        shot->Edits.MarkSaved();
      }
      continue;
    }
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
  return dropped;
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
