#include "picking/survey_geometry.h"

#include <algorithm>

namespace picking {

double ScaledCoordinate(std::int32_t value, std::int16_t scalar) {
  if (scalar > 0) return static_cast<double>(value) * scalar;
  if (scalar < 0) return static_cast<double>(value) / -static_cast<double>(scalar);
  return static_cast<double>(value);
}

std::vector<TraceGeometry> GatherGeometry(std::span<const TraceHeaderGeometryFields> headers,
                                          double spacing, GeometrySource* used) {
  const bool coordinates = std::any_of(headers.begin(), headers.end(), [](const auto& h) {
    return h.SourceX != 0 || h.GroupX != 0;
  });
  const bool offsets = std::any_of(headers.begin(), headers.end(),
                                   [](const auto& h) { return h.Offset != 0; });
  const GeometrySource source = coordinates ? GeometrySource::Coordinates
                                : offsets   ? GeometrySource::Offsets
                                            : GeometrySource::Spacing;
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
  if (used != nullptr) *used = source;
  return geometry;
}

}  // namespace picking
