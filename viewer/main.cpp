// Wavoscan: a viewer for little-endian SEG-Y traces and their power spectra.

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "files/console.h"
#include "viewer/command_line.h"
#include "viewer/startup.h"
#include "viewer/version.h"

namespace {

// Help and version on standard output, as the console programs write them: a failure there
// is told on standard error and is status 1.
int Say(const std::string& text) {
  if (files::WriteConsole(STDOUT_FILENO, text))
    return 0;
  const int error = errno;
  (void)files::WriteConsole(STDERR_FILENO,
                            std::string("Wavoscan: cannot write to standard output: ") +
                                std::strerror(error) + "\n");
  return 1;
}

} // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  const CommandLine line = ParseCommandLine(args);
  switch (line.What) {
  case CommandLine::Action::Help:
  case CommandLine::Action::Version: {
    // A closed pipe is a failed write to report, not a silent death.
    std::signal(SIGPIPE, SIG_IGN);
    return Say(line.What == CommandLine::Action::Help
                   ? UsageText()
                   : "Wavoscan " + std::string(WavoscanVersion) + "\n");
  }
  case CommandLine::Action::Error:
    (void)files::WriteConsole(STDERR_FILENO, "Wavoscan: " + line.Error +
                                                 "\nTry 'Wavoscan --help' for more information.\n");
    return UsageExitStatus;
  case CommandLine::Action::Run:
    break;
  }
  if (!DisplayNamed()) {
    (void)files::WriteConsole(STDERR_FILENO, NoDisplayReport);
    return NoDisplayExitStatus;
  }
  if (!line.File.empty())
    (void)files::WriteConsole(STDERR_FILENO, UnreadableFileReport(line.File));
  return RunWavoscan(line.File);
}
