// segy-to-pc: a standard SEG-Y file to the PC format Wavoscan reads.

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "files/console.h"
#include "segyconv/command_line.h"
#include "segyconv/convert_file.h"
#include "segyconv/file_info.h"
#include "segyconv/header_export.h"
#include "segyconv/progress_bar.h"
#include "segyconv/seg2_conversion.h"
#include "segyconv/seg2_run.h"

using namespace segyconv;

namespace {

// A closed standard stream gets a read-only /dev/null: no file the run opens can take its
// number (and receive its text), and writing to it still fails.
void OccupyClosedStandardStreams() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
      const int null = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
      if (null >= 0 && null != fd) {
        ::dup2(null, fd);
        ::close(null);
      }
    }
  }
}

// What goes to standard error: the program's name, then the text.
void Complain(const std::string& text) {
  (void)files::WriteConsole(STDERR_FILENO, "segy-to-pc: " + text + "\n");
}

// Standard output written; else reported, with what became of OUTPUT when there is one, and
// the run fails.
int Say(const std::string& text, const std::string* output = nullptr) {
  if (files::WriteConsole(STDOUT_FILENO, text)) {
    return 0;
  }
  const int error = errno;
  Complain("cannot write to standard output: " + std::string(std::strerror(error)) +
           (output != nullptr ? "; " + *output + " was written completely" : ""));
  return 1;
}

} // namespace

int main(int argc, char** argv) {
  OccupyClosedStandardStreams();
  // A closed pipe fails the write and is reported, rather than killing the run.
  std::signal(SIGPIPE, SIG_IGN);
  const CommandLine line =
      ParseCommandLine(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
  switch (line.Do) {
  case CommandLine::Action::Help:
    return Say(UsageText);
  case CommandLine::Action::Version:
    return Say("segy-to-pc " SEGYCONV_VERSION "\n");
  case CommandLine::Action::UsageError:
    (void)files::WriteConsole(STDERR_FILENO, "segy-to-pc: " + line.Error + "\n" + UsageText);
    return 2;
  case CommandLine::Action::Info: {
    if (IsSeg2File(line.Input)) {
      std::string report;
      const int status = Seg2Info(line.Input, line.Json, line.Descale, report);
      return Say(report) != 0 ? 1 : status;
    }
    const FileInfo info = InspectFile(line.Input, line.Given);
    if (Say(line.Json ? InfoJson(line.Input, info) : InfoText(line.Input, info)) != 0) {
      return 1;
    }
    return info.Status == InfoStatus::WouldConvert ? 0 : 1;
  }
  case CommandLine::Action::Headers: {
    const bool seg2 = IsSeg2File(line.Input);
    if (const std::string why = OptionsRefusal(line, seg2); !why.empty()) {
      Complain(line.Input + ": " + why);
      return 1;
    }
    const HeadersOutcome written =
        seg2 ? WriteSeg2TraceHeaders(line.Input, line.Output, line.Descale, line.Force)
             : WriteTraceHeaders(line.Input, line.Output, line.Given, line.Force);
    if (written.Status != HeadersStatus::Written) {
      Complain(written.Message);
      return 1;
    }
    return 0;
  }
  case CommandLine::Action::Convert:
    break;
  }

  // A file size limit makes a write fail with an error we report, not a silent kill.
  std::signal(SIGXFSZ, SIG_IGN);
  if (!line.OutputFolder.empty() || IsSeg2File(line.Input)) {
    RunConsole console(STDOUT_FILENO, STDERR_FILENO);
    const bool folder = !line.OutputFolder.empty();
    const int status = folder ? RunFolderConversion(line, console)
                              : RunSeg2Conversion(line, line.Input, line.Output, console);
    if (!console.OutputFailed()) {
      return status;
    }
    const std::size_t n = console.Written();
    std::string written;
    if (folder && n > 0) {
      written = "; " + std::to_string(n) + (n == 1 ? " file was" : " files were") +
                " written completely into " + line.OutputFolder;
    } else if (!folder && status == 0) {
      written = "; " + line.Output + " was written completely";
    }
    Complain("cannot write to standard output: " +
             std::string(std::strerror(console.OutputError())) + written);
    return 1;
  }
  if (const std::string why = OptionsRefusal(line, false); !why.empty()) {
    Complain(line.Input + ": " + why);
    return 1;
  }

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
    Complain(outcome.Message);
    return 1;
  }
  const ConvertSummary& s = outcome.Summary;
  for (const std::string& warning : ConversionWarnings(line.Input, s)) {
    Complain("warning: " + warning);
  }
  return line.Quiet ? 0 : Say("segy-to-pc: " + SummaryLine(line.Input, s) + "\n", &line.Output);
}
