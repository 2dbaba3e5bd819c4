#pragma once
// The one place first-breaks stores its output: completely or not at all, replacing an
// existing regular file.

#include <string>
#include <string_view>

#include "files/write_outcome.h"

namespace picking {

[[nodiscard]] files::WriteOutcome SavePicksFile(const std::string& path, std::string_view text);

}  // namespace picking
