#pragma once
// Outcomes of TraceLoader::Load. The refusals are listed in the order the load tests them;
// ReadFailed can arise at either read.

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

// The fixed text the window shows for a status, or nullptr when it shows nothing.
[[nodiscard]] const char* LoadStatusMessage(LoadStatus status);
