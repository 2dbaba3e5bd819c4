#include "segy/header_rows.h"

#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>

namespace {

constexpr std::size_t HeaderSize = segy_standard::TraceHeaderSize;

HeaderRowsStatus ReadFully(int fd, unsigned char* at, std::size_t size, std::int64_t offset) {
  while (size > 0) {
    const ssize_t n = ::pread(fd, at, size, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n < 0) {
      return HeaderRowsStatus::ReadFailed;
    }
    if (n == 0) {
      return HeaderRowsStatus::PastEndOfFile;
    }
    at += n;
    offset += n;
    size -= static_cast<std::size_t>(n);
  }
  return HeaderRowsStatus::Read;
}

} // namespace

HeaderRowsStatus ReadFileHeaders(const std::string& path,
                                 std::span<unsigned char, segy_standard::FirstTraceOffset> out,
                                 std::int64_t& fileSize) {
  const int fd = path.find('\0') == std::string::npos
                     ? ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)
                     : -1;
  if (fd < 0) {
    return HeaderRowsStatus::OpenFailed;
  }
  const HeaderRowsStatus read = ReadFully(fd, out.data(), out.size(), 0);
  const off_t size = ::lseek(fd, 0, SEEK_END);
  ::close(fd);
  if (read == HeaderRowsStatus::Read) {
    fileSize = size < 0 ? 0 : size;
  }
  return read;
}

TraceHeaderRows::~TraceHeaderRows() {
  Close();
}

HeaderRowsStatus TraceHeaderRows::Open(const std::string& path, const HeaderRowsLayout& layout) {
  Close();
  const int fd = path.find('\0') == std::string::npos
                     ? ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)
                     : -1;
  if (fd < 0) {
    return HeaderRowsStatus::OpenFailed;
  }
  fd_ = fd;
  layout_ = layout;
  rowsRead_ = 0;
  failure_ = HeaderRowsStatus::Read;
  return HeaderRowsStatus::Read;
}

void TraceHeaderRows::Close() {
  if (fd_ >= 0) {
    ::close(fd_);
  }
  fd_ = -1;
  blocks_.clear();
  layout_ = {};
}

HeaderRowsStatus TraceHeaderRows::ReadRange(std::int64_t first, std::int64_t count,
                                            std::span<unsigned char> out) const {
  if (fd_ < 0) {
    return HeaderRowsStatus::ReadFailed;
  }
  if (first < 0 || count < 0 || first > layout_.TraceCount || count > layout_.TraceCount - first ||
      out.size() < static_cast<std::size_t>(count) * HeaderSize) {
    return HeaderRowsStatus::PastEndOfFile;
  }
  const auto record = static_cast<std::size_t>(layout_.RecordLength);
  // Short records come whole, a MiB at a time; long ones header by header, so that the
  // samples between are never read.
  constexpr std::size_t ChunkBytes = std::size_t{1} << 20;
  if (record <= 4 * HeaderSize) {
    const std::size_t perChunk = std::max<std::size_t>(1, ChunkBytes / record);
    const std::unique_ptr<unsigned char[]> buffer(
        new unsigned char[std::min(perChunk, static_cast<std::size_t>(count)) * record]);
    for (std::int64_t done = 0; done < count;) {
      const auto n = std::min<std::int64_t>(static_cast<std::int64_t>(perChunk), count - done);
      const std::int64_t offset =
          layout_.FirstTraceOffset + (first + done) * layout_.RecordLength;
      if (const HeaderRowsStatus read =
              ReadFully(fd_, buffer.get(), static_cast<std::size_t>(n) * record, offset);
          read != HeaderRowsStatus::Read) {
        return read;
      }
      for (std::int64_t k = 0; k < n; ++k) {
        std::copy_n(buffer.get() + static_cast<std::size_t>(k) * record, HeaderSize,
                    out.data() + static_cast<std::size_t>(done + k) * HeaderSize);
      }
      done += n;
    }
  } else {
    for (std::int64_t k = 0; k < count; ++k) {
      const std::int64_t offset = layout_.FirstTraceOffset + (first + k) * layout_.RecordLength;
      if (const HeaderRowsStatus read = ReadFully(
              fd_, out.data() + static_cast<std::size_t>(k) * HeaderSize, HeaderSize, offset);
          read != HeaderRowsStatus::Read) {
        return read;
      }
    }
  }
  rowsRead_ += count;
  return HeaderRowsStatus::Read;
}

std::span<const unsigned char> TraceHeaderRows::Row(std::int64_t row) {
  if (row < 0 || row >= layout_.TraceCount) {
    return {};
  }
  const std::int64_t index = row / kBlockRows;
  auto found = blocks_.find(index);
  if (found == blocks_.end()) {
    const std::int64_t first = index * kBlockRows;
    const std::int64_t count = std::min(kBlockRows, layout_.TraceCount - first);
    Block block;
    block.Bytes.resize(static_cast<std::size_t>(count) * HeaderSize);
    if (const HeaderRowsStatus read = ReadRange(first, count, block.Bytes);
        read != HeaderRowsStatus::Read) {
      failure_ = read;
      return {};
    }
    if (blocks_.size() >= kMaxBlocks) {
      const auto oldest = std::min_element(blocks_.begin(), blocks_.end(), [](auto& a, auto& b) {
        return a.second.LastUse < b.second.LastUse;
      });
      blocks_.erase(oldest);
    }
    found = blocks_.emplace(index, std::move(block)).first;
  }
  found->second.LastUse = ++clock_;
  const auto at = static_cast<std::size_t>(row - index * kBlockRows) * HeaderSize;
  return std::span<const unsigned char>(found->second.Bytes).subspan(at, HeaderSize);
}
