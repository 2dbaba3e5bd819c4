#pragma once
// Shot files in the PC format (little-endian SEG-Y, 4-byte float samples) from generated
// gathers, written by segy/testing/segy_writer.h with the header fields a field recorder
// fills: sequence numbers, the id code, delays, offsets, coordinates with a scalar,
// elevations, the field record number. A line of several shots goes into one file as a
// recorder writes it: the shots one after the other, each its own field record. And the
// scratch folder of files/testing.

#include <cmath>
#include <cstdint>
#include <fstream>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "files/testing/scratch_folder.h"
#include "picking/first_break_picker.h"
#include "segy/testing/segy_writer.h"

namespace picking::testing {

struct ShotHeaders {
  std::int16_t CoordinateScalar = -10; // decimetres, as many recorders write
  std::vector<std::int32_t> SourceX, GroupX, Offset, Elevation; // per trace, or empty (zeros)
  std::int32_t SourceElevation = 0;                             // every trace's
  std::int32_t Record = 1;                                      // bytes 9-12, every trace's
};

// The traces of one shot, numbered on from the traces already in the file.
inline void AddShotTraces(segy_testing::SegyWriter& file, const GatherData& g, const ShotHeaders& h,
                          std::size_t before) {
  const auto interval = static_cast<int>(std::lround(g.SampleInterval * 1e6));
  const auto at = [](const std::vector<std::int32_t>& v, std::size_t t) {
    return t < v.size() ? v[t] : 0;
  };
  for (std::size_t t = 0; t < g.TraceCount; ++t) {
    segy_testing::Trace trace;
    const auto number = static_cast<std::int64_t>(before + t + 1);
    trace.IdCode = g.Dead[t] ? 2 : 1;
    trace.DelayMs = static_cast<std::int16_t>(std::lround(g.FirstSampleTime[t] * 1000.0));
    trace.Offset = at(h.Offset, t);
    trace.CoordinateScalar = h.CoordinateScalar;
    trace.SourceX = at(h.SourceX, t);
    trace.GroupX = at(h.GroupX, t);
    trace.Header = {{1, number},
                    {5, number},
                    {9, h.Record}, // sequence in line and file, record
                    {13, static_cast<std::int64_t>(t + 1)},
                    {41, at(h.Elevation, t)}, // channel, elevations
                    {45, h.SourceElevation},
                    {69, 1},
                    {115, static_cast<std::int64_t>(g.SampleCount)},
                    {117, interval}};
    const auto first = g.Samples.begin() + static_cast<std::ptrdiff_t>(t * g.SampleCount);
    trace.Samples.assign(first, first + static_cast<std::ptrdiff_t>(g.SampleCount));
    file.Add(trace);
  }
}

inline std::vector<unsigned char> ShotFileBytes(const GatherData& g, const ShotHeaders& h) {
  const auto interval = static_cast<int>(std::lround(g.SampleInterval * 1e6));
  segy_testing::SegyWriter file(segy_testing::Pc(static_cast<int>(g.SampleCount), interval));
  AddShotTraces(file, g, h, 0);
  return file.Bytes();
}

// Several shots of one sample count and interval in one file, in order.
inline std::vector<unsigned char> LineFileBytes(std::span<const GatherData> shots,
                                                std::span<const ShotHeaders> headers) {
  const GatherData& first = shots.front();
  const auto interval = static_cast<int>(std::lround(first.SampleInterval * 1e6));
  segy_testing::SegyWriter file(segy_testing::Pc(static_cast<int>(first.SampleCount), interval));
  std::size_t before = 0;
  for (std::size_t s = 0; s < shots.size(); ++s) {
    AddShotTraces(file, shots[s], headers[s], before);
    before += shots[s].TraceCount;
  }
  return file.Bytes();
}

using segy_testing::WriteBytes;

inline std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

using Scratch = files::testing::ScratchFolder;

} // namespace picking::testing
