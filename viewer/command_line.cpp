#include "viewer/command_line.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

CommandLine ParseCommandLine(std::span<const std::string_view> args) {
  CommandLine line;
  bool options = true;
  int files = 0;
  for (const std::string_view arg : args) {
    if (options && arg == "--") {
      options = false;
    } else if (options && (arg == "--help" || arg == "-h")) {
      line.What = CommandLine::Action::Help;
      return line;
    } else if (options && arg == "--version") {
      line.What = CommandLine::Action::Version;
      return line;
    } else if (options && arg.size() > 1 && arg.front() == '-') {
      line.What = CommandLine::Action::Error;
      line.Error = "unknown option '" + std::string(arg) + "'";
      return line;
    } else if (++files > 1) {
      line.What = CommandLine::Action::Error;
      line.Error =
          "only one file can be opened; got '" + line.File + "' and '" + std::string(arg) + "'";
      return line;
    } else if (arg.empty()) {
      line.What = CommandLine::Action::Error;
      line.Error = "the file name is empty";
      return line;
    } else {
      line.File = arg;
    }
  }
  return line;
}

std::string UsageText() {
  return "Usage: Wavoscan [FILE]\n"
         "       Wavoscan --help | --version\n"
         "\n"
         "Shows traces of a little-endian (\"PC format\") SEG-Y file and their power spectra.\n"
         "\n"
         "FILE is opened as File > Open... would open it: it becomes the trace window's file\n"
         "and that window shows the trace numbered in \"Trace #\" (1 at start). Without FILE\n"
         "the program starts with no file chosen. A file dropped on any Wavoscan window is\n"
         "opened the same way.\n"
         "\n"
         "In \"Trace #\", Up and Down step the trace number by one and Page Up and Page Down\n"
         "by ten, applying it as Set does.\n"
         "\n"
         "  --help     show this text and exit\n"
         "  --version  show the version and exit\n"
         "  --         end of options; a FILE beginning with '-' follows\n";
}

bool DisplayNamed() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0')
      return true;
  }
  return false;
}

std::string UnreadableFileReport(const std::string& file) {
  // Non-blocking, so that a FIFO does not hold the start-up.
  const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  int error = fd < 0 ? errno : 0;
  if (fd >= 0) {
    struct stat status {};
    if (::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode))
      error = EISDIR;
    ::close(fd);
  }
  if (error == 0)
    return {};
  return "Wavoscan: " + file + ": " + std::strerror(error) + "\n";
}
