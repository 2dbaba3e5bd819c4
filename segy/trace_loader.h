#pragma once
// Reads one trace of a little-endian SEG-Y file. Every call opens the file, reads the
// binary header and one trace record with buffers of its own, and closes the file again:
// nothing is shared between calls, so a call made while another window's message is on
// screen is safe.

#include <cstdint>
#include <string>

#include "segy/load_status.h"
#include "segy/loaded_trace.h"

class TraceLoader {
public:
  // traceNumber counts records from 0. startTime and endTime select the sample range
  // (see SampleRange). checkDead refuses traces whose identification code is negative
  // or 2. Shows nothing; an open failure only writes "fdopen failed" to standard output.
  // trace is written only when the result is Loaded.
  [[nodiscard]] static LoadStatus Load(const std::string& path, std::int32_t traceNumber,
                                       float startTime, float endTime, bool checkDead,
                                       LoadedTrace& trace);
};
