#pragma once
// The command line: `Wavoscan [FILE]`, `--help`, `--version`. Parsed before any window
// exists, so that --help, --version and a wrong option need no display.

#include <span>
#include <string>
#include <string_view>

struct CommandLine {
  enum class Action { Run, Help, Version, Error };
  Action What = Action::Run;
  std::string File;  // Run: the file to open, or empty
  std::string Error; // Error: what was wrong, one line
};

// args are the arguments after the program's name. "--" ends the options, so a file whose
// name begins with "-" can be given after it; "-" alone is a file name.
[[nodiscard]] CommandLine ParseCommandLine(std::span<const std::string_view> args);

// What --help prints.
[[nodiscard]] std::string UsageText();

// Exit status for a command line that could not be used.
inline constexpr int UsageExitStatus = 2;
