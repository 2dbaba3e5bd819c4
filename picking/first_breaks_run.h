#pragma once
// The run of first-breaks: every shot file read and picked, then one picks file written
// whole, or nothing written when any file is refused. All its messages are made here.

#include <string>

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

// A shot file's picks, or why it is refused; Geometry says where the positions came from.
struct ShotPickOutcome {
  ShotFileOutcome Read;
  ShotRefusal Refusal = ShotRefusal::None;
  GeometrySource Geometry = GeometrySource::Coordinates;
  double SampleInterval = 0.0; // s, for the words of a refusal
  ShotPicks Picks;
  [[nodiscard]] bool Picked() const {
    return Read.Status == ShotFileStatus::Read && Refusal == ShotRefusal::None;
  }
};

[[nodiscard]] ShotPickOutcome PickShotFile(const std::string& path, const PickerSettings& settings,
                                           std::optional<double> spacing);

// "FILE: why", for the refusal of a file.
[[nodiscard]] std::string RefusalText(const std::string& path, const ShotPickOutcome& outcome);

// "FILE: what was done", for a picked file whose headers needed a second look; empty when
// none did.
[[nodiscard]] std::string GeometryNotice(const std::string& path, const ShotPickOutcome& outcome);

// What the refractor lines of neighbouring shots moved: one "first-breaks: refractors: ..."
// line, or nothing when they moved nothing.
[[nodiscard]] std::string RefractorText(const RefractorMoves& moves);

// The summary of the reciprocal pairs among the shots' picks, and a line for each pair
// beyond the tolerance: "first-breaks: reciprocity: ..." lines.
[[nodiscard]] std::string ReciprocityText(const std::vector<ShotPicks>& shots,
                                          const ReciprocitySettings& settings);

struct ConsoleStreams {
  int Out = 1;
  int Err = 2;
};

// The exit status: 0 written, 1 refused or failed.
[[nodiscard]] int RunFirstBreaks(const FirstBreaksCommandLine& line, ConsoleStreams streams = {});

using files::WriteConsole;

} // namespace picking
