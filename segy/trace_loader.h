#pragma once
// Reads one trace of a little-endian SEG-Y file. Every call opens the file, reads the
// binary header and one trace record with buffers of its own, and closes the file again:
// nothing is shared between calls, so a call made while another window's message is on
// screen is safe. Prints nothing and shows nothing: the caller reports the outcome.

#include <cstdint>
#include <string>

#include "segy/load_status.h"
#include "segy/loaded_trace.h"
#include "segy/trace_decoding.h"

class TraceLoader {
public:
  // traceNumber counts records from 0. startTime and endTime (seconds) select the sample
  // range (see SampleRange). deadCheck Refuse refuses traces whose identification code is
  // negative or 2. trace is written only when the result is Loaded (its samples excepted
  // when the file shrinks or fails while being read).
  [[nodiscard]] static LoadStatus Load(const std::string& path, std::int32_t traceNumber,
                                       float startTime, float endTime, DeadTraceCheck deadCheck,
                                       LoadedTrace& trace);
};
