#pragma once
// One trace as TraceLoader::Load hands it over. Times are seconds unless the field says
// otherwise. Valid only after a load that returned LoadStatus::Loaded.

#include <array>
#include <cstdint>

#include "segy/segy_layout.h"

struct LoadedTrace {
  std::int32_t SampleCount = 0;  // 1 ... 32767 once loaded
  double SampleInterval = 0.0;   // > 0 once loaded
  std::int16_t FormatCode = 0;   // 0 ... 4 once loaded
  bool TwoByteSamples = false;   // format code 3: 16-bit integer samples
  std::int32_t RecordLength = 0; // bytes: trace header plus samples
  std::int16_t TraceIdCode = 0;
  std::int16_t DelayTime = 0;   // milliseconds
  std::int32_t ExtraDelay = 0;  // milliseconds, added to DelayTime
  double FirstSampleTime = 0.0; // (DelayTime + ExtraDelay) * 0.001
  // Entries 0 ... SampleCount - 1 hold the samples; the rest are undefined.
  std::array<float, MaxTraceSamples> Samples;
  // The time window's samples, both inclusive; empty when FirstIndex > LastIndex.
  // FirstIndex is at least 0 and LastIndex at most SampleCount - 1.
  std::int32_t FirstIndex = 0;
  std::int32_t LastIndex = -1;
  // Every field and every entry of Samples, compared as floats: a NaN never equals itself.
  bool operator==(const LoadedTrace&) const = default;
};
