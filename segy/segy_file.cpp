#include "segy/segy_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <memory>
#include <stdexcept>
#include <utility>

namespace {

constexpr std::size_t HeaderSize = segy_standard::TraceHeaderSize;

} // namespace

SegyFile::SegyFile(SegyFile&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

SegyFile& SegyFile::operator=(SegyFile&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

SegyFile::~SegyFile() {
  Close();
}

void SegyFile::Close() {
  if (fd_ >= 0) {
    ::close(fd_);
  }
  fd_ = -1;
}

LoadStatus SegyFile::Open(const std::string& path) {
  if (path.empty()) {
    return LoadStatus::NoFile;
  }
  if (path.find('\0') != std::string::npos) {
    errno = ENOENT;
    return LoadStatus::OpenFailed;
  }
  // Non-blocking, so that a named pipe cannot stall the window thread; it then fails at the
  // first read.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    return LoadStatus::OpenFailed;
  }
  Close();
  fd_ = fd;
  return LoadStatus::Loaded;
}

LoadStatus SegyFile::Read(std::span<iovec> parts, std::int64_t offset) const {
  if (fd_ < 0) {
    return LoadStatus::ReadFailed;
  }
  std::size_t next = 0;
  while (next < parts.size() && parts[next].iov_len == 0) {
    ++next;
  }
  while (next < parts.size()) {
    const ssize_t n = ::preadv(fd_, &parts[next], static_cast<int>(parts.size() - next),
                               static_cast<off_t>(offset));
    if (n < 0) {
      if (errno == EINTR) {
        continue;
      }
      return LoadStatus::ReadFailed;
    }
    if (n == 0) {
      return LoadStatus::PastEndOfFile;
    }
    offset += n;
    auto left = static_cast<std::size_t>(n);
    while (next < parts.size() && left >= parts[next].iov_len) {
      left -= parts[next].iov_len;
      ++next;
    }
    if (left > 0) {
      parts[next].iov_base = static_cast<unsigned char*>(parts[next].iov_base) + left;
      parts[next].iov_len -= left;
    }
  }
  return LoadStatus::Loaded;
}

LoadStatus SegyFile::Read(std::span<unsigned char> bytes, std::int64_t offset) const {
  iovec part{bytes.data(), bytes.size()};
  return Read(std::span(&part, 1), offset);
}

std::int64_t SegyFile::ReadUpTo(std::span<unsigned char> bytes, std::int64_t offset) const {
  iovec part{bytes.data(), bytes.size()};
  switch (Read(std::span(&part, 1), offset)) {
  case LoadStatus::Loaded:
    return static_cast<std::int64_t>(bytes.size());
  case LoadStatus::PastEndOfFile: // the part stops where the file ended
    return static_cast<std::int64_t>(static_cast<unsigned char*>(part.iov_base) - bytes.data());
  default:
    return -1;
  }
}

LoadStatus SegyFile::ReadHead(FileHeadBytes bytes) const {
  const LoadStatus read = Read(std::span<unsigned char>(bytes), 0);
  return read == LoadStatus::PastEndOfFile ? LoadStatus::HeaderReadFailed : read;
}

LoadStatus SegyFile::ReadTraceHeaders(const RecordLayout& layout, std::int64_t first,
                                      std::int64_t count, std::span<unsigned char> bytes) const {
  if (count < 0) {
    return LoadStatus::PastEndOfFile;
  }
  const auto records = static_cast<std::size_t>(count);
  if (bytes.size() / HeaderSize < records) {
    throw std::invalid_argument("SegyFile::ReadTraceHeaders: the output span is too short");
  }
  if (fd_ < 0) {
    return LoadStatus::ReadFailed;
  }
  if (first < 0 || first > layout.TraceCount || count > layout.TraceCount - first ||
      layout.RecordLength < static_cast<std::int64_t>(HeaderSize)) {
    return LoadStatus::PastEndOfFile;
  }
  const auto record = static_cast<std::size_t>(layout.RecordLength);
  const auto offsetOf = [&](std::size_t k) {
    return layout.FirstTraceOffset + (first + static_cast<std::int64_t>(k)) * layout.RecordLength;
  };
  if (record > 4 * HeaderSize) {
    for (std::size_t k = 0; k < records; ++k) {
      if (const LoadStatus read = Read(bytes.subspan(k * HeaderSize, HeaderSize), offsetOf(k));
          read != LoadStatus::Loaded) {
        return read;
      }
    }
    return LoadStatus::Loaded;
  }
  constexpr std::size_t ChunkBytes = std::size_t{1} << 20;
  const std::size_t perChunk = std::min(std::max<std::size_t>(1, ChunkBytes / record), records);
  const std::unique_ptr<unsigned char[]> buffer(new unsigned char[perChunk * record]);
  for (std::size_t done = 0; done < records;) {
    const std::size_t n = std::min(perChunk, records - done);
    if (const LoadStatus read = Read(std::span(buffer.get(), n * record), offsetOf(done));
        read != LoadStatus::Loaded) {
      return read;
    }
    for (std::size_t k = 0; k < n; ++k) {
      std::copy_n(buffer.get() + k * record, HeaderSize, bytes.data() + (done + k) * HeaderSize);
    }
    done += n;
  }
  return LoadStatus::Loaded;
}

std::int64_t SegyFile::Size() const {
  if (fd_ < 0) {
    return -1;
  }
  // lseek is the cheapest way there; a device may say 0.
  const off_t size = ::lseek(fd_, 0, SEEK_END);
  return size < 0 ? -1 : static_cast<std::int64_t>(size);
}

std::int64_t SegyFile::Seek(std::int64_t offset, int whence) const {
  if (fd_ < 0) {
    errno = EBADF;
    return -1;
  }
  return static_cast<std::int64_t>(::lseek(fd_, static_cast<off_t>(offset), whence));
}

bool SegyFile::Stat(struct stat& st) const {
  if (fd_ < 0) {
    errno = EBADF;
    return false;
  }
  return ::fstat(fd_, &st) == 0;
}

void SegyFile::Blocking() const {
  if (fd_ >= 0) {
    ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
  }
}
