#pragma once
// segy-to-pc [options] INPUT OUTPUT

#include <string>
#include <vector>

namespace segyconv {

struct CommandLine {
  enum class Action { Convert, Help, Version, UsageError } Do = Action::UsageError;
  bool Force = false;
  bool Quiet = false;
  std::string Input;
  std::string Output;
  std::string Error; // for UsageError
};

inline constexpr const char* UsageText =
    "Usage: segy-to-pc [options] INPUT OUTPUT\n"
    "Converts a standard SEG-Y file (big- or little-endian, IBM or IEEE floats or integers)\n"
    "to the little-endian PC format that Wavoscan reads. INPUT is never changed.\n"
    "\n"
    "Options:\n"
    "  -f, --force    replace OUTPUT if it exists\n"
    "  -q, --quiet    no progress bar and no summary (warnings and errors still show)\n"
    "  -h, --help     show this help and exit\n"
    "  -V, --version  show the version and exit\n"
    "  --             end of options\n"
    "\n"
    "Exit status: 0 converted, 1 refused or failed (OUTPUT is left as it was), 2 bad usage.\n";

[[nodiscard]] CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

} // namespace segyconv
