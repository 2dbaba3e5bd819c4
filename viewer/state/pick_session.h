#pragma once
// Every shot picked since the program started: its file, its geometry from the trace
// headers, its picks with their history. The gather window edits one shot at a time; the
// travel-time window shows them all; File > Save picks writes them all into one file.
// No Qt, no files: saving and reading go through picking/pick_files.h in the window code.
//
// Conventions:
// - Shots are kept in the order they were first picked or read; that order gives each its
//   colour in the travel-time chart.
// - A shot's geometry comes from the headers of its file once the gather has read them; a
//   shot read from a picks file and not yet shown keeps the geometry of that file.
// - A file of several shots (gather_picking.h) has one PickedShot a shot, each with its own
//   history, trace numbers counted within the shot. Saved, the shots of one file become one
//   file's picks again (trace numbers of the file, traces of shots not picked unpicked), so
//   a picks file names traces as the SEG-Y file numbers them; read back, they are split by
//   the file's shots where the session knows them.
// - Every change (an edit, an undo, the spacing, shots read) is told to every listener.
#include "picking/first_break_picker.h"
#include "picking/pick_files.h"
#include "picking/survey_geometry.h"
#include "viewer/state/gather_picking.h"
#include "viewer/state/pick_edits.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct PickedShot {
  std::string File;
  std::int64_t FirstTrace = 0; // of the file: trace k of the shot is FirstTrace + k
  std::int32_t Record = 0;     // the field record number, for a file of several shots
  std::vector<picking::TraceHeaderGeometryFields> Fields; // empty until the file is read
  std::vector<picking::TraceGeometry> Given;              // from a picks file
  PickEdits Edits;
};

class PickSession {
public:
  // The shot of a file starting at firstTrace, added (with no picks) when it is new; a known
  // one grows to the count.
  PickedShot& Shot(const std::string& file, std::size_t traceCount, std::int64_t firstTrace = 0);
  PickedShot* Find(const std::string& file, std::int64_t firstTrace = 0);

  // The headers of a file shown (its geometry and its shots). A file of several shots whose
  // picks were read whole before is split into its shots here, the picks kept as they were.
  void KnowFile(const std::string& file, const GatherHeaders& headers);
  // The headers of the file were known (its dead traces, its shots).
  bool KnowsHeaders(const std::string& file) const;
  const std::vector<std::unique_ptr<PickedShot>>& Shots() const { return shots_; }
  // How the charts name a shot: its file's name, and for a file of several shots its place
  // among them and its field record, "line.sgy shot 2 (record 1002)".
  std::string ShotName(const PickedShot& shot) const;

  // Metres between traces, for files whose headers hold neither coordinates nor offsets.
  double Spacing() const { return spacing_; }
  // Ignored unless finite and above 0.
  void SetSpacing(double metres);
  std::vector<picking::TraceGeometry> Geometry(const PickedShot& shot,
                                               picking::GeometrySource* used = nullptr) const;
  // The shots of files of several shots known by their headers that the session holds no
  // PickedShot for yet, with their geometry: where picks read without file names may go.
  struct KnownShot {
    std::string File;
    std::int64_t FirstTrace = 0;
    std::vector<picking::TraceGeometry> Geometry;
  };
  std::vector<KnownShot> ShotsNotPicked() const;

  // Some shot's picks differ from what was last saved (or opened).
  bool Modified() const;
  void MarkSaved();
  // The shots with at least one pick, as a picks file holds them.
  std::vector<picking::ShotPicks> ForSaving() const;
  // Shots read from a picks file: each replaces the picks of its file (one step of that
  // shot's history, so undoable), or becomes a new shot; they count as saved. Picks on traces
  // known dead (a file shown before, or whose headers were read for it) are left out, as no gesture
  // may place them: the count left out is returned, for the reader to tell.
  std::size_t Take(const std::vector<picking::ShotPicks>& read);

  // Call after editing a shot's picks directly.
  void Changed();
  using Listener = std::function<void()>;
  int Listen(Listener listener);
  void StopListening(int id);

private:
  struct KnownFile {
    std::string File;
    std::vector<picking::TraceHeaderGeometryFields> Fields;
    std::vector<ShotRange> Shots;
  };
  const KnownFile* Known(const std::string& file) const;
  picking::ShotPicks WholeFile(const KnownFile& known) const;

  std::vector<std::unique_ptr<PickedShot>> shots_;
  std::vector<KnownFile> files_; // only files of several shots
  // Trace t of the file is dead: every file shown, by its headers.
  std::vector<std::pair<std::string, std::vector<bool>>> dead_;
  double spacing_ = 1.0;
  std::vector<std::pair<int, Listener>> listeners_;
  int nextListener_ = 0;
};
