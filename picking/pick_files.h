#pragma once
// The pick files, as text in and out (the programs write the text with the kit's
// write-whole-file module). Times in seconds, positions in metres; numbers are written in
// the shortest form that reads back to the same value. Readers take LF or CR LF line ends
// and leave out untouched on failure.
//
// CSV: a header line "file,trace,source_x,receiver_x,offset,time,quality", then one row a
// trace; trace counts from 0 within its file; time and quality are empty when the trace is
// unpicked. A file name holding a comma, a quote or a line end is quoted ("" for a quote).
//
// Unified data format (.sgt): the number of sensors, then "x y" (or "x y z") per sensor, the
// number of data, then "s g t" rows (1-based sensor indices, time in seconds). '#' starts a
// comment; the writer names the columns in comments. Sensors are shared by every shot: a
// source and a receiver at the same x are one sensor. Only picked traces are data.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "picking/first_break_picker.h"
#include "picking/survey_geometry.h"

namespace picking {

struct ShotPicks {
  std::string File;                    // the SEG-Y file's path as given
  std::vector<TraceGeometry> Geometry; // one per trace
  std::vector<Pick> Picks;             // one per trace
  std::vector<double> ReceiverZ;       // one per trace; empty when elevations are unknown
  std::vector<double> SourceZ = {}; // one per trace; empty when the source's is unknown (last, with
                                    // its default, so shorter brace lists still fit)
  bool operator==(const ShotPicks&) const = default;
};

inline constexpr std::string_view PicksCsvHeader =
    "file,trace,source_x,receiver_x,offset,time,quality";

[[nodiscard]] std::string WritePicksCsv(std::span<const ShotPicks> shots);

// z is written when every sensor's elevation is known: every shot has its receivers'
// elevations, and each source has its own or stands on a receiver's position.
[[nodiscard]] std::string WritePicksSgt(std::span<const ShotPicks> shots);

enum class PickFileStatus {
  Read,
  BadSyntax, // a line that is not of the format (wrong column count, bad quoting, no header)
  BadNumber, // a field that should be a number and is not, or is not finite
  BadIndex,  // a trace repeated or missing in a file, a sensor index out of range
  BadCount,  // fewer or more lines than a count says, or a count that is not one
};

struct PickFileOutcome {
  PickFileStatus Status = PickFileStatus::Read;
  std::size_t Line = 0; // 1-based line of the fault, 0 when read
  bool operator==(const PickFileOutcome&) const = default;
};

// Shots in the order their files first appear; rows of one file may come in any order but
// must hold each trace from 0 to the highest exactly once.
[[nodiscard]] PickFileOutcome ReadPicksCsv(std::string_view text, std::vector<ShotPicks>& out);

// One shot for each source sensor, in the order the rows first name them, its traces in the
// order of the rows (so what WritePicksSgt wrote reads back in its order); no
// file names (File is empty) and quality 1, since the format carries neither.
[[nodiscard]] PickFileOutcome ReadPicksSgt(std::string_view text, std::vector<ShotPicks>& out);

} // namespace picking
