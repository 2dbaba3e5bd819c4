#pragma once
// The CSV texts of the viewer's exports: the samples of the trace window, the points of the
// spectrum window and the traces in view of the gather. Numbers in their shortest round-trip
// form, so that reading them gives back the very bits shown: amplitudes as the 32-bit samples
// they are, times, frequencies and powers as doubles. Lines end with "\n". No Qt, no files.

#include <cstdint>
#include <span>
#include <string>

namespace csv_export {

inline constexpr const char* SamplesHeader = "time,amplitude";
inline constexpr const char* SpectrumHeader = "frequency,power";

// times and amplitudes of equal length; amplitudes hold float values.
[[nodiscard]] std::string SamplesCsv(std::span<const double> times,
                                     std::span<const double> amplitudes);
[[nodiscard]] std::string SpectrumCsv(std::span<const double> frequencies,
                                      std::span<const double> powers);

// traceCount traces of sampleCount samples each, trace after trace, numbered from
// firstTrace; rows firstSample ... lastSample, the time of row i being firstTime + i * interval.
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

} // namespace csv_export
