#include "viewer/pick_file_commands.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "files/whole_file.h"
#include "segy/trace_file.h"
#include "viewer/pick_message.h"
#include "viewer/state/gather_picking.h"

namespace {

bool Near(double a, double b) {
  return std::fabs(a - b) <= 1e-3 * std::max(1.0, std::max(std::fabs(a), std::fabs(b)));
}

} // namespace

PickFileFormat FormatOfPicksFile(const std::string& path) {
  std::string ext = std::filesystem::path(path).extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext == ".sgt" ? PickFileFormat::Sgt : PickFileFormat::Csv;
}

bool SavePicks(PickSession& session, TSaveDialog& dialog) {
  const std::vector<picking::ShotPicks> shots = session.ForSaving();
  if (shots.empty()) {
    ShowPicksMessage(pick_text::NothingToSave);
    return false;
  }
  dialog.SetTitle("Save picks");
  dialog.SetFilter(kPicksSaveFilter);
  if (!dialog.Execute())
    return false;
  const std::string& path = dialog.FileName();
  const std::string text = FormatOfPicksFile(path) == PickFileFormat::Sgt
                               ? picking::WritePicksSgt(shots)
                               : picking::WritePicksCsv(shots);
  // A folder that could not be synced is a failure too: the name may not survive a power
  // cut, so the picks stay unsaved.
  if (const files::WriteOutcome written =
          files::WriteFileWhole(path, text, files::ExistingName::Replace);
      written.Status != files::WriteStatus::Written) {
    ShowPicksWriteFailure(path, written);
    return false;
  }
  session.MarkSaved();
  session.Changed();
  return true;
}

void OpenPicks(PickSession& session, TOpenDialog& dialog) {
  dialog.SetFilter(kPicksOpenFilter);
  if (!dialog.Execute())
    return;
  const std::string path = dialog.FileName();
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  if (in)
    text << in.rdbuf();
  if (!in || in.bad() || std::filesystem::is_directory(path)) {
    ShowPickFileError(pick_text::ReadFailed, path, errno);
    return;
  }
  std::vector<picking::ShotPicks> read;
  const bool sgt = FormatOfPicksFile(path) == PickFileFormat::Sgt;
  const picking::PickFileOutcome outcome =
      sgt ? picking::ReadPicksSgt(text.str(), read) : picking::ReadPicksCsv(text.str(), read);
  if (outcome.Status != picking::PickFileStatus::Read) {
    ShowPickFileFailure(path, outcome);
    return;
  }
  const std::vector<picking::ShotPicks> shots = sgt ? MatchSgtShots(session, read, path) : read;
  // A file not shown yet has its headers read now, so that its dead traces refuse the picks
  // read for them as those of a file shown do; a file that cannot be read is left to its
  // first showing.
  for (const picking::ShotPicks& shot : shots) {
    if (shot.File.empty() || session.KnowsHeaders(shot.File))
      continue;
    TraceFile file;
    GatherHeaders headers;
    if (file.Open(shot.File) == LoadStatus::Loaded &&
        ReadGatherHeaders(file, headers) == LoadStatus::Loaded)
      session.KnowFile(shot.File, headers);
  }
  if (const std::size_t dropped = session.Take(shots); dropped > 0) {
    char message[160];
    std::snprintf(message, sizeof message, pick_text::PicksOnDeadTraces, dropped);
    ShowPicksMessage(message);
  }
}

bool MayLeavePicks(PickSession& session, TSaveDialog& dialog, const char* question) {
  if (!session.Modified())
    return true;
  switch (AskAboutUnsavedPicks(question)) {
  case IDYES:
    return SavePicks(session, dialog);
  case IDNO:
    return true;
  default:
    return false;
  }
}

std::vector<picking::ShotPicks> MatchSgtShots(const PickSession& session,
                                              const std::vector<picking::ShotPicks>& read,
                                              const std::string& path) {
  std::vector<picking::ShotPicks> out;
  const std::string name = std::filesystem::path(path).filename().string();
  // The session's shots, then the shots of files of several it knows but holds no picks for.
  std::vector<PickSession::KnownShot> places;
  for (const auto& shot : session.Shots())
    places.push_back({shot->File, shot->FirstTrace, session.Geometry(*shot)});
  for (PickSession::KnownShot& known : session.ShotsNotPicked())
    places.push_back(std::move(known));
  for (std::size_t k = 0; k < read.size(); ++k) {
    const picking::ShotPicks& r = read[k];
    const double source = r.Geometry.empty() ? 0.0 : r.Geometry.front().SourceX;
    bool matched = false;
    for (const PickSession::KnownShot& place : places) {
      const std::vector<picking::TraceGeometry>& g = place.Geometry;
      if (g.empty() || !std::all_of(g.begin(), g.end(), [&](const picking::TraceGeometry& t) {
            return Near(t.SourceX, source);
          }))
        continue;
      std::vector<picking::Pick> picks(g.size());
      bool all = true;
      for (std::size_t i = 0; i < r.Geometry.size() && all; ++i) {
        auto at = std::find_if(g.begin(), g.end(), [&](const picking::TraceGeometry& t) {
          return Near(t.ReceiverX, r.Geometry[i].ReceiverX);
        });
        all = at != g.end();
        if (all)
          picks[std::size_t(at - g.begin())] = r.Picks[i];
      }
      if (all) {
        // Under the file's trace numbers, as a picks file names them: the shots of one file
        // of several become that file's picks, each shot's traces in its place.
        auto file = std::find_if(out.begin(), out.end(),
                                 [&](const picking::ShotPicks& o) { return o.File == place.File; });
        if (file == out.end())
          file = out.insert(out.end(), picking::ShotPicks{place.File, {}, {}, {}});
        const std::size_t first = std::size_t(place.FirstTrace);
        if (file->Picks.size() < first + g.size()) {
          file->Picks.resize(first + g.size());
          file->Geometry.resize(first + g.size());
        }
        std::copy(picks.begin(), picks.end(), file->Picks.begin() + std::ptrdiff_t(first));
        std::copy(g.begin(), g.end(), file->Geometry.begin() + std::ptrdiff_t(first));
        matched = true;
        break;
      }
    }
    if (!matched) {
      picking::ShotPicks own = r;
      char label[64];
      std::snprintf(label, sizeof label, " shot %zu (source at %g m)", k + 1, source);
      own.File = name + label;
      out.push_back(std::move(own));
    }
  }
  return out;
}
