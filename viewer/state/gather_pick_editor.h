#pragma once
// What the gather window's pick gestures do to the picks of the file it shows: a click picks
// one trace, a drag picks every trace it crosses, Remove, Auto over the whole gather, Undo
// and Redo. No Qt: the window turns its mouse into these calls and the outcomes into
// messages.
//
// Conventions:
// - Trace numbers from 0 as in the gather, times in seconds (absolute, as the file holds
//   them, whatever the display shows).
// - A shot enters the session at its first pick, with the geometry fields of its headers.
// - Every call that changes picks is one step of the shot's history and is told to the
//   session's listeners; a call that changes nothing tells nobody.
// - The snap half window is the window's choice (a few pixels of its view), in seconds.
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "picking/first_break_picker.h"
#include "segy/load_status.h"
#include "segy/trace_file.h"
#include "viewer/state/pick_edits.h"
#include "viewer/state/pick_session.h"

// A straight line over the gather in traces (fractional) and seconds, from start to end.
struct PickLine {
  double Trace0 = 0, Time0 = 0, Trace1 = 0, Time1 = 0;
};

enum class PickEditOutcome {
  Changed,
  Unchanged,      // nothing to do: no file, a trace outside it, nothing to undo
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

  // The file shown, open, under the name the session knows it by; nullptr for none.
  void Show(const TraceFile* file, std::string path);
  // The shown file's shot in the session, nullptr before its first pick.
  PickedShot* Shot();

  PickEditResult PickAt(std::int64_t trace, double seconds, bool exact, double snapHalfWindow);
  PickEditResult PickAlong(const PickLine& line, bool exact, double snapHalfWindow);
  PickEditResult Remove(std::int64_t trace);
  PickEditResult Auto(const picking::PickerSettings& settings);
  PickEditResult Undo();
  PickEditResult Redo();

  // Traces on either side read with the ones a click or drag picks, for the picker's view.
  static constexpr std::int64_t kSnapNeighbours = 8;

private:
  PickedShot* MakeShot(PickEditResult& result);
  PickEditResult Snapped(std::span<const std::pair<std::int64_t, double>> at, bool exact,
                         double half);
  PickEditResult Edited(bool changed);

  PickSession& session_;
  const TraceFile* file_ = nullptr;
  std::string path_;
};
