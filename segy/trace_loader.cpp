#include "segy/trace_loader.h"

#include <span>

#include "segy/sample_range.h"
#include "segy/trace_file.h"

LoadStatus TraceLoader::Load(const std::string& path, std::int32_t traceNumber, float startTime,
                             float endTime, DeadTraceCheck deadCheck, LoadedTrace& trace) {
  // The open, the binary header, the record in one scatter read and the close: two-byte
  // samples come through a buffer, whose short read is the end of the file; four-byte ones
  // straight into the trace after a size query, which costs less than a copy and keeps a
  // refused or cut record from writing into the trace.
  TraceFile file;
  if (const LoadStatus opened = file.Open(path, RecordCount::Unknown);
      opened != LoadStatus::Loaded) {
    return opened;
  }
  if (traceNumber < 0) {
    return LoadStatus::BadTraceNumber;
  }
  const TraceFileLayout& layout = file.Layout();
  TraceHeaderValues header;
  if (const LoadStatus read = file.ReadTrace(traceNumber, deadCheck, header, trace.Samples);
      read != LoadStatus::Loaded) {
    return read;
  }
  const SampleIndexRange range = SampleRange(startTime, endTime, header.FirstSampleTime,
                                             layout.SampleInterval, layout.SampleCount);
  static_cast<RecordFormat&>(trace) = layout;
  static_cast<TraceHeaderValues&>(trace) = header;
  trace.FirstIndex = range.FirstIndex;
  trace.LastIndex = range.LastIndex;
  return LoadStatus::Loaded;
}
