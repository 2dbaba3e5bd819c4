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
  PickerSettings Settings; // --window, --band, --agc, --velocities; else the picker's defaults
  std::optional<double> Spacing; // metres, > 0
  bool Quiet = false;
  std::string Error; // for UsageError
};

inline constexpr const char* FirstBreaksUsage =
    "Usage: first-breaks [options] FILE... -o PICKS.csv|PICKS.sgt\n"
    "Picks the first arrivals on every trace of each shot of each file (PC-format SEG-Y or\n"
    "SEG-2) and writes them all to one file: CSV (columns file, trace, source_x, receiver_x,\n"
    "offset, time, quality) or the unified data format of refraction tomography (.sgt:\n"
    "sensors, then \"s g t\" rows). Times are seconds, positions metres. Dead traces and\n"
    "traces without a clear arrival stay unpicked. A SEG-Y file may hold a line of shots:\n"
    "each run of traces with one field record number (bytes 9-12) is a shot, picked as a\n"
    "gather of its own; a SEG-2 file is one shot.\n"
    "\n"
    "Traces count from 0 within their file, across its shots. Positions come from each\n"
    "shot's trace headers: source and group X with the coordinate scalar; where the group X\n"
    "put every receiver at one place, the source X plus the offsets (with a warning); where\n"
    "the coordinates are all zero, the offsets; where those tell the receivers apart\n"
    "neither, the trace number within the shot times --spacing (a file with none of these\n"
    "is refused without it, and so are positions that are not finite).\n"
    "\n"
    "Options:\n"
    "  -o, --output FILE      the picks file, .csv or .sgt; replaced if it exists\n"
    "  --window START:END     search for arrivals only between these times (seconds)\n"
    "  --spacing M            receiver spacing (metres) for files without positions\n"
    "  --band LOW:HIGH        band-pass (Hz, zero-phase) before picking; LOW 0: no low cut\n"
    "  --agc SECONDS          automatic gain over a window of that length before picking\n"
    "  --velocities MIN:MAX   apparent velocities a first arrival may have (m/s; default\n"
    "                         100:8000)\n"
    "  -q, --quiet            no summary on standard output (errors still show)\n"
    "  -h, --help             show this help and exit\n"
    "  -V, --version          show the version and exit\n"
    "  --                     end of options\n"
    "\n"
    "A file named twice (by any of its names) is picked once, with a warning; an output that\n"
    "is one of the shot files is refused. With more than one shot, the survey is picked\n"
    "together: far picks that leave the refractor line the neighbouring shots on the same\n"
    "side agree on are sought again near it; then of a reciprocal pair (source and receiver\n"
    "swapped) whose times differ by more than 2 ms, the weaker pick is sought again near the\n"
    "other. The summary says what moved, gives the pairs' misfit and names each pair that\n"
    "still differs by more than 2 ms.\n"
    "\n"
    "Exit status: 0 the picks file was written; 1 a file was refused or the picks file could\n"
    "not be written (each is named with the reason, and nothing is written), or standard\n"
    "output failed after the picks file was written (the message says so); 2 bad usage.\n";

[[nodiscard]] FirstBreaksCommandLine
ParseFirstBreaksCommandLine(const std::vector<std::string>& arguments);

} // namespace picking
