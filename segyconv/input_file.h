#pragma once
// INPUT, opened for reading only, and reads at 64-bit offsets that retry interrupted calls.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace segyconv {

class InputFile {
public:
  // O_NONBLOCK keeps a FIFO from stalling the open; Blocking() undoes it for a regular file.
  explicit InputFile(const std::string& path)
      : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)) {}
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  ~InputFile() {
    if (fd_ >= 0) {
      ::close(fd_);
    }
  }
  [[nodiscard]] int Fd() const { return fd_; }
  void Blocking() const { ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK); }

private:
  int fd_;
};

// Bytes read, or -1 with errno set; short only at the end of the file.
inline std::int64_t ReadAt(int fd, unsigned char* buffer, std::size_t count, std::int64_t offset) {
  std::size_t done = 0;
  while (done < count) {
    const ssize_t n = ::pread(fd, buffer + done, count - done,
                              static_cast<off_t>(offset + static_cast<std::int64_t>(done)));
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n == 0) {
      break;
    } else if (errno != EINTR) {
      return -1;
    }
  }
  return static_cast<std::int64_t>(done);
}

// Why INPUT cannot be read as a regular file, in the words of segy-to-pc's refusals, or ""
// when it can; st then holds its status.
inline std::string InputRefusal(const InputFile& in, const std::string& input, struct stat& st) {
  if (in.Fd() < 0) {
    return "cannot open " + input + ": " + std::strerror(errno);
  }
  if (::fstat(in.Fd(), &st) != 0) {
    return "cannot read " + input + ": " + std::strerror(errno);
  }
  if (!S_ISREG(st.st_mode)) {
    return input + ": not a regular file";
  }
  return {};
}

} // namespace segyconv
