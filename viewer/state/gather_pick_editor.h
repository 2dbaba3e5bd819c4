#pragma once
// What the gather window's pick gestures do to the picks of the shot it shows: a click picks
// one trace, a drag picks every trace it crosses, Remove, Auto over the shot, Undo and Redo;
// and which shot of the file is shown. No Qt: the window turns its mouse into these calls
// and the outcomes into messages.
//
// Conventions:
// - Trace numbers count from 0 within the shot shown (trace k of the shot is trace
//   Range().First + k of the file); times are seconds, absolute as the file holds them,
//   whatever the display shows.
// - A shot enters the session at its first pick, with the geometry fields of its headers.
// - Dead traces (id code 2 or negative) take no pick, by any gesture.
// - A pick made by hand has quality 1, snapped or not; where a snap finds nothing the pick
//   is where the mouse is.
// - Auto picks a shot as first-breaks picks a file with the same settings: the shot's
//   offsets from its headers (none where only a spacing would place the traces).
// - Every call that changes picks is one step of the shot's history and is told to the
//   session's listeners; a call that changes nothing tells nobody.
// - The snap half window is the window's choice (a few pixels of its view), in seconds.
// - The trace headers (geometry, dead traces, shots) are read when a file is shown, unless it
//   holds more than kEagerHeaderTraces traces: reading every header touches every page of a
//   file of many GiB, so a large file is shown whole at once and its headers are read at the
//   first thing that needs them (a pick, Auto, another shot, ReadHeaders). If they show
//   several shots, that first pick is not made (ShotsFound): the window shows the shot.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "picking/first_break_picker.h"
#include "segy/load_status.h"
#include "segy/trace_file.h"
#include "viewer/state/gather_picking.h"
#include "viewer/state/pick_edits.h"
#include "viewer/state/pick_session.h"
#include "viewer/state/snap_point.h"

// A straight line over the gather in traces (fractional) and seconds, from start to end.
struct PickLine {
  double Trace0 = 0, Time0 = 0, Trace1 = 0, Time1 = 0;
};

enum class PickEditOutcome {
  Changed,
  Unchanged,      // nothing to do: no file, a trace outside it, nothing to undo
  DeadTrace,      // every trace asked for is dead
  ShotsFound,     // the headers just read hold several shots; nothing picked, the first shown
  ReadFailed,     // the file could not be read (Read says why)
  GatherTooLarge, // Auto would need more memory than a gather may take
};

struct [[nodiscard]] PickEditResult {
  PickEditOutcome Outcome = PickEditOutcome::Unchanged;
  LoadStatus Read = LoadStatus::Loaded;
};

class GatherPickEditor {
public:
  explicit GatherPickEditor(PickSession& session) : session_(session) {}

  // The file shown, open, under the name the session knows it by (nullptr for none); its
  // headers are read here, and the first shot is shown. Loaded, or why the headers could
  // not be read (the file then shows no shots and takes no picks).
  [[nodiscard]] LoadStatus Show(const TraceFile* file, std::string path);
  // The headers of the file shown, read if they were not (Loaded when there is no file).
  [[nodiscard]] LoadStatus ReadHeaders();
  bool HeadersRead() const { return headersRead_; }
  std::size_t ShotCount() const { return headers_.Shots.size(); }
  std::size_t ShotIndex() const { return shot_; }
  // Ignored past the last shot.
  void ShowShot(std::size_t index);
  // The shot holding a trace of the file (the shot shown for a trace outside the file).
  std::size_t ShotOf(std::int64_t fileTrace) const;
  // The traces of the file the shot shown spans (none without a file).
  ShotRange Range() const;
  const GatherHeaders& Headers() const { return headers_; }
  bool Dead(std::int64_t trace) const;

  // The shown shot in the session, nullptr before its first pick.
  PickedShot* Shot();

  SnapPoint Snap() const { return snap_; }
  void SetSnap(SnapPoint point) { snap_ = point; }
  // The display's conditioning of one trace in place (false: left as read), so that a peak,
  // trough or zero crossing is the one the user sees; the onset is the picker's, on the
  // traces as read. Empty: none.
  using TraceConditioner = std::function<bool(std::span<float> samples, double sampleInterval)>;
  void SetConditioner(TraceConditioner conditioner) { conditioner_ = std::move(conditioner); }

  PickEditResult PickAt(std::int64_t trace, double seconds, bool exact, double snapHalfWindow);
  // reduction (empty, or one a trace of the shot): seconds the line's times lie above the
  // absolute times, as the reduced display shows them.
  PickEditResult PickAlong(const PickLine& line, bool exact, double snapHalfWindow,
                           std::span<const double> reduction = {});
  PickEditResult Remove(std::int64_t trace);
  PickEditResult Auto(const picking::PickerSettings& settings);
  // Auto over every shot of the file, then the shots together as first-breaks picks a survey
  // of several files (far picks held to the refractor lines of neighbouring shots, reciprocal
  // pairs reconciled, where the headers place every trace), the session's shots of other
  // files taking part as they stand and left unchanged; one step of each shot's history.
  // Refused whole (nothing picked) when any shot is too large or a read fails.
  PickEditResult AutoEveryShot(const picking::PickerSettings& settings);
  PickEditResult Undo();
  PickEditResult Redo();

  // Traces on either side read with the ones a click or drag picks, for the picker's view.
  static constexpr std::int64_t kSnapNeighbours = 8;
  // Files of up to this many traces have their headers read when shown.
  static constexpr std::int64_t kEagerHeaderTraces = 20'000;

private:
  PickedShot* MakeShot();
  // The headers read before an edit: ShotsFound or ReadFailed stop it, Changed lets it go on.
  PickEditResult Ready();
  PickEditResult ReadForPicker(const ShotRange& range, picking::GatherData& gather,
                               std::vector<picking::TraceGeometry>& geometry, bool& placed) const;
  bool TooLarge(const ShotRange& range) const;
  PickEditResult Snapped(std::span<const std::pair<std::int64_t, double>> at, bool exact,
                         double half);
  PickEditResult Edited(bool changed);

  PickSession& session_;
  const TraceFile* file_ = nullptr;
  std::string path_;
  GatherHeaders headers_;
  std::size_t shot_ = 0;
  bool headersRead_ = false;
  SnapPoint snap_ = SnapPoint::Onset;
  TraceConditioner conditioner_;
};
