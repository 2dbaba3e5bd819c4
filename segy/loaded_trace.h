#pragma once
// One trace as TraceLoader::Load hands it over: the file's record format, the trace's header
// values (trace_decoding.h) and its samples. Times are seconds unless the field says
// otherwise. Valid only after a load that returned LoadStatus::Loaded.

#include <cstdint>

#include "segy/sample_store.h"
#include "segy/segy_layout.h"
#include "segy/trace_decoding.h"

struct LoadedTrace : RecordFormat, TraceHeaderValues {
  // Entries 0 ... SampleCount - 1 hold the samples; the rest are undefined.
  SampleStore Samples;
  // The time window's samples, both inclusive; empty when FirstIndex > LastIndex.
  // FirstIndex is at least 0 and LastIndex at most SampleCount - 1.
  std::int32_t FirstIndex = 0;
  std::int32_t LastIndex = -1;
  // Every field and every entry of Samples, compared as floats: a NaN never equals itself.
  bool operator==(const LoadedTrace&) const = default;
};
