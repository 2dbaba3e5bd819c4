#include "segy/seismic_unix.h"

#include "segy/segy_standard.h"

namespace segy_standard {

std::optional<SeismicUnixShape> SeismicUnixShapeIn(const unsigned char* header, std::int64_t size,
                                                   ByteOrder order) {
  SeismicUnixShape shape;
  shape.Order = order;
  shape.SampleCount = static_cast<int>(LoadUnsigned(header, trace_field::SampleCount, order));
  shape.SampleInterval = static_cast<int>(LoadUnsigned(header, trace_field::SampleInterval, order));
  const std::int64_t record = TraceHeaderSize + 4 * std::int64_t{shape.SampleCount};
  if (shape.SampleCount <= 0 || size < record || size % record != 0) {
    return std::nullopt;
  }
  shape.Traces = static_cast<std::uint64_t>(size / record);
  return shape;
}

std::optional<SeismicUnixShape> DetectSeismicUnix(const unsigned char* header, std::int64_t size) {
  const auto little = SeismicUnixShapeIn(header, size, ByteOrder::LittleEndian);
  const auto big = SeismicUnixShapeIn(header, size, ByteOrder::BigEndian);
  if (little && big && little->SampleInterval == 0 && big->SampleInterval != 0) {
    return big;
  }
  return little ? little : big;
}

} // namespace segy_standard
