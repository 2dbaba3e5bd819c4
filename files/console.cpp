#include "files/console.h"

#include <unistd.h>

#include <cerrno>
#include <cstddef>

namespace files {

bool WriteConsole(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      // A write that takes nothing would never end; the system names no reason for it.
      if (n == 0) {
        errno = EIO;
      }
      return false;
    }
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

} // namespace files
