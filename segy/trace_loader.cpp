#include "segy/trace_loader.h"

#include "segy/sample_range.h"
#include "segy/trace_file.h"

LoadStatus TraceLoader::Load(const std::string& path, std::int32_t traceNumber, float startTime,
                             float endTime, DeadTraceCheck deadCheck, LoadedTrace& trace) {
  // Four system calls: the open, the binary header, the record in one scatter read, the
  // close. The record goes into scratch, which is swapped into the trace only once it has
  // passed every test, so a refused or cut record writes nothing and nothing is copied; the
  // trace's old store is the next call's scratch.
  thread_local SampleStore scratch;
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
  if (const LoadStatus read = file.ReadTrace(traceNumber, deadCheck, header, scratch);
      read != LoadStatus::Loaded) {
    return read;
  }
  const SampleIndexRange range = SampleRange(startTime, endTime, header.FirstSampleTime,
                                             layout.SampleInterval, layout.SampleCount);
  static_cast<RecordFormat&>(trace) = layout;
  static_cast<TraceHeaderValues&>(trace) = header;
  trace.FirstIndex = range.FirstIndex;
  trace.LastIndex = range.LastIndex;
  swap(trace.Samples, scratch);
  return LoadStatus::Loaded;
}
