#pragma once
// Shot files in the PC format (little-endian SEG-Y, 4-byte float samples) from generated
// gathers, with the header fields a field recorder fills: sequence numbers, the id code,
// delays, offsets, coordinates with a scalar, elevations. And a scratch folder per test.

#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "files/tests/scratch_folder.h"
#include "picking/first_break_picker.h"
#include "segy/segy_layout.h"

namespace picking::testing {

struct ShotHeaders {
  std::int16_t CoordinateScalar = -10;  // decimetres, as many recorders write
  std::vector<std::int32_t> SourceX, GroupX, Offset, Elevation;  // per trace, or empty (zeros)
  std::int32_t SourceElevation = 0;
  std::int16_t FormatCode = 1;
};

inline void Put(std::vector<unsigned char>& b, std::size_t at, std::uint32_t v, int width) {
  for (int i = 0; i < width; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<unsigned char>(v >> (8 * i));
}

inline std::vector<unsigned char> ShotFileBytes(const GatherData& g, const ShotHeaders& h) {
  std::vector<unsigned char> b(segy_layout::FirstTraceOffset, 0);
  for (std::size_t i = 0; i < 3200; ++i) b[i] = ' ';
  const std::size_t bh = segy_layout::BinaryHeaderOffset;
  Put(b, bh + segy_layout::SampleIntervalField, static_cast<std::uint32_t>(std::lround(g.SampleInterval * 1e6)), 2);
  Put(b, bh + segy_layout::SampleCountField, static_cast<std::uint32_t>(g.SampleCount), 2);
  Put(b, bh + segy_layout::FormatCodeField, static_cast<std::uint32_t>(h.FormatCode), 2);
  const auto at = [](const std::vector<std::int32_t>& v, std::size_t t) {
    return static_cast<std::uint32_t>(t < v.size() ? v[t] : 0);
  };
  for (std::size_t t = 0; t < g.TraceCount; ++t) {
    const std::size_t r = b.size();
    b.resize(r + segy_layout::TraceHeaderSize + 4 * g.SampleCount, 0);
    Put(b, r + 0, static_cast<std::uint32_t>(t + 1), 4);   // sequence in line
    Put(b, r + 4, static_cast<std::uint32_t>(t + 1), 4);   // sequence in file
    Put(b, r + 8, 1, 4);                                   // field record
    Put(b, r + 12, static_cast<std::uint32_t>(t + 1), 4);  // channel
    Put(b, r + segy_layout::TraceIdCodeField, g.Dead[t] ? 2 : 1, 2);
    Put(b, r + 36, at(h.Offset, t), 4);
    Put(b, r + 40, at(h.Elevation, t), 4);
    Put(b, r + 44, static_cast<std::uint32_t>(h.SourceElevation), 4);
    Put(b, r + 68, 1, 2);  // elevation scalar
    Put(b, r + 70, static_cast<std::uint32_t>(static_cast<std::uint16_t>(h.CoordinateScalar)), 2);
    Put(b, r + 72, at(h.SourceX, t), 4);
    Put(b, r + 80, at(h.GroupX, t), 4);
    const auto delayMs = static_cast<std::int32_t>(std::lround(g.FirstSampleTime[t] * 1000.0));
    Put(b, r + segy_layout::DelayTimeField, static_cast<std::uint32_t>(static_cast<std::uint16_t>(delayMs)), 2);
    Put(b, r + 114, static_cast<std::uint32_t>(g.SampleCount), 2);
    Put(b, r + 116, static_cast<std::uint32_t>(std::lround(g.SampleInterval * 1e6)), 2);
    for (std::size_t i = 0; i < g.SampleCount; ++i)
      Put(b, r + segy_layout::TraceHeaderSize + 4 * i,
          std::bit_cast<std::uint32_t>(g.Samples[t * g.SampleCount + i]), 4);
  }
  return b;
}

inline void WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The scratch folder of files/tests, with the string paths these tests pass around.
class Scratch : public files::testing::ScratchFolder {
public:
  [[nodiscard]] std::string File(const std::string& name) const { return (Path() / name).string(); }
};

}  // namespace picking::testing
