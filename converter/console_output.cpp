#include "converter/console_output.h"

#include "files/console.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace converter {

ConsoleOutput::ConsoleOutput(int fd, std::string streamName, bool closed)
    : fd_(fd), streamName_(std::move(streamName)), closed_(closed) {}

void ConsoleOutput::Line(std::string_view text) {
  if (closed_)
    throw OutputError("cannot write to " + streamName_ + ": it is closed");
  std::string line;
  line.reserve(text.size() + 1);
  line.append(text);
  line.push_back('\n');
  if (!files::WriteConsole(fd_, line))
    throw OutputError("cannot write to " + streamName_ + ": " + std::strerror(errno));
}

bool ConsoleOutput::TryLine(std::string_view text) noexcept {
  try {
    Line(text);
    return true;
  } catch (...) {
    return false;
  }
}

StandardStreams GuardStandardStreams() {
  StandardStreams closed;
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF)
      continue;
    // open takes the lowest free number, which is this one: the lower ones are open by now.
    const int null = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (null >= 0 && null != fd) {
      ::dup2(null, fd);
      ::close(null);
    }
    if (fd == 1)
      closed.OutputClosed = true;
    if (fd == 2)
      closed.ErrorClosed = true;
  }
  return closed;
}

} // namespace converter
