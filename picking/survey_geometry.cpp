#include "picking/survey_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "segy/segy_layout.h"

namespace picking {

namespace {

// Trace header fields of the geometry, byte offsets from the header's start.
enum GeometryField : std::size_t {
  OffsetField = 36,            // 32-bit
  ReceiverElevationField = 40, // 32-bit
  SourceElevationField = 44,   // 32-bit
  ElevationScalarField = 68,   // 16-bit
  CoordinateScalarField = 70,  // 16-bit
  SourceXField = 72,           // 32-bit
  GroupXField = 80,            // 32-bit
};
static_assert(GroupXField + 4 <= segy_layout::TraceHeaderSize);

template <typename T> T ReadLittle(TraceHeaderBytes bytes, std::size_t at) {
  unsigned char raw[sizeof(T)];
  std::memcpy(raw, bytes.data() + at, sizeof(T));
  std::uint32_t v = 0;
  for (std::size_t i = sizeof(T); i-- > 0;)
    v = (v << 8) | raw[i];
  return static_cast<T>(v);
}

} // namespace

TraceHeaderGeometryFields DecodeGeometryFields(TraceHeaderBytes bytes) {
  TraceHeaderGeometryFields f;
  f.CoordinateScalar = ReadLittle<std::int16_t>(bytes, CoordinateScalarField);
  f.SourceX = ReadLittle<std::int32_t>(bytes, SourceXField);
  f.GroupX = ReadLittle<std::int32_t>(bytes, GroupXField);
  f.Offset = ReadLittle<std::int32_t>(bytes, OffsetField);
  f.ElevationScalar = ReadLittle<std::int16_t>(bytes, ElevationScalarField);
  f.ReceiverElevation = ReadLittle<std::int32_t>(bytes, ReceiverElevationField);
  f.SourceElevation = ReadLittle<std::int32_t>(bytes, SourceElevationField);
  return f;
}

namespace {

std::vector<double> Elevations(std::span<const TraceHeaderGeometryFields> headers,
                               std::int32_t TraceHeaderGeometryFields::*field) {
  std::vector<double> z;
  if (std::none_of(headers.begin(), headers.end(),
                   [field](const auto& h) { return h.*field != 0; }))
    return z;
  z.reserve(headers.size());
  for (const auto& h : headers)
    z.push_back(ScaledCoordinate(h.*field, h.ElevationScalar));
  return z;
}

} // namespace

std::vector<double> GatherElevations(std::span<const TraceHeaderGeometryFields> headers) {
  return Elevations(headers, &TraceHeaderGeometryFields::ReceiverElevation);
}

std::vector<double> GatherSourceElevations(std::span<const TraceHeaderGeometryFields> headers) {
  return Elevations(headers, &TraceHeaderGeometryFields::SourceElevation);
}

bool FiniteGeometry(std::span<const TraceGeometry> geometry) {
  return std::all_of(geometry.begin(), geometry.end(), [](const TraceGeometry& g) {
    return std::isfinite(g.SourceX) && std::isfinite(g.ReceiverX) && std::isfinite(g.Offset);
  });
}

double ScaledCoordinate(std::int32_t value, std::int16_t scalar) {
  if (scalar > 0)
    return static_cast<double>(value) * scalar;
  if (scalar < 0)
    return static_cast<double>(value) / -static_cast<double>(scalar);
  return static_cast<double>(value);
}

std::vector<TraceGeometry> GatherGeometry(std::span<const TraceHeaderGeometryFields> headers,
                                          double spacing, GeometrySource* used) {
  // All receivers at one place, as a header of copied or missing fields gives.
  const auto oneReceiver = [&](auto receiverOf) {
    return headers.size() > 1 && std::all_of(headers.begin(), headers.end(), [&](const auto& h) {
             return receiverOf(h) == receiverOf(headers[0]);
           });
  };
  const bool coordinates = std::any_of(headers.begin(), headers.end(), [](const auto& h) {
    return h.SourceX != 0 || h.GroupX != 0;
  });
  const bool offsets =
      std::any_of(headers.begin(), headers.end(), [](const auto& h) { return h.Offset != 0; }) &&
      !oneReceiver([](const auto& h) { return h.Offset; });
  GeometrySource source = GeometrySource::Spacing;
  if (coordinates &&
      !oneReceiver([](const auto& h) { return ScaledCoordinate(h.GroupX, h.CoordinateScalar); }))
    source = GeometrySource::Coordinates;
  else if (coordinates && offsets)
    source = GeometrySource::SourceAndOffsets;
  else if (offsets)
    source = GeometrySource::Offsets;
  std::vector<TraceGeometry> geometry;
  geometry.reserve(headers.size());
  for (std::size_t t = 0; t < headers.size(); ++t) {
    const TraceHeaderGeometryFields& h = headers[t];
    TraceGeometry g;
    switch (source) {
    case GeometrySource::Coordinates:
      g.SourceX = ScaledCoordinate(h.SourceX, h.CoordinateScalar);
      g.ReceiverX = ScaledCoordinate(h.GroupX, h.CoordinateScalar);
      break;
    case GeometrySource::SourceAndOffsets:
      g.SourceX = ScaledCoordinate(h.SourceX, h.CoordinateScalar);
      g.ReceiverX = g.SourceX + static_cast<double>(h.Offset);
      break;
    case GeometrySource::Offsets:
      g.ReceiverX = static_cast<double>(h.Offset);
      break;
    case GeometrySource::Spacing:
      g.ReceiverX = static_cast<double>(t) * spacing;
      break;
    }
    g.Offset = g.ReceiverX - g.SourceX;
    geometry.push_back(g);
  }
  if (used != nullptr)
    *used = source;
  return geometry;
}

} // namespace picking
