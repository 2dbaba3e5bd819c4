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

std::size_t AlignedStart(const void* buffer, std::int64_t fileOffset) {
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
  countKnown_ = records == RecordCount::FromSize;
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
  countKnown_ = true;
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
                                TraceHeaderValues& header, std::span<float> samples) const {
  if (!file_.IsOpen()) {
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
  // nothing written there before the record has passed every test. A file opened without
  // its count is sized here: a size query costs less than a copy through the buffer.
  const std::int64_t records = layout_.TwoByteSamples || countKnown_
                                   ? layout_.TraceCount
                                   : WholeRecords(layout_, std::max<std::int64_t>(file_.Size(), 0));
  if (!layout_.TwoByteSamples && traceNumber < records) {
    const std::span<unsigned char> store(reinterpret_cast<unsigned char*>(samples.data()),
                                         sampleCount * 4);
    if (check == DeadTraceCheck::Skip) {
      std::array<iovec, 2> parts{
          {{headerBytes.data(), headerBytes.size()}, {store.data(), store.size()}}};
      if (const LoadStatus read = file_.Read(parts, offset); read != LoadStatus::Loaded) {
        return read;
      }
      header = DecodeTraceHeader(headerBytes);
    } else {
      if (const LoadStatus read = file_.Read(headerBytes, offset); read != LoadStatus::Loaded) {
        return read;
      }
      const TraceHeaderValues decoded = DecodeTraceHeader(headerBytes);
      if (const LoadStatus rule = ApplyDeadTraceRule(check, decoded.TraceIdCode);
          rule != LoadStatus::Loaded) {
        return rule;
      }
      if (const LoadStatus read = file_.Read(store, samplesOffset); read != LoadStatus::Loaded) {
        return read;
      }
      header = decoded;
    }
    DecodeFourByteSamplesInPlace(samples.first(sampleCount));
    return LoadStatus::Loaded;
  }

  // Otherwise the record goes through a buffer of its own, placed so that the kernel's copy
  // is aligned: two-byte samples are widened from it, and a record not known to lie in the
  // file (no size taken, a file that grew, a device) is read to find out whether it is there.
  alignas(CopyAlignment) unsigned char buffer[4 * MaxTraceSamples + CopyAlignment];
  unsigned char* raw = buffer + AlignedStart(buffer, samplesOffset);
  const std::size_t rawBytes =
      sampleCount * static_cast<std::size_t>(SampleWidth(layout_.TwoByteSamples));
  std::array<iovec, 2> parts{{{headerBytes.data(), headerBytes.size()}, {raw, rawBytes}}};
  if (const LoadStatus read = file_.Read(parts, offset); read != LoadStatus::Loaded) {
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
