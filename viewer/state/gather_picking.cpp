#include "viewer/state/gather_picking.h"

#include <span>
#include <stdexcept>

#include "segy/segy_layout.h"

namespace {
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
  if (const LoadStatus s = file.ReadTraces(first, count, headers, g.Samples);
      s != LoadStatus::Loaded)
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
  for (std::size_t t = 0; t < n; ++t)
    fields[t] = picking::DecodeGeometryFields(
        TraceHeaderBytes(bytes.data() + t * kHeaderBytes, kHeaderBytes));
  out = std::move(fields);
  return LoadStatus::Loaded;
}

LoadStatus ReadGatherHeaders(const TraceFile& file, GatherHeaders& out) {
  const std::int64_t count = file.Layout().TraceCount;
  const auto n = static_cast<std::size_t>(count);
  std::vector<unsigned char> bytes(n * kHeaderBytes);
  if (const LoadStatus s = file.ReadTraceHeaderBytes(0, count, bytes); s != LoadStatus::Loaded)
    return s;
  GatherHeaders h;
  h.Fields.resize(n);
  h.Dead.resize(n);
  std::vector<std::int32_t> records(n);
  for (std::size_t t = 0; t < n; ++t) {
    const TraceHeaderBytes header(bytes.data() + t * kHeaderBytes, kHeaderBytes);
    h.Fields[t] = picking::DecodeGeometryFields(header);
    h.Dead[t] = IsDeadTrace(DecodeTraceHeader(header).TraceIdCode);
    records[t] = picking::DecodeFieldRecord(header);
  }
  h.Shots = picking::SplitIntoShots(records);
  out = std::move(h);
  return LoadStatus::Loaded;
}
