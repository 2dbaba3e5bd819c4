#pragma once
// Seismic Unix files: trace records only (a 240-byte trace header laid out as the SEG-Y
// one, then IEEE singles), no textual or binary file header, in the byte order of the
// machine that wrote them. Pure functions over the file's first bytes and its size.

#include <cstdint>
#include <optional>

#include "segy/byte_order.h"

namespace segy_standard {

struct SeismicUnixShape {
  ByteOrder Order = ByteOrder::LittleEndian;
  int SampleCount = 0;    // bytes 115-116 of the first trace header
  int SampleInterval = 0; // bytes 117-118, microseconds
  std::uint64_t Traces = 0;
};

// The first trace header's sample count read in `order`, as records of IEEE singles, and
// whether those records fill the file exactly.
[[nodiscard]] std::optional<SeismicUnixShape>
SeismicUnixShapeIn(const unsigned char* firstTraceHeader, std::int64_t fileSize, ByteOrder order);

// The order in which the first trace header's sample count fills the file exactly; when both
// do, the one with an interval, else little-endian (the writers' usual machines). An interval
// of 0 is a Seismic Unix file still, one that needs the interval given. Needs 240 bytes.
[[nodiscard]] std::optional<SeismicUnixShape>
DetectSeismicUnix(const unsigned char* firstTraceHeader, std::int64_t fileSize);

} // namespace segy_standard
