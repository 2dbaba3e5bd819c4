#pragma once
// Outcomes of every read of a SEG-Y file: SegyFile, TraceFile, TraceHeaderRows and
// TraceLoader::Load, whose refusals are listed in the order the load tests them; ReadFailed
// can arise at any read. The programs turn them into messages.

enum class LoadStatus {
  Loaded,
  NoFile,           // empty path; nothing is shown
  OpenFailed,       // the window writes "fdopen failed" to standard output; nothing is shown
  HeaderReadFailed, // file shorter than the binary header
  ReadFailed,       // a read error other than the end of the file
  BadFormatCode,
  BadSampleCount,    // samples per trace 0 or below
  BadSampleInterval, // sample interval 0 or below
  BadTraceNumber,    // negative trace number
  PastEndOfFile,     // the record is not wholly inside the file
  DeadTrace,         // only when the caller asked for the dead-trace test
};
