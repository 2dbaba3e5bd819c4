// segy-to-pc: a standard SEG-Y file to the PC format Wavoscan reads.

#include <sys/ioctl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "segyconv/command_line.h"
#include "segyconv/convert_file.h"
#include "segyconv/file_info.h"
#include "segyconv/progress_bar.h"

using namespace segyconv;

int main(int argc, char** argv) {
  const CommandLine line =
      ParseCommandLine(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
  switch (line.Do) {
  case CommandLine::Action::Help:
    std::fputs(UsageText, stdout);
    return 0;
  case CommandLine::Action::Version:
    std::puts("segy-to-pc " SEGYCONV_VERSION);
    return 0;
  case CommandLine::Action::UsageError:
    std::fprintf(stderr, "segy-to-pc: %s\n%s", line.Error.c_str(), UsageText);
    return 2;
  case CommandLine::Action::Info: {
    const FileInfo info = InspectFile(line.Input, line.Given);
    const std::string report = line.Json ? InfoJson(line.Input, info) : InfoText(line.Input, info);
    if (std::fputs(report.c_str(), stdout) < 0 || std::fflush(stdout) != 0) {
      std::fprintf(stderr, "segy-to-pc: cannot write standard output\n");
      return 1;
    }
    return info.Status == InfoStatus::WouldConvert ? 0 : 1;
  }
  case CommandLine::Action::Convert:
    break;
  }

  // A file size limit makes a write fail with an error we report, not a silent kill.
  std::signal(SIGXFSZ, SIG_IGN);

  ConvertOptions options;
  options.Replace = line.Force;
  options.Given = line.Given;
  std::optional<ProgressBar> bar;
  if (!line.Quiet && ::isatty(STDERR_FILENO) == 1) {
    winsize size{};
    const bool known = ::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col >= 20;
    bar.emplace(stderr, known ? static_cast<int>(size.ws_col) : 80);
    options.OnProgress = [&bar](const ConvertProgress& p) { bar->Update(p); };
  }
  const ConvertOutcome outcome = ConvertFile(line.Input, line.Output, options);
  if (bar) {
    bar->Finish();
  }
  if (outcome.Status != ConvertStatus::Converted) {
    std::fprintf(stderr, "segy-to-pc: %s\n", outcome.Message.c_str());
    return 1;
  }
  const ConvertSummary& s = outcome.Summary;
  for (const std::string& warning : ConversionWarnings(line.Input, s)) {
    std::fprintf(stderr, "segy-to-pc: warning: %s\n", warning.c_str());
  }
  if (!line.Quiet) {
    std::printf("segy-to-pc: %s\n", SummaryLine(line.Input, s).c_str());
  }
  return 0;
}
