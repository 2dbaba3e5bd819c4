// veltab and veltab-legacy: the same program under two build profiles.
#include "converter/console_output.h"
#include "converter/converter_run.h"

#include <iostream>
#include <string>
#include <string_view>
#include <unistd.h>

namespace {
#ifdef VELTAB_LEGACY_PROFILE
constexpr const converter::ConverterProfile& Profile = converter::LegacyProfile;
constexpr std::string_view Summary =
    "Converts the layered velocity model \"v.in\" of the current folder to the binary file\n"
    "\"v.bin\" there, as the earlier build did: at most 20 layers, right end at x = 140.0,\n"
    "no shift asked for, and an existing \"v.bin\" is never replaced.\n";
#else
constexpr const converter::ConverterProfile& Profile = converter::CurrentProfile;
constexpr std::string_view Summary =
    "Converts the layered velocity model \"v.in\" of the current folder to the binary file\n"
    "\"v.bin\" there, after asking for a number to add to the distance axis.\n";
#endif

std::string UsageText() {
  const std::string name(Profile.ProgramName);
  return "Usage: " + name + "\n       " + name + " --help | --version\n\n" + std::string(Summary) +
         "\n"
         "  --help     show this text and exit\n"
         "  --version  show the version and exit\n";
}
} // namespace

// The command line is not read, since both files have fixed names in the working folder;
// only a lone --help or --version is answered, so that asking never converts anything.
int main(int argc, char** argv) {
  const converter::StandardStreams streams = converter::GuardStandardStreams();
  converter::ConsoleOutput console(STDOUT_FILENO, "standard output", streams.OutputClosed);
  converter::ConsoleOutput errors(STDERR_FILENO, "standard error", streams.ErrorClosed);
  if (argc == 2 &&
      (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "--version")) {
    std::string text = std::string_view(argv[1]) == "--help"
                           ? UsageText()
                           : std::string(Profile.ProgramName) + " " VELTAB_VERSION;
    if (text.ends_with('\n'))
      text.pop_back();
    try {
      console.Line(text);
      return 0;
    } catch (const converter::OutputError& e) {
      errors.TryLine(std::string(Profile.ProgramName) + ": " + e.what());
      return 1;
    }
  }
  return converter::RunConverter<Profile>(std::cin, console, errors, ".");
}
