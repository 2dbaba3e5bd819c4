#pragma once
// first-breaks [options] FILE... -o PICKS.csv|PICKS.sgt

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "picking/first_break_picker.h"

namespace picking {

inline constexpr std::string_view FirstBreaksVersion = "1.0.0.0";

enum class PicksFormat { Csv, Sgt };

struct FirstBreaksCommandLine {
  enum class Action { Pick, Help, Version, UsageError } Do = Action::UsageError;
  std::vector<std::string> Files;
  std::string Output;
  PicksFormat Format = PicksFormat::Csv;
  PickerSettings Settings;        // the window from --window, the rest the picker's defaults
  std::optional<double> Spacing;  // metres, > 0
  bool Quiet = false;
  std::string Error;              // for UsageError
};

inline constexpr const char* FirstBreaksUsage =
    "Usage: first-breaks [options] FILE... -o PICKS.csv|PICKS.sgt\n"
    "Picks the first arrivals on every trace of each shot file (PC-format SEG-Y, one shot a\n"
    "file) and writes them all to one file: CSV (columns file, trace, source_x, receiver_x,\n"
    "offset, time, quality) or the unified data format of refraction tomography (.sgt:\n"
    "sensors, then \"s g t\" rows). Times are seconds, positions metres. Dead traces and\n"
    "traces without a clear arrival stay unpicked.\n"
    "\n"
    "Traces count from 0. Positions come from the trace headers: source and group X with\n"
    "the coordinate scalar; where those are all zero, the offsets; where they are zero too,\n"
    "the trace number times --spacing (a file with none of these is refused without it).\n"
    "\n"
    "Options:\n"
    "  -o, --output FILE      the picks file, .csv or .sgt; replaced if it exists\n"
    "  --window START:END     search for arrivals only between these times (seconds)\n"
    "  --spacing M            receiver spacing (metres) for files without positions\n"
    "  -q, --quiet            no summary on standard output (errors still show)\n"
    "  -h, --help             show this help and exit\n"
    "  -V, --version          show the version and exit\n"
    "  --                     end of options\n"
    "\n"
    "Exit status: 0 the picks file was written; 1 a file was refused or the picks file could\n"
    "not be written (each is named with the reason, and nothing is written), or standard\n"
    "output failed; 2 bad usage.\n";

[[nodiscard]] FirstBreaksCommandLine ParseFirstBreaksCommandLine(
    const std::vector<std::string>& arguments);

}  // namespace picking
