#pragma once
// The run of first-breaks: every shot file read and picked, then one picks file written
// whole, or nothing written when any file is refused. All its messages are made here.

#include <string>

#include "files/console.h"
#include "files/write_outcome.h"
#include "picking/first_breaks_command_line.h"
#include "picking/pick_files.h"
#include "picking/save_file.h"
#include "picking/shot_file.h"

namespace picking {

// A shot file's picks, or why it is refused. NoGeometry: positions neither in the headers
// nor from --spacing.
struct ShotPickOutcome {
  ShotFileOutcome Read;
  bool NoGeometry = false;
  ShotPicks Picks;
  [[nodiscard]] bool Picked() const { return Read.Status == ShotFileStatus::Read && !NoGeometry; }
};

[[nodiscard]] ShotPickOutcome PickShotFile(const std::string& path, const PickerSettings& settings,
                                           std::optional<double> spacing);

// "FILE: why", for the refusal of a file.
[[nodiscard]] std::string RefusalText(const std::string& path, const ShotPickOutcome& outcome);


struct ConsoleStreams {
  int Out = 1;
  int Err = 2;
};

// The exit status: 0 written, 1 refused or failed.
[[nodiscard]] int RunFirstBreaks(const FirstBreaksCommandLine& line, ConsoleStreams streams = {});

using files::WriteConsole;

}  // namespace picking
