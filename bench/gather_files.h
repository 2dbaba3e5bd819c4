#pragma once
// The files the gather benchmarks read: a dense shot-like gather of noise and wavelets, and the
// 100 000-trace sparse file of 2.26 GiB whose last 4000 traces hold noise.
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "segy/testing/segy_writer.h"

namespace gather_bench {

inline constexpr std::int64_t kBigTraces = 100000;
inline constexpr int kBigSamples = 6000;
inline constexpr std::int64_t kNoisyFrom = kBigTraces - 4000;

inline std::string TempPath(const std::string& name) {
  return (std::filesystem::temp_directory_path() /
          ("gather-bench-" + std::to_string(::getpid()) + "-" + name + ".sgy"))
      .string();
}

inline std::vector<float> Noise(std::mt19937& random, int samples, int trace) {
  std::normal_distribution<float> noise(0.0f, 0.2f);
  std::vector<float> s(static_cast<std::size_t>(samples));
  const double arrival = 0.05 + 0.01 * trace;
  for (int i = 0; i < samples; ++i) {
    const double t = i * 0.001 - arrival;
    s[static_cast<std::size_t>(i)] =
        noise(random) + static_cast<float>(std::exp(-t * t * 4000) * std::cos(t * 200));
  }
  return s;
}

inline std::string DenseGather(int traces, int samples) {
  segy_testing::File file;
  file.SampleCount = static_cast<std::int16_t>(samples);
  std::mt19937 random(7);
  for (int t = 0; t < traces; ++t) {
    segy_testing::Trace trace;
    trace.Samples = Noise(random, samples, t % 100);
    file.Traces.push_back(std::move(trace));
  }
  const std::string path = TempPath(std::to_string(traces) + "x" + std::to_string(samples));
  segy_testing::Write(path, file);
  return path;
}

// The big sparse file; its noisy tail is written record by record.
inline std::string BigSparse() {
  const std::string path = TempPath("big");
  if (!segy_testing::WriteSparse(path, segy_testing::Pc(kBigSamples), kBigTraces, {}))
    return {};
  std::FILE* out = std::fopen(path.c_str(), "r+b");
  if (out == nullptr)
    return {};
  std::mt19937 random(11);
  const std::int64_t record = 240 + 4 * std::int64_t{kBigSamples};
  std::vector<unsigned char> bytes(static_cast<std::size_t>(record), 0);
  bytes[28] = 1;
  for (std::int64_t t = kNoisyFrom; t < kBigTraces; ++t) {
    const std::vector<float> s = Noise(random, kBigSamples, static_cast<int>(t % 100));
    std::memcpy(bytes.data() + 240, s.data(), s.size() * 4);
    if (std::fseek(out, static_cast<long>(3600 + t * record), SEEK_SET) != 0 ||
        std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size())
      break;
  }
  std::fclose(out);
  return path;
}

} // namespace gather_bench
