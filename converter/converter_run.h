// One run of the converter: read "v.in", count, ask for the shift, write "v.bin".
//
// Both files are taken from the given folder (the programs pass the working folder). Console
// lines go to `console`, error reports to `errors`. The status is 0 after a complete run and
// after the unexpected-end message, 1 after an error report; an error never leaves a partly
// written "v.bin", and an earlier one stays as it was. Defined for the two profiles only.
#pragma once

#include "converter/converter_profile.h"

#include <filesystem>
#include <istream>
#include <ostream>

namespace converter {

template <const ConverterProfile& Profile>
[[nodiscard]] int RunConverter(std::istream& keyboard, std::ostream& console, std::ostream& errors,
                               const std::filesystem::path& folder);

} // namespace converter
