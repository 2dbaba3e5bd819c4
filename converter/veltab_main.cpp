// veltab and veltab-legacy: the same program under two build profiles.
#include "converter/console_output.h"
#include "converter/converter_run.h"

#include <iostream>
#include <unistd.h>

namespace {
#ifdef VELTAB_LEGACY_PROFILE
constexpr const converter::ConverterProfile& Profile = converter::LegacyProfile;
#else
constexpr const converter::ConverterProfile& Profile = converter::CurrentProfile;
#endif
} // namespace

// The command line is not read: both files have fixed names in the working folder.
int main() {
  const converter::StandardStreams streams = converter::GuardStandardStreams();
  converter::ConsoleOutput console(STDOUT_FILENO, "standard output", streams.OutputClosed);
  converter::ConsoleOutput errors(STDERR_FILENO, "standard error", streams.ErrorClosed);
  return converter::RunConverter<Profile>(std::cin, console, errors, ".");
}
