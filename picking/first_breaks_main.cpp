// first-breaks: first arrivals picked on shot files, written to one CSV or .sgt file.

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>
#include <vector>

#include "picking/first_breaks_command_line.h"
#include "picking/first_breaks_run.h"

using namespace picking;

int main(int argc, char** argv) {
  const FirstBreaksCommandLine line =
      ParseFirstBreaksCommandLine(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
  // A closed pipe on standard output is a failed write we report, not a silent death.
  std::signal(SIGPIPE, SIG_IGN);
  // And so is a file size limit.
  std::signal(SIGXFSZ, SIG_IGN);
  const auto out = [](std::string_view text) {
    if (WriteConsole(STDOUT_FILENO, text))
      return 0;
    const int error = errno;
    (void)WriteConsole(STDERR_FILENO,
                       std::string("first-breaks: standard output cannot be written: ") +
                           std::strerror(error) + "\n");
    return 1;
  };
  switch (line.Do) {
  case FirstBreaksCommandLine::Action::Help:
    return out(FirstBreaksUsage);
  case FirstBreaksCommandLine::Action::Version:
    return out("first-breaks " + std::string(FirstBreaksVersion) + "\n");
  case FirstBreaksCommandLine::Action::UsageError:
    (void)WriteConsole(STDERR_FILENO, "first-breaks: " + line.Error + "\n" + FirstBreaksUsage);
    return 2;
  case FirstBreaksCommandLine::Action::Pick:
    break;
  }
  return RunFirstBreaks(line);
}
