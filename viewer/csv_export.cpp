#include "viewer/csv_export.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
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

void AppendMicroseconds(std::int64_t microseconds, std::string& out) {
  // Magnitude in unsigned arithmetic: the most negative value has no positive twin.
  const bool negative = microseconds < 0;
  const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(microseconds)
                                           : static_cast<std::uint64_t>(microseconds);
  if (negative)
    out.push_back('-');
  out += std::to_string(magnitude / 1000000);
  std::uint64_t fraction = magnitude % 1000000;
  if (fraction == 0)
    return;
  char digits[7] = {};
  int length = 6;
  for (int d = 5; d >= 0; --d) {
    digits[d] = static_cast<char>('0' + fraction % 10);
    fraction /= 10;
  }
  while (digits[length - 1] == '0')
    --length;
  out.push_back('.');
  out.append(digits, static_cast<std::size_t>(length));
}

namespace {
void CheckLengths(std::size_t a, std::size_t b) {
  if (a != b)
    throw std::invalid_argument("csv_export: columns of different lengths");
}
} // namespace

std::string SamplesCsv(const SampleClock& clock, std::int32_t firstIndex,
                       std::span<const double> amplitudes) {
  std::string out = SamplesHeader;
  out.push_back('\n');
  out.reserve(amplitudes.size() * 24);
  for (std::size_t i = 0; i < amplitudes.size(); ++i) {
    AppendMicroseconds(clock.At(firstIndex + static_cast<std::int64_t>(i)), out);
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
  if (block.TraceCount < 0 ||
      block.Samples.size() < static_cast<std::size_t>(block.TraceCount) * samples ||
      block.FirstSample < 0 || block.LastSample >= block.SampleCount)
    throw std::invalid_argument("csv_export: the block does not hold the rows asked for");
  std::string out = "time";
  for (std::int64_t t = 0; t < block.TraceCount; ++t) {
    out += ",trace ";
    out += std::to_string(block.FirstTrace + t);
  }
  out.push_back('\n');
  // Back to the whole microseconds the doubles were made from, exactly.
  const SampleClock clock{std::llround(block.FirstTime * 1e6), std::llround(block.Interval * 1e6)};
  for (std::int32_t i = block.FirstSample; i <= block.LastSample; ++i) {
    AppendMicroseconds(clock.At(i), out);
    for (std::int64_t t = 0; t < block.TraceCount; ++t) {
      out.push_back(',');
      AppendFloat(
          block.Samples[static_cast<std::size_t>(t) * samples + static_cast<std::size_t>(i)], out);
    }
    out.push_back('\n');
  }
  return out;
}

} // namespace csv_export
