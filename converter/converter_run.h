// One run of the converter: read "v.in", count, ask for the shift, write "v.bin".
//
// Both files are taken from the given folder (the programs pass the working folder). Console
// lines go to `console`, error reports to `errors`. The status is 0 after a complete run and
// after the unexpected-end message, 1 after an error report, a console line that could not
// be written included. An error never leaves a partly written "v.bin" or a temporary file,
// and an earlier "v.bin" stays as it was unless the new one was stored completely (the
// report then says so). A stop by SIGINT, SIGTERM or SIGHUP ends the run at once with a
// report (interruptions.h). Defined for the two profiles only.
#pragma once

#include "converter/console_output.h"
#include "converter/converter_profile.h"

#include <filesystem>
#include <istream>

namespace converter {

template <const ConverterProfile& Profile>
[[nodiscard]] int RunConverter(std::istream& keyboard, ConsoleOutput& console,
                               ConsoleOutput& errors, const std::filesystem::path& folder);

} // namespace converter
