#pragma once
// Where each trace's source and receiver lie along the line, from the trace headers.
// Metres; positions along one line (x only). Offset is receiver minus source, signed.

#include <cstdint>
#include <span>
#include <vector>

#include "segy/trace_decoding.h"

namespace picking {

struct TraceGeometry {
  double SourceX = 0.0;
  double ReceiverX = 0.0;
  double Offset = 0.0;
  bool operator==(const TraceGeometry&) const = default;
};

enum class GeometrySource {
  Coordinates,      // group X and source X with the coordinate scalar
  SourceAndOffsets, // the coordinates put every receiver at one place, the offsets do not:
                    // source X with the scalar, receiver = source + offset
  Offsets,          // all coordinates zero: receiver = offset, source = 0
  Spacing,          // none of the above: receiver = trace number (from 0) x spacing, source 0
};

// The header fields the geometry is made of, as they lie in the trace header.
struct TraceHeaderGeometryFields {
  std::int16_t CoordinateScalar = 0;  // bytes 71-72: > 0 multiplier, < 0 divisor, 0 as 1
  std::int32_t SourceX = 0;           // bytes 73-76
  std::int32_t GroupX = 0;            // bytes 81-84
  std::int32_t Offset = 0;            // bytes 37-40 (not scaled)
  std::int16_t ElevationScalar = 0;   // bytes 69-70, as the coordinate scalar
  std::int32_t ReceiverElevation = 0; // bytes 41-44
  std::int32_t SourceElevation = 0;   // bytes 45-48, as the receiver's
};

// The fields above from a trace header as it lies in a PC-format file (little-endian).
[[nodiscard]] TraceHeaderGeometryFields DecodeGeometryFields(TraceHeaderBytes bytes);

// One geometry a trace. The choice is made for the whole gather: coordinates when any trace
// has a non-zero source or group X, else offsets when any trace has a non-zero offset, else
// the spacing. A choice that puts every receiver of a gather of two or more traces at one
// place tells nothing and gives way to the next: degenerate coordinates to the source X and
// the offsets, degenerate offsets to the spacing. used (when given) says which was taken.
// Positions may come out non-finite (a huge spacing); the caller refuses those.
[[nodiscard]] std::vector<TraceGeometry>
GatherGeometry(std::span<const TraceHeaderGeometryFields> headers, double spacing,
               GeometrySource* used = nullptr);

// The receivers' elevations (metres, with the elevation scalar), or none when every trace's
// is zero: a header that says nothing about heights.
[[nodiscard]] std::vector<double>
GatherElevations(std::span<const TraceHeaderGeometryFields> headers);

// The sources' elevations, one a trace, in the same way (none when every trace's is zero).
[[nodiscard]] std::vector<double>
GatherSourceElevations(std::span<const TraceHeaderGeometryFields> headers);

// Every source, receiver and offset finite.
[[nodiscard]] bool FiniteGeometry(std::span<const TraceGeometry> geometry);

// A header coordinate with the scalar applied.
[[nodiscard]] double ScaledCoordinate(std::int32_t value, std::int16_t scalar);

} // namespace picking
