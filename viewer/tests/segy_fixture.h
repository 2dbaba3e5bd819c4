#pragma once
// Writes small little-endian SEG-Y files for the viewer's tests and benchmarks: a text
// header, the binary header at 3200 (interval, samples per trace, format code) and trace
// records from 3600. Every number is written byte by byte, little-endian.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace segy_fixture {

struct Trace {
  std::int16_t IdCode = 1; // 2 or negative: dead
  std::int32_t FieldRecord = 0; // bytes 9-12: the traces of one shot share it
  std::int16_t DelayMs = 0;
  std::int32_t ExtraDelayMs = 0;
  // Geometry: bytes 37-40, 71-72, 73-76 and 81-84.
  std::int32_t Offset = 0;
  std::int16_t CoordinateScalar = 0;
  std::int32_t SourceX = 0, GroupX = 0;
  std::vector<float> Samples; // written as floats, or as int16 under format code 3
};

struct File {
  std::int16_t IntervalUs = 1000;
  std::int16_t SampleCount = 0;
  std::int16_t FormatCode = 1;
  std::vector<Trace> Traces;
};

inline void Put16(std::vector<unsigned char>& b, std::size_t at, std::int16_t v) {
  const auto u = static_cast<std::uint16_t>(v);
  b[at] = static_cast<unsigned char>(u & 0xFF);
  b[at + 1] = static_cast<unsigned char>(u >> 8);
}

inline void Put32(std::vector<unsigned char>& b, std::size_t at, std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  for (int i = 0; i < 4; ++i)
    b[at + static_cast<std::size_t>(i)] = static_cast<unsigned char>((u >> (8 * i)) & 0xFF);
}

inline std::vector<unsigned char> Bytes(const File& f) {
  const std::size_t width = f.FormatCode == 3 ? 2 : 4;
  const std::size_t record = 240 + static_cast<std::size_t>(f.SampleCount) * width;
  std::vector<unsigned char> b(3600 + f.Traces.size() * record, 0);
  std::memset(b.data(), ' ', 3200);
  Put16(b, 3216, f.IntervalUs);
  Put16(b, 3220, f.SampleCount);
  Put16(b, 3224, f.FormatCode);
  for (std::size_t t = 0; t < f.Traces.size(); ++t) {
    const Trace& tr = f.Traces[t];
    const std::size_t at = 3600 + t * record;
    Put32(b, at + 8, tr.FieldRecord);
    Put16(b, at + 28, tr.IdCode);
    Put16(b, at + 108, tr.DelayMs);
    Put32(b, at + 212, tr.ExtraDelayMs);
    Put32(b, at + 36, tr.Offset);
    Put16(b, at + 70, tr.CoordinateScalar);
    Put32(b, at + 72, tr.SourceX);
    Put32(b, at + 80, tr.GroupX);
    for (std::size_t i = 0; i < static_cast<std::size_t>(f.SampleCount); ++i) {
      const float v = i < tr.Samples.size() ? tr.Samples[i] : 0.0f;
      if (width == 2) {
        Put16(b, at + 240 + 2 * i, static_cast<std::int16_t>(v));
      } else {
        std::uint32_t bits;
        std::memcpy(&bits, &v, 4);
        Put32(b, at + 240 + 4 * i, static_cast<std::int32_t>(bits));
      }
    }
  }
  return b;
}

inline void Write(const std::filesystem::path& path, const File& f) {
  const std::vector<unsigned char> b = Bytes(f);
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr)
    return;
  std::fwrite(b.data(), 1, b.size(), out);
  std::fclose(out);
}

} // namespace segy_fixture
