#pragma once
// Builds small little-endian SEG-Y files byte by byte for the loader's tests.

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "segy/segy_layout.h"

namespace segy_test {

inline void PutInt16(std::vector<unsigned char>& bytes, std::size_t at, std::int16_t value) {
  const auto bits = static_cast<std::uint16_t>(value);
  bytes[at] = static_cast<unsigned char>(bits & 0xFF);
  bytes[at + 1] = static_cast<unsigned char>(bits >> 8);
}

inline void PutUint32(std::vector<unsigned char>& bytes, std::size_t at, std::uint32_t bits) {
  for (int i = 0; i < 4; ++i) {
    bytes[at + static_cast<std::size_t>(i)] = static_cast<unsigned char>(bits >> (8 * i));
  }
}

struct TraceRecord {
  std::int16_t TraceIdCode = 1;
  std::int16_t DelayTime = 0;
  std::int32_t ExtraDelay = 0;
  std::vector<std::uint32_t> Samples; // raw: the low 16 bits for two-byte formats
};

// A file of a textual header, a binary header and whole records.
class SegyFileBuilder {
public:
  SegyFileBuilder(std::int16_t sampleCount, std::int16_t intervalMicroseconds,
                  std::int16_t formatCode)
      : bytes_(segy_layout::FirstTraceOffset, ' '), sampleCount_(sampleCount),
        width_(formatCode == 3 ? 2 : 4) {
    PutInt16(bytes_, segy_layout::BinaryHeaderOffset + segy_layout::SampleIntervalField,
             intervalMicroseconds);
    PutInt16(bytes_, segy_layout::BinaryHeaderOffset + segy_layout::SampleCountField, sampleCount);
    PutInt16(bytes_, segy_layout::BinaryHeaderOffset + segy_layout::FormatCodeField, formatCode);
  }

  [[nodiscard]] std::size_t RecordLength() const {
    return segy_layout::TraceHeaderSize +
           static_cast<std::size_t>(sampleCount_ < 0 ? 0 : sampleCount_) * width_;
  }

  // Appends a record; missing samples are zero.
  SegyFileBuilder& Add(const TraceRecord& trace) {
    const std::size_t at = bytes_.size();
    bytes_.resize(at + RecordLength(), 0);
    PutInt16(bytes_, at + segy_layout::TraceIdCodeField, trace.TraceIdCode);
    PutInt16(bytes_, at + segy_layout::DelayTimeField, trace.DelayTime);
    PutUint32(bytes_, at + segy_layout::ExtraDelayField,
              static_cast<std::uint32_t>(trace.ExtraDelay));
    for (std::size_t i = 0; i < trace.Samples.size(); ++i) {
      const std::size_t s = at + segy_layout::TraceHeaderSize + i * width_;
      if (width_ == 2) {
        PutInt16(bytes_, s, static_cast<std::int16_t>(trace.Samples[i] & 0xFFFF));
      } else {
        PutUint32(bytes_, s, trace.Samples[i]);
      }
    }
    return *this;
  }

  // A record whose every sample holds the given value (two-byte formats: its low bits).
  SegyFileBuilder& AddFilled(std::uint32_t sample, std::int16_t traceIdCode = 1) {
    TraceRecord record;
    record.TraceIdCode = traceIdCode;
    record.Samples.assign(static_cast<std::size_t>(sampleCount_ < 0 ? 0 : sampleCount_), sample);
    return Add(record);
  }

  std::vector<unsigned char>& Bytes() { return bytes_; }

  void Write(const std::filesystem::path& path) const { WriteBytes(path, bytes_); }

  static void WriteBytes(const std::filesystem::path& path,
                         const std::vector<unsigned char>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }

private:
  std::vector<unsigned char> bytes_;
  std::int16_t sampleCount_;
  std::size_t width_;
};

// A folder of its own for one test, removed afterwards.
class ScratchFolder {
public:
  ScratchFolder() {
    path_ = std::filesystem::temp_directory_path() /
            ("segy-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
    std::filesystem::create_directories(path_);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  [[nodiscard]] std::string File(const std::string& name) const { return (path_ / name).string(); }
  [[nodiscard]] const std::filesystem::path& Path() const { return path_; }

private:
  static inline int counter_ = 0;
  std::filesystem::path path_;
};

} // namespace segy_test
