#include "viewer/csv_export.h"

#include <array>
#include <charconv>
#include <stdexcept>

namespace csv_export {

void AppendFloat(float value, std::string& out) {
  std::array<char, 32> text;
  const auto result = std::to_chars(text.data(), text.data() + text.size(), value);
  out.append(text.data(), result.ptr);
}

void AppendDouble(double value, std::string& out) {
  std::array<char, 32> text;
  const auto result = std::to_chars(text.data(), text.data() + text.size(), value);
  out.append(text.data(), result.ptr);
}

namespace {
void CheckLengths(std::size_t a, std::size_t b) {
  if (a != b)
    throw std::invalid_argument("csv_export: columns of different lengths");
}
} // namespace

std::string SamplesCsv(std::span<const double> times, std::span<const double> amplitudes) {
  CheckLengths(times.size(), amplitudes.size());
  std::string out = SamplesHeader;
  out.push_back('\n');
  out.reserve(times.size() * 24);
  for (std::size_t i = 0; i < times.size(); ++i) {
    AppendDouble(times[i], out);
    out.push_back(',');
    AppendFloat(static_cast<float>(amplitudes[i]), out);
    out.push_back('\n');
  }
  return out;
}

std::string SpectrumCsv(std::span<const double> frequencies, std::span<const double> powers) {
  CheckLengths(frequencies.size(), powers.size());
  std::string out = SpectrumHeader;
  out.push_back('\n');
  for (std::size_t i = 0; i < frequencies.size(); ++i) {
    AppendDouble(frequencies[i], out);
    out.push_back(',');
    AppendDouble(powers[i], out);
    out.push_back('\n');
  }
  return out;
}

std::string GatherCsv(const GatherBlock& block) {
  const auto samples = static_cast<std::size_t>(block.SampleCount);
  if (block.TraceCount < 0 || block.Samples.size() < static_cast<std::size_t>(block.TraceCount) * samples ||
      block.FirstSample < 0 || block.LastSample >= block.SampleCount)
    throw std::invalid_argument("csv_export: the block does not hold the rows asked for");
  std::string out = "time";
  for (std::int64_t t = 0; t < block.TraceCount; ++t) {
    out += ",trace ";
    out += std::to_string(block.FirstTrace + t);
  }
  out.push_back('\n');
  for (std::int32_t i = block.FirstSample; i <= block.LastSample; ++i) {
    AppendDouble(block.FirstTime + i * block.Interval, out);
    for (std::int64_t t = 0; t < block.TraceCount; ++t) {
      out.push_back(',');
      AppendFloat(block.Samples[static_cast<std::size_t>(t) * samples + static_cast<std::size_t>(i)], out);
    }
    out.push_back('\n');
  }
  return out;
}

} // namespace csv_export
