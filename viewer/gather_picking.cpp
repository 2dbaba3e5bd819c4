#include "viewer/gather_picking.h"

#include <span>
#include <stdexcept>

#include "segy/segy_layout.h"
#include "segy/segy_standard.h"

namespace {

using namespace segy_standard;

constexpr FieldSlot kOffset = Slot(TraceHeaderFields, 37, 1);
constexpr FieldSlot kCoordinateScalar = Slot(TraceHeaderFields, 71, 1);
constexpr FieldSlot kSourceX = Slot(TraceHeaderFields, 73, 1);
constexpr FieldSlot kGroupX = Slot(TraceHeaderFields, 81, 1);
static_assert(kOffset.Width == 4 && kCoordinateScalar.Width == 2 && kSourceX.Width == 4 &&
              kGroupX.Width == 4);

constexpr auto kHeaderBytes = static_cast<std::size_t>(segy_layout::TraceHeaderSize);

} // namespace

LoadStatus ReadPickerGather(const TraceFile& file, std::int64_t first, std::int64_t count,
                            picking::GatherData& out) {
  const TraceFileLayout& layout = file.Layout();
  if (count < 0)
    return LoadStatus::PastEndOfFile;
  const auto n = static_cast<std::size_t>(count);
  const auto samples = static_cast<std::size_t>(layout.SampleCount);
  picking::GatherData g;
  g.TraceCount = n;
  g.SampleCount = samples;
  g.SampleInterval = layout.SampleInterval;
  g.Samples.resize(n * samples);
  std::vector<TraceHeaderValues> headers(n);
  if (const LoadStatus s = file.ReadTraces(first, count, headers, g.Samples); s != LoadStatus::Loaded)
    return s;
  g.FirstSampleTime.reserve(n);
  g.Dead.reserve(n);
  for (const TraceHeaderValues& h : headers) {
    g.FirstSampleTime.push_back(h.FirstSampleTime);
    g.Dead.push_back(IsDeadTrace(h.TraceIdCode));
  }
  out = std::move(g);
  return LoadStatus::Loaded;
}

LoadStatus ReadGeometryFields(const TraceFile& file,
                              std::vector<picking::TraceHeaderGeometryFields>& out) {
  const std::int64_t count = file.Layout().TraceCount;
  const auto n = static_cast<std::size_t>(count);
  std::vector<unsigned char> bytes(n * kHeaderBytes);
  if (const LoadStatus s = file.ReadTraceHeaderBytes(0, count, bytes); s != LoadStatus::Loaded)
    return s;
  std::vector<picking::TraceHeaderGeometryFields> fields(n);
  constexpr ByteOrder le = ByteOrder::LittleEndian;
  for (std::size_t t = 0; t < n; ++t) {
    const unsigned char* h = bytes.data() + t * kHeaderBytes;
    fields[t].Offset = static_cast<std::int32_t>(LoadSigned(h, kOffset, le));
    fields[t].CoordinateScalar = static_cast<std::int16_t>(LoadSigned(h, kCoordinateScalar, le));
    fields[t].SourceX = static_cast<std::int32_t>(LoadSigned(h, kSourceX, le));
    fields[t].GroupX = static_cast<std::int32_t>(LoadSigned(h, kGroupX, le));
  }
  out = std::move(fields);
  return LoadStatus::Loaded;
}
