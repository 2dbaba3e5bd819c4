#pragma once
// The CSV texts of the viewer's exports: the samples of the trace window, the points of the
// spectrum window and the traces in view of the gather. Numbers in their shortest round-trip
// form, so that reading them gives back the very bits shown: amplitudes as the 32-bit samples
// they are, frequencies and powers as doubles. Sample times are whole microseconds in the
// format, so they are written as the exact decimal seconds they are ("0.051", never
// "0.051000000000000004"). Lines end with "\n". No Qt, no files.

#include <cstdint>
#include <span>
#include <string>

namespace csv_export {

inline constexpr const char* SamplesHeader = "time,amplitude";
inline constexpr const char* SpectrumHeader = "frequency,power";

// When the samples of a trace lie: sample i (of the file's trace, from 0) at
// FirstMicroseconds + i * IntervalMicroseconds.
struct SampleClock {
  std::int64_t FirstMicroseconds = 0;
  std::int64_t IntervalMicroseconds = 0;
  [[nodiscard]] std::int64_t At(std::int64_t i) const {
    return FirstMicroseconds + i * IntervalMicroseconds;
  }
};

// Row k holds sample firstIndex + k; amplitudes hold float values.
[[nodiscard]] std::string SamplesCsv(const SampleClock& clock, std::int32_t firstIndex,
                                     std::span<const double> amplitudes);
[[nodiscard]] std::string SpectrumCsv(std::span<const double> frequencies,
                                      std::span<const double> powers);

// traceCount traces of sampleCount samples each, trace after trace, numbered from
// firstTrace; rows firstSample ... lastSample, the time of row i being firstTime + i * interval
// (both whole microseconds, as the format holds them).
// A header "time,trace N,trace N+1,...".
struct GatherBlock {
  std::int64_t FirstTrace = 0;
  std::int64_t TraceCount = 0;
  std::int32_t SampleCount = 0;
  std::span<const float> Samples;
  double FirstTime = 0;
  double Interval = 0;
  std::int32_t FirstSample = 0;
  std::int32_t LastSample = -1;
};
[[nodiscard]] std::string GatherCsv(const GatherBlock& block);

void AppendFloat(float value, std::string& out);
void AppendDouble(double value, std::string& out);
// Microseconds as exact decimal seconds, trailing zeros dropped: 51000 -> "0.051", -2000 ->
// "-0.002", 0 -> "0".
void AppendMicroseconds(std::int64_t microseconds, std::string& out);

} // namespace csv_export
