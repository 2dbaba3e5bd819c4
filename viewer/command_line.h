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

// A FILE that cannot be read (missing, a folder, no permission): the line the shell gets on
// standard error, "Wavoscan: FILE: No such file or directory\n"; empty when it can be read.
// The file is opened all the same, as the open dialog's choice of it would be.
[[nodiscard]] std::string UnreadableFileReport(const std::string& file);

// Exit status for a command line that could not be used.
inline constexpr int UsageExitStatus = 2;

// Without any display Qt aborts, dumping core and advising a reinstall; a run that names no
// display at all (DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM unset or empty) ends first
// with this line on standard error.
inline constexpr const char* NoDisplayReport =
    "Wavoscan: no display to show the windows on (DISPLAY is not set)\n";
inline constexpr int NoDisplayExitStatus = 1;
[[nodiscard]] bool DisplayNamed();
