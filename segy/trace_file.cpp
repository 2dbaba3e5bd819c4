#include "segy/trace_file.h"

#include <sys/uio.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>
#include <stdexcept>
#include <utility>

using namespace segy_layout;

namespace {

// The kernel copies a page-cache page fastest when source and destination lie at the same
// offset in a 64-byte line: this much is skipped at the front of a buffer to get there.
constexpr std::size_t CopyAlignment = 64;

std::size_t AlignedStart(void* buffer, std::int64_t fileOffset) {
  const auto address = reinterpret_cast<std::uintptr_t>(buffer);
  return (static_cast<std::size_t>(fileOffset) - address) % CopyAlignment;
}

LoadStatus OpenLayout(SegyFile& file, const std::string& path, RecordCount records, FileHead* head,
                      TraceFileLayout& layout) {
  if (const LoadStatus opened = file.Open(path); opened != LoadStatus::Loaded) {
    return opened;
  }
  std::array<unsigned char, BinaryHeaderSize> binary;
  if (head != nullptr) {
    if (const LoadStatus read = file.ReadHead(head->Bytes); read != LoadStatus::Loaded) {
      return read;
    }
    head->Read = true;
    head->Size = std::max<std::int64_t>(file.Size(), 0);
    std::copy_n(head->Bytes.begin() + BinaryHeaderOffset, BinaryHeaderSize, binary.begin());
  } else if (const LoadStatus read = file.Read(binary, BinaryHeaderOffset);
             read != LoadStatus::Loaded) {
    return read == LoadStatus::PastEndOfFile ? LoadStatus::HeaderReadFailed : read;
  }
  if (const LoadStatus decoded = DecodeBinaryHeader(binary, layout);
      decoded != LoadStatus::Loaded) {
    return decoded;
  }
  // A device may say 0 or fail: it then counts no records, and the loader reads to find out
  // whether one is there.
  if (records == RecordCount::FromSize) {
    const std::int64_t size = head != nullptr ? head->Size : file.Size();
    layout.TraceCount = size < 0 ? 0 : WholeRecords(layout, size);
  }
  return LoadStatus::Loaded;
}

} // namespace

LoadStatus TraceFile::Open(const std::string& path, RecordCount records) {
  SegyFile file;
  TraceFileLayout layout;
  if (const LoadStatus opened = OpenLayout(file, path, records, nullptr, layout);
      opened != LoadStatus::Loaded) {
    return opened;
  }
  file_ = std::move(file);
  layout_ = layout;
  return LoadStatus::Loaded;
}

LoadStatus TraceFile::Open(const std::string& path, FileHead& head) {
  SegyFile file;
  TraceFileLayout layout;
  if (const LoadStatus opened = OpenLayout(file, path, RecordCount::FromSize, &head, layout);
      opened != LoadStatus::Loaded) {
    return opened;
  }
  file_ = std::move(file);
  layout_ = layout;
  return LoadStatus::Loaded;
}

RecordLayout TraceFile::Records() const {
  return {FirstTraceOffset, layout_.RecordLength, layout_.TraceCount};
}

SegyFile TraceFile::Release() {
  return std::move(file_);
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
  if (!file_.IsOpen()) {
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
    if (const LoadStatus read = file_.Read(std::span(raw, n * recordLength), offset);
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
  return file_.ReadTraceHeaders(Records(), first, count, bytes);
}

LoadStatus TraceFile::ReadTrace(std::int64_t traceNumber, DeadTraceCheck check,
                                TraceHeaderValues& header, SampleStore& samples) const {
  if (!file_.IsOpen()) {
    return LoadStatus::ReadFailed;
  }
  if (traceNumber < 0) {
    return LoadStatus::PastEndOfFile;
  }
  const auto sampleCount = static_cast<std::size_t>(layout_.SampleCount);
  const std::int64_t offset = RecordOffset(layout_, traceNumber);
  const std::int64_t samplesOffset = offset + TraceHeaderSize;
  std::array<unsigned char, TraceHeaderSize> headerBytes;
  if (layout_.TwoByteSamples) {
    return ReadTwoByteTrace(headerBytes, sampleCount, offset, check, header, samples);
  }
  // Four-byte samples straight into the store, placed for an aligned copy; one read, whose
  // short count is the end of the file.
  samples.Place(samplesOffset);
  std::array<iovec, 2> parts{
      {{headerBytes.data(), headerBytes.size()}, {samples.data(), sampleCount * 4}}};
  if (const LoadStatus read = file_.Read(parts, offset); read != LoadStatus::Loaded) {
    return read;
  }
  const TraceHeaderValues decoded = DecodeTraceHeader(headerBytes);
  if (const LoadStatus rule = ApplyDeadTraceRule(check, decoded.TraceIdCode);
      rule != LoadStatus::Loaded) {
    return rule;
  }
  DecodeFourByteSamplesInPlace(std::span(samples.data(), sampleCount));
  header = decoded;
  return LoadStatus::Loaded;
}

LoadStatus TraceFile::ReadTwoByteTrace(std::span<unsigned char, TraceHeaderSize> headerBytes,
                                       std::size_t sampleCount, std::int64_t offset,
                                       DeadTraceCheck check, TraceHeaderValues& header,
                                       SampleStore& samples) const {
  // Two-byte samples are widened from a buffer of their own, placed for an aligned copy.
  alignas(CopyAlignment) unsigned char buffer[2 * MaxTraceSamples + CopyAlignment];
  const std::int64_t samplesOffset = offset + TraceHeaderSize;
  unsigned char* raw = buffer + AlignedStart(buffer, samplesOffset);
  const std::size_t rawBytes = sampleCount * 2;
  std::array<iovec, 2> parts{{{headerBytes.data(), headerBytes.size()}, {raw, rawBytes}}};
  if (const LoadStatus read = file_.Read(parts, offset); read != LoadStatus::Loaded) {
    return read;
  }
  const TraceHeaderValues decoded = DecodeTraceHeader(headerBytes);
  if (const LoadStatus rule = ApplyDeadTraceRule(check, decoded.TraceIdCode);
      rule != LoadStatus::Loaded) {
    return rule;
  }
  samples.Place(0);
  DecodeSamples(std::span(raw, rawBytes), true, std::span(samples.data(), sampleCount));
  header = decoded;
  return LoadStatus::Loaded;
}
