#pragma once
// Reads one trace of a little-endian SEG-Y file. Every call opens the file, reads the
// binary header and one trace record, and closes the file again. The only state kept between
// calls is a scratch store of the thread's, whose contents no call relies on, so a call made
// while another window's message is on screen is safe. Prints nothing and shows nothing: the
// caller reports the outcome.

#include <cstdint>
#include <string>

#include "segy/load_status.h"
#include "segy/loaded_trace.h"
#include "segy/trace_decoding.h"

class TraceLoader {
public:
  // traceNumber counts records from 0. startTime and endTime (seconds) select the sample
  // range (see SampleRange). deadCheck Refuse refuses traces whose identification code is
  // negative or 2. trace is written only when the result is Loaded.
  [[nodiscard]] static LoadStatus Load(const std::string& path, std::int32_t traceNumber,
                                       float startTime, float endTime, DeadTraceCheck deadCheck,
                                       LoadedTrace& trace);
};
