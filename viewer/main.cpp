// Wavoscan: a viewer for little-endian SEG-Y traces and their power spectra.

#include <cstdio>
#include <string_view>
#include <vector>

#include "viewer/command_line.h"
#include "viewer/startup.h"
#include "viewer/version.h"

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  const CommandLine line = ParseCommandLine(args);
  switch (line.What) {
  case CommandLine::Action::Help:
    std::fputs(UsageText().c_str(), stdout);
    return 0;
  case CommandLine::Action::Version:
    std::printf("Wavoscan %s\n", WavoscanVersion);
    return 0;
  case CommandLine::Action::Error:
    std::fprintf(stderr, "Wavoscan: %s\nTry 'Wavoscan --help' for more information.\n",
                 line.Error.c_str());
    return UsageExitStatus;
  case CommandLine::Action::Run:
    break;
  }
  if (!DisplayNamed()) {
    std::fputs(NoDisplayReport, stderr);
    return NoDisplayExitStatus;
  }
  if (!line.File.empty())
    std::fputs(UnreadableFileReport(line.File).c_str(), stderr);
  return RunWavoscan(line.File);
}
