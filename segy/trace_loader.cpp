#include "segy/trace_loader.h"

#include <fcntl.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "segy/little_endian.h"
#include "segy/sample_range.h"

using namespace segy_layout;

namespace {

// Closes the descriptor on every path out of a load.
class FileHandle {
public:
  explicit FileHandle(int fd) : fd_(fd) {}
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  ~FileHandle() {
    if (fd_ >= 0) {
      ::close(fd_);
    }
  }
  [[nodiscard]] int get() const { return fd_; }

private:
  int fd_;
};

struct ReadResult {
  std::size_t count;
  bool error; // a failure other than reaching the end of the file
};

// Reads until count bytes arrived, the file ended or a real error occurred, as a stdio
// read would; a short count without error means the end of the file was reached.
ReadResult ReadAt(int fd, unsigned char* buffer, std::size_t count, std::int64_t offset) {
  std::size_t done = 0;
  while (done < count) {
    const ssize_t n = ::pread(fd, buffer + done, count - done,
                              static_cast<off_t>(offset + static_cast<std::int64_t>(done)));
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n == 0) {
      break;
    } else if (errno != EINTR) {
      return {done, true};
    }
  }
  return {done, false};
}

// The widening to floats is most of a two-byte load's cost beyond the read itself: the
// buffers never overlap, so it vectorises, and in wider registers where the processor
// has them.
__attribute__((target_clones("avx2", "default"))) void
ConvertTwoByteSamples(const unsigned char* __restrict raw, float* __restrict samples, int count) {
  for (int i = 0; i < count; ++i) {
    samples[i] = ReadInt16(raw + 2 * i);
  }
}

} // namespace

LoadStatus TraceLoader::Load(const std::string& path, std::int32_t traceNumber, float startTime,
                             float endTime, bool checkDead, LoadedTrace& trace) {
  if (path.empty()) {
    return LoadStatus::NoFile;
  }
  // A path with an embedded NUL would silently name another file. Non-blocking, so that
  // a named pipe cannot stall the window thread; it then fails at the first read.
  const int fd = path.find('\0') == std::string::npos
                     ? ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)
                     : -1;
  if (fd < 0) {
    std::fputs("fdopen failed\n", stdout);
    std::fflush(stdout);
    return LoadStatus::OpenFailed;
  }
  const FileHandle file(fd);

  // Per call, never shared: a nested paint may load while this call's caller shows a
  // message. Left uninitialised, since every byte used is read first.
  unsigned char record[MaxRecordLength];

  const ReadResult header = ReadAt(file.get(), record, BinaryHeaderSize, BinaryHeaderOffset);
  if (header.error) {
    return LoadStatus::ReadFailed;
  }
  if (header.count < static_cast<std::size_t>(BinaryHeaderSize)) {
    return LoadStatus::HeaderReadFailed;
  }
  const std::int16_t sampleCount = ReadInt16(record + SampleCountField);
  const std::int16_t formatCode = ReadInt16(record + FormatCodeField);
  const std::int16_t intervalMicroseconds = ReadInt16(record + SampleIntervalField);
  if (formatCode < MinFormatCode || formatCode > MaxFormatCode) {
    return LoadStatus::BadFormatCode;
  }
  if (sampleCount <= 0) {
    return LoadStatus::BadSampleCount;
  }
  if (intervalMicroseconds <= 0) {
    return LoadStatus::BadSampleInterval;
  }
  if (traceNumber < 0) {
    return LoadStatus::BadTraceNumber;
  }

  const bool twoByteSamples = formatCode == TwoByteFormatCode;
  const int width = SampleWidth(twoByteSamples);
  const std::int32_t recordLength = TraceHeaderSize + sampleCount * width;
  const double sampleInterval =
      static_cast<double>(static_cast<long double>(intervalMicroseconds) * 1e-6);

  // 64 bits: records of large files lie far beyond byte 2147483647.
  const std::int64_t recordOffset =
      FirstTraceOffset + std::int64_t{traceNumber} * std::int64_t{recordLength};
  const auto recordBytes = static_cast<std::size_t>(recordLength);
  const ReadResult body = ReadAt(file.get(), record, recordBytes, recordOffset);
  if (body.error) {
    return LoadStatus::ReadFailed;
  }
  if (body.count < recordBytes) {
    return LoadStatus::PastEndOfFile;
  }

  const std::int16_t traceIdCode = ReadInt16(record + TraceIdCodeField);
  if (checkDead && (traceIdCode < 0 || traceIdCode == 2)) {
    return LoadStatus::DeadTrace;
  }

  const unsigned char* raw = record + TraceHeaderSize;
  if (twoByteSamples) {
    ConvertTwoByteSamples(raw, trace.Samples.data(), sampleCount);
  } else if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(trace.Samples.data(), raw, static_cast<std::size_t>(sampleCount) * 4);
  } else {
    for (int i = 0; i < sampleCount; ++i) {
      trace.Samples[static_cast<std::size_t>(i)] = ReadFloat32(raw + 4 * i);
    }
  }

  const std::int16_t delayTime = ReadInt16(record + DelayTimeField);
  const std::int32_t extraDelay = ReadInt32(record + ExtraDelayField);
  // Summed in 64 bits: an extreme extra delay must not overflow.
  const std::int64_t delaySum = std::int64_t{delayTime} + extraDelay;

  trace.SampleCount = sampleCount;
  trace.SampleInterval = sampleInterval;
  trace.FormatCode = formatCode;
  trace.TwoByteSamples = twoByteSamples;
  trace.RecordLength = recordLength;
  trace.TraceIdCode = traceIdCode;
  trace.DelayTime = delayTime;
  trace.ExtraDelay = extraDelay;
  trace.FirstSampleTime = static_cast<double>(static_cast<long double>(delaySum) * 0.001);
  const SampleIndexRange range =
      SampleRange(startTime, endTime, trace.FirstSampleTime, sampleInterval, sampleCount);
  trace.FirstIndex = range.FirstIndex;
  trace.LastIndex = range.LastIndex;
  return LoadStatus::Loaded;
}
