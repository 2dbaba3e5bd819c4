#include "model/picks_input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

namespace model {
namespace {

// Larger than any picks file of a line: a guard against reading a device or a wrong file.
constexpr std::size_t LargestPicksFile = std::size_t{1} << 30;

bool EndsWithNoCase(std::string_view s, std::string_view end) {
  if (s.size() < end.size())
    return false;
  for (std::size_t i = 0; i < end.size(); ++i) {
    const char c = s[s.size() - end.size() + i];
    if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != end[i])
      return false;
  }
  return true;
}

std::string PickFileWhy(picking::PickFileStatus status) {
  switch (status) {
  case picking::PickFileStatus::Read:
    return "read";
  case picking::PickFileStatus::BadSyntax:
    return "is not a line of the picks format (columns, quoting or the header)";
  case picking::PickFileStatus::BadNumber:
    return "holds a field that should be a finite number and is not";
  case picking::PickFileStatus::BadIndex:
    return "repeats or leaves out a trace, or names a sensor that does not exist";
  case picking::PickFileStatus::BadCount:
    return "does not agree with the count the file gives";
  }
  return "cannot be read";
}

} // namespace

PicksInput ReadPicksInput(const std::string& path) {
  PicksInput input;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    input.Why = std::string("cannot be opened: ") + std::strerror(errno);
    return input;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    input.Why = S_ISDIR(info.st_mode) ? "is a folder, not a picks file" : "is not a regular file";
    ::close(fd);
    return input;
  }
  std::string text;
  char chunk[65536];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0) {
      input.Why = std::string("cannot be read: ") + std::strerror(errno);
      ::close(fd);
      return input;
    }
    if (n == 0)
      break;
    text.append(chunk, static_cast<std::size_t>(n));
    if (text.size() > LargestPicksFile) {
      input.Why = "is larger than any picks file (over 1 GiB)";
      ::close(fd);
      return input;
    }
  }
  ::close(fd);
  const picking::PickFileOutcome read = EndsWithNoCase(path, ".sgt")
                                            ? picking::ReadPicksSgt(text, input.Shots)
                                            : picking::ReadPicksCsv(text, input.Shots);
  if (read.Status != picking::PickFileStatus::Read) {
    input.Shots.clear();
    input.Why = "line " + std::to_string(read.Line) + " " + PickFileWhy(read.Status);
    return input;
  }
  input.Read = true;
  return input;
}

} // namespace model
