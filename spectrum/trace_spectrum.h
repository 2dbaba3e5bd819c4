#pragma once
// The spectrum of one loaded trace's time window: segment length, limit, zero padding,
// the estimate and its frequency axis. No window code and no texts: the caller plots the
// points or shows the outcome's message.

#include <cstdint>
#include <vector>

#include "segy/loaded_trace.h"

// Longest analysis run, the capacity of a trace's sample store.
inline constexpr std::int32_t MaxSpectrumRun = MaxTraceSamples;

enum class SpectrumOutcome {
  Computed,
  TooLong,           // (2K+1)*M exceeds MaxSpectrumRun
  BadSampleInterval, // not a positive finite interval: no frequency axis
  NonFiniteSamples,  // the window holds an infinity or a NaN
  Overflow,          // finite samples so large that the spectrum is not finite
  NoMemory,          // silent: the chart just stays as it was
};

struct SpectrumPoint {
  double x; // frequency, Hz
  double y; // power, the single-precision estimate widened
};

struct TraceSpectrum {
  SpectrumOutcome Outcome = SpectrumOutcome::NoMemory;
  std::vector<SpectrumPoint> Points; // M points from 0 Hz when Computed, else empty
};

// subWindowCount is the window's field: a value below 1 is set to 1 there and used as 1.
// trace must come from a load that returned Loaded.
[[nodiscard]] TraceSpectrum ComputeTraceSpectrum(const LoadedTrace& trace,
                                                 std::int32_t& subWindowCount);
