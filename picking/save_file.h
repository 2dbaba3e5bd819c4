#pragma once
// The one place first-breaks stores its output: completely or not at all, replacing an
// existing file.

#include <string>
#include <string_view>

namespace picking {

struct SaveOutcome {
  bool Saved = false;
  int Error = 0;  // errno of the failing call
};

[[nodiscard]] SaveOutcome SavePicksFile(const std::string& path, std::string_view text);

}  // namespace picking
