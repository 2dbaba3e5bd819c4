#pragma once
// The run of first-breaks: every file read and each of its shots (shot_ranges.h) picked as a
// gather of its own, the survey of every shot of every file picked together, then one picks
// file written whole, or nothing written when any file is refused. A file's picks are written
// under its own trace numbers, its shots one after the other, as the viewer saves them. All
// its messages are made here.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "files/console.h"
#include "files/write_outcome.h"
#include "picking/first_breaks_command_line.h"
#include "picking/pick_files.h"
#include "picking/reciprocity.h"
#include "picking/save_file.h"
#include "picking/shot_file.h"
#include "picking/survey_picking.h"

namespace picking {

// Why a shot file that was read is not picked.
enum class ShotRefusal {
  None,
  NoGeometry,         // positions neither in the headers nor from --spacing
  NonFinitePositions, // positions beyond the range of numbers (a huge --spacing)
  BadConditioning,    // --band does not fit the file's sample interval
};

// One shot of a file: its traces, where their positions came from (each shot is placed on
// its own, as a file of its own would be), and why it cannot be picked.
struct FileShot {
  ShotRange Range;
  GeometrySource Geometry = GeometrySource::Coordinates;
  ShotRefusal Refusal = ShotRefusal::None;
};

// A file's picks, or why it is refused (the first refusal of its shots, or its own).
struct ShotPickOutcome {
  ShotFileOutcome Read;
  ShotRefusal Refusal = ShotRefusal::None;
  double SampleInterval = 0.0; // s, for the words of a refusal
  std::vector<FileShot> Shots; // once read: in file order, covering every trace
  ShotPicks Picks;             // every trace of the file, in its order
  [[nodiscard]] bool Picked() const {
    return Read.Status == ShotFileStatus::Read && Refusal == ShotRefusal::None;
  }
};

// Each shot of the file picked on its own; threads (at least 1) pick its shots side by side.
[[nodiscard]] ShotPickOutcome PickShotFile(const std::string& path, const PickerSettings& settings,
                                           std::optional<double> spacing, std::size_t threads = 1);

// How the messages name shot k of a file of several: "FILE shot 2 (record 1002)", as the
// viewer names it, with the path as given.
[[nodiscard]] std::string ShotName(const std::string& path, const ShotPickOutcome& outcome,
                                   std::size_t k);

// "FILE: why", for the refusal of a file: of a file of several shots refused for different
// reasons, one line a refused shot, "FILE shot 2 (record 1002): why" (lines end in no line
// end but the last's).
[[nodiscard]] std::string RefusalText(const std::string& path, const ShotPickOutcome& outcome);

// "FILE: what was done", for a picked file whose headers needed a second look (one line a
// shot of a file whose shots needed different ones); empty when none did.
[[nodiscard]] std::string GeometryNotice(const std::string& path, const ShotPickOutcome& outcome);

// What the refractor lines of neighbouring shots moved: one "first-breaks: refractors: ..."
// line, or nothing when they moved nothing.
[[nodiscard]] std::string RefractorText(const RefractorMoves& moves);

// The summary of the reciprocal pairs among the shots' picks, and a line for each pair
// beyond the tolerance: "first-breaks: reciprocity: ..." lines. A pair's traces are named by
// their file's trace numbers: shot s's trace k is trace firstTraces[s] + k (k where none is
// given).
[[nodiscard]] std::string ReciprocityText(const std::vector<ShotPicks>& shots,
                                          const ReciprocitySettings& settings,
                                          std::span<const std::int64_t> firstTraces = {});

struct ConsoleStreams {
  int Out = 1;
  int Err = 2;
};

// The exit status: 0 written, 1 refused or failed.
[[nodiscard]] int RunFirstBreaks(const FirstBreaksCommandLine& line, ConsoleStreams streams = {});

using files::WriteConsole;

} // namespace picking
