#include "segy/trace_file.h"

#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <memory>
#include <stdexcept>
#include <utility>

using namespace segy_layout;

namespace {

enum class ReadEnd { Complete, EndOfFile, Error };

// Reads until every buffer is full, the file ends or a real error occurs, as a stdio read
// would: a short read without an error means the end of the file was reached.
ReadEnd ReadAt(int fd, std::span<iovec> parts, std::int64_t offset) {
  std::size_t next = 0;
  while (next < parts.size()) {
    const ssize_t n = ::preadv(fd, &parts[next], static_cast<int>(parts.size() - next),
                               static_cast<off_t>(offset));
    if (n < 0) {
      if (errno == EINTR) {
        continue;
      }
      return ReadEnd::Error;
    }
    if (n == 0) {
      return ReadEnd::EndOfFile;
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
  return ReadEnd::Complete;
}

ReadEnd ReadAt(int fd, void* buffer, std::size_t count, std::int64_t offset) {
  iovec part{buffer, count};
  return ReadAt(fd, std::span(&part, 1), offset);
}

LoadStatus ReadStatus(ReadEnd end) {
  switch (end) {
  case ReadEnd::Complete:
    return LoadStatus::Loaded;
  case ReadEnd::EndOfFile:
    return LoadStatus::PastEndOfFile;
  case ReadEnd::Error:
    return LoadStatus::ReadFailed;
  }
  return LoadStatus::ReadFailed;
}

// The kernel copies a page-cache page fastest when source and destination lie at the same
// offset in a 64-byte line: this much is skipped at the front of a buffer to get there.
constexpr std::size_t CopyAlignment = 64;

std::size_t AlignedStart(const void* buffer, std::int64_t fileOffset) {
  const auto address = reinterpret_cast<std::uintptr_t>(buffer);
  return (static_cast<std::size_t>(fileOffset) - address) % CopyAlignment;
}

} // namespace

TraceFile::TraceFile(TraceFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), layout_(other.layout_) {}

TraceFile& TraceFile::operator=(TraceFile&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) {
      ::close(fd_);
    }
    fd_ = std::exchange(other.fd_, -1);
    layout_ = other.layout_;
  }
  return *this;
}

TraceFile::~TraceFile() {
  if (fd_ >= 0) {
    ::close(fd_);
  }
}

LoadStatus TraceFile::Open(const std::string& path) {
  if (path.empty()) {
    return LoadStatus::NoFile;
  }
  // A path with an embedded NUL would silently name another file. Non-blocking, so that a
  // named pipe cannot stall the window thread; it then fails at the first read.
  const int fd = path.find('\0') == std::string::npos
                     ? ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)
                     : -1;
  if (fd < 0) {
    return LoadStatus::OpenFailed;
  }
  TraceFile opened;
  opened.fd_ = fd;

  std::array<unsigned char, BinaryHeaderSize> header;
  const ReadEnd end = ReadAt(fd, header.data(), header.size(), BinaryHeaderOffset);
  if (end != ReadEnd::Complete) {
    return end == ReadEnd::Error ? LoadStatus::ReadFailed : LoadStatus::HeaderReadFailed;
  }
  if (const LoadStatus decoded = DecodeBinaryHeader(header, opened.layout_);
      decoded != LoadStatus::Loaded) {
    return decoded;
  }
  // The cheapest way to the size, as every load pays for it. A device may say 0 or fail:
  // it then counts no records, and the loader reads to find out whether one is there.
  const off_t size = ::lseek(fd, 0, SEEK_END);
  opened.layout_.TraceCount = size < 0 ? 0 : WholeRecords(opened.layout_, size);
  *this = std::move(opened);
  return LoadStatus::Loaded;
}

LoadStatus TraceFile::ReadTraces(std::int64_t first, std::int64_t count,
                                 std::span<TraceHeaderValues> headers,
                                 std::span<float> samples) const {
  if (count < 0) {
    return LoadStatus::PastEndOfFile;
  }
  const auto records = static_cast<std::size_t>(count);
  const auto sampleCount = static_cast<std::size_t>(layout_.SampleCount);
  if (headers.size() < records ||
      samples.size() / std::max<std::size_t>(sampleCount, 1) < records) {
    throw std::invalid_argument("TraceFile::ReadTraces: the output spans are too short");
  }
  if (fd_ < 0) {
    return LoadStatus::ReadFailed;
  }
  if (first < 0 || first > layout_.TraceCount || count > layout_.TraceCount - first) {
    return LoadStatus::PastEndOfFile;
  }
  if (count == 0) {
    return LoadStatus::Loaded;
  }

  const auto recordLength = static_cast<std::size_t>(layout_.RecordLength);
  // Whole records a chunk at a time: few reads, bounded memory. Reading the samples straight
  // into the caller's span instead costs as much, in the kernel's many small copies.
  constexpr std::size_t ChunkBytes = std::size_t{1} << 20;
  const std::size_t perChunk = std::max<std::size_t>(1, ChunkBytes / recordLength);
  const std::size_t chunkRecords = std::min(perChunk, records);
  const std::unique_ptr<unsigned char[]> buffer(
      new unsigned char[chunkRecords * recordLength + CopyAlignment]);

  for (std::size_t done = 0; done < records;) {
    const std::size_t n = std::min(chunkRecords, records - done);
    const std::int64_t offset = RecordOffset(layout_, first + static_cast<std::int64_t>(done));
    unsigned char* raw = buffer.get() + AlignedStart(buffer.get(), offset);
    if (const LoadStatus read = ReadStatus(ReadAt(fd_, raw, n * recordLength, offset));
        read != LoadStatus::Loaded) {
      return read;
    }
    for (std::size_t k = 0; k < n; ++k) {
      const unsigned char* record = raw + k * recordLength;
      headers[done + k] = DecodeTraceHeader(TraceHeaderBytes(record, TraceHeaderSize));
      DecodeSamples(std::span(record + TraceHeaderSize, recordLength - TraceHeaderSize),
                    layout_.TwoByteSamples, samples.subspan((done + k) * sampleCount, sampleCount));
    }
    done += n;
  }
  return LoadStatus::Loaded;
}

LoadStatus TraceFile::ReadTraceHeaderBytes(std::int64_t first, std::int64_t count,
                                           std::span<unsigned char> bytes) const {
  if (count < 0) {
    return LoadStatus::PastEndOfFile;
  }
  const auto records = static_cast<std::size_t>(count);
  if (bytes.size() / TraceHeaderSize < records) {
    throw std::invalid_argument("TraceFile::ReadTraceHeaderBytes: the output span is too short");
  }
  if (fd_ < 0) {
    return LoadStatus::ReadFailed;
  }
  if (first < 0 || first > layout_.TraceCount || count > layout_.TraceCount - first) {
    return LoadStatus::PastEndOfFile;
  }
  for (std::size_t k = 0; k < records; ++k) {
    const std::int64_t offset = RecordOffset(layout_, first + static_cast<std::int64_t>(k));
    if (const LoadStatus read =
            ReadStatus(ReadAt(fd_, bytes.data() + k * TraceHeaderSize, TraceHeaderSize, offset));
        read != LoadStatus::Loaded) {
      return read;
    }
  }
  return LoadStatus::Loaded;
}

LoadStatus TraceFile::ReadTrace(std::int64_t traceNumber, DeadTraceCheck check,
                                TraceHeaderValues& header, std::span<float> samples) const {
  if (fd_ < 0) {
    return LoadStatus::ReadFailed;
  }
  if (traceNumber < 0) {
    return LoadStatus::PastEndOfFile;
  }
  const auto sampleCount = static_cast<std::size_t>(layout_.SampleCount);
  if (samples.size() < sampleCount) {
    throw std::invalid_argument("TraceFile::ReadTrace: the sample span is too short");
  }
  const std::int64_t offset = RecordOffset(layout_, traceNumber);
  const std::int64_t samplesOffset = offset + TraceHeaderSize;
  std::array<unsigned char, TraceHeaderSize> headerBytes;

  // Four-byte samples of a record known to lie in the file go straight into the store, with
  // nothing written there before the record has passed every test.
  if (!layout_.TwoByteSamples && traceNumber < layout_.TraceCount) {
    const std::span<unsigned char> store(reinterpret_cast<unsigned char*>(samples.data()),
                                         sampleCount * 4);
    if (check == DeadTraceCheck::Skip) {
      std::array<iovec, 2> parts{
          {{headerBytes.data(), headerBytes.size()}, {store.data(), store.size()}}};
      if (const LoadStatus read = ReadStatus(ReadAt(fd_, parts, offset));
          read != LoadStatus::Loaded) {
        return read;
      }
      header = DecodeTraceHeader(headerBytes);
    } else {
      if (const LoadStatus read =
              ReadStatus(ReadAt(fd_, headerBytes.data(), headerBytes.size(), offset));
          read != LoadStatus::Loaded) {
        return read;
      }
      const TraceHeaderValues decoded = DecodeTraceHeader(headerBytes);
      if (const LoadStatus rule = ApplyDeadTraceRule(check, decoded.TraceIdCode);
          rule != LoadStatus::Loaded) {
        return rule;
      }
      if (const LoadStatus read =
              ReadStatus(ReadAt(fd_, store.data(), store.size(), samplesOffset));
          read != LoadStatus::Loaded) {
        return read;
      }
      header = decoded;
    }
    DecodeFourByteSamplesInPlace(samples.first(sampleCount));
    return LoadStatus::Loaded;
  }

  // Otherwise the record goes through a buffer of its own, placed so that the kernel's copy
  // is aligned: two-byte samples are widened from it, and a record past the file's size as
  // it was opened (a file that grew, a device) is read to find out whether it is there.
  alignas(CopyAlignment) unsigned char buffer[4 * MaxTraceSamples + CopyAlignment];
  unsigned char* raw = buffer + AlignedStart(buffer, samplesOffset);
  const std::size_t rawBytes =
      sampleCount * static_cast<std::size_t>(SampleWidth(layout_.TwoByteSamples));
  std::array<iovec, 2> parts{{{headerBytes.data(), headerBytes.size()}, {raw, rawBytes}}};
  if (const LoadStatus read = ReadStatus(ReadAt(fd_, parts, offset)); read != LoadStatus::Loaded) {
    return read;
  }
  const TraceHeaderValues decoded = DecodeTraceHeader(headerBytes);
  if (const LoadStatus rule = ApplyDeadTraceRule(check, decoded.TraceIdCode);
      rule != LoadStatus::Loaded) {
    return rule;
  }
  DecodeSamples(std::span(raw, rawBytes), layout_.TwoByteSamples, samples.first(sampleCount));
  header = decoded;
  return LoadStatus::Loaded;
}
