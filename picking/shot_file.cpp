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
  if (IsSeg2ShotFile(path))
    return ReadSeg2ShotFile(path, out);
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
  for (std::size_t t = 0; t < traces; ++t) {
    g.FirstSampleTime[t] = headers[t].FirstSampleTime;
    g.Dead[t] = IsDeadTrace(headers[t].TraceIdCode);
    shot.Headers[t] = DecodeGeometryFields(TraceHeaderBytes(
        headerBytes.data() + t * segy_layout::TraceHeaderSize, segy_layout::TraceHeaderSize));
  }
  out = std::move(shot);
  return {};
}

} // namespace picking
