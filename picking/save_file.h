#pragma once
// The one place a picks file is stored, by first-breaks and refraction-model: completely or
// not at all, replacing an existing regular file; and the words of a failure to store it.

#include <string>
#include <string_view>

#include "files/write_outcome.h"

namespace picking {

[[nodiscard]] files::WriteOutcome SavePicksFile(const std::string& path, std::string_view text);

// "PICKS: why" for a file of the console programs that could not be stored.
[[nodiscard]] std::string SaveFailureText(const std::string& path,
                                          const files::WriteOutcome& outcome);

} // namespace picking
