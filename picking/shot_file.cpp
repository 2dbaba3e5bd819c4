#include "picking/shot_file.h"

#include <cerrno>
#include <new>
#include <stdexcept>

#include "picking/seg2_shot_file.h"
#include "segy/segy_layout.h"
#include "segy/trace_file.h"

namespace picking {
namespace {

ShotFileOutcome Refused(LoadStatus s, int error) {
  // A record missing or dead here means the file shrank while it was read.
  const bool failedRead = s == LoadStatus::ReadFailed || s == LoadStatus::PastEndOfFile ||
                          s == LoadStatus::BadTraceNumber || s == LoadStatus::DeadTrace;
  if (failedRead)
    return {ShotFileStatus::Refused, LoadStatus::ReadFailed, error};
  return {ShotFileStatus::Refused, s, s == LoadStatus::OpenFailed ? error : 0};
}

} // namespace

ShotFileOutcome ReadShotFile(const std::string& path, ShotFile& out) {
  if (IsSeg2ShotFile(path)) {
    ShotFile seg2;
    const ShotFileOutcome read = ReadSeg2ShotFile(path, seg2);
    if (read.Status != ShotFileStatus::Read)
      return read;
    seg2.Shots = {{0, static_cast<std::int64_t>(seg2.Gather.TraceCount), 0}};
    out = std::move(seg2);
    return read;
  }
  TraceFile file;
  errno = 0;
  if (const LoadStatus opened = file.Open(path); opened != LoadStatus::Loaded) {
    return Refused(opened, errno);
  }
  const TraceFileLayout& layout = file.Layout();
  if (layout.TraceCount <= 0)
    return {ShotFileStatus::NoTraces};
  const auto traces = static_cast<std::size_t>(layout.TraceCount);
  const auto samples = static_cast<std::size_t>(layout.SampleCount);
  ShotFile shot;
  std::vector<TraceHeaderValues> headers;
  std::vector<unsigned char> headerBytes;
  try {
    shot.Gather.Samples.resize(traces * samples);
    headers.resize(traces);
    headerBytes.resize(traces * segy_layout::TraceHeaderSize);
  } catch (const std::bad_alloc&) {
    return {ShotFileStatus::TooLarge};
  } catch (const std::length_error&) {
    return {ShotFileStatus::TooLarge};
  }
  errno = 0;
  LoadStatus read = file.ReadTraces(0, layout.TraceCount, headers, shot.Gather.Samples);
  if (read == LoadStatus::Loaded)
    read = file.ReadTraceHeaderBytes(0, layout.TraceCount, headerBytes);
  if (read != LoadStatus::Loaded)
    return Refused(read, errno);

  GatherData& g = shot.Gather;
  g.TraceCount = traces;
  g.SampleCount = samples;
  g.SampleInterval = layout.SampleInterval;
  g.FirstSampleTime.resize(traces);
  g.Dead.resize(traces);
  shot.Headers.resize(traces);
  std::vector<std::int32_t> records(traces);
  for (std::size_t t = 0; t < traces; ++t) {
    g.FirstSampleTime[t] = headers[t].FirstSampleTime;
    g.Dead[t] = IsDeadTrace(headers[t].TraceIdCode);
    const TraceHeaderBytes header(headerBytes.data() + t * segy_layout::TraceHeaderSize,
                                  segy_layout::TraceHeaderSize);
    shot.Headers[t] = DecodeGeometryFields(header);
    records[t] = DecodeFieldRecord(header);
  }
  shot.Shots = SplitIntoShots(records);
  out = std::move(shot);
  return {};
}

GatherData ShotGather(const GatherData& file, const ShotRange& shot) {
  GatherData g;
  if (shot.First < 0 || shot.Count < 0 ||
      static_cast<std::size_t>(shot.First + shot.Count) > file.TraceCount)
    return g;
  const auto first = static_cast<std::size_t>(shot.First);
  const auto count = static_cast<std::size_t>(shot.Count);
  g.TraceCount = count;
  g.SampleCount = file.SampleCount;
  g.SampleInterval = file.SampleInterval;
  const auto sample = [&](std::size_t t) {
    return file.Samples.begin() + static_cast<std::ptrdiff_t>(t * file.SampleCount);
  };
  g.Samples.assign(sample(first), sample(first + count));
  const auto from = static_cast<std::ptrdiff_t>(first), to = from + shot.Count;
  g.FirstSampleTime.assign(file.FirstSampleTime.begin() + from, file.FirstSampleTime.begin() + to);
  g.Dead.assign(file.Dead.begin() + from, file.Dead.begin() + to);
  return g;
}

} // namespace picking
