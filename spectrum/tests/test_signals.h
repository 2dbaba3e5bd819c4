#pragma once
// Deterministic test signals and a digest of exact result bits.

#include <bit>
#include <cstdint>
#include <vector>

namespace spectrum_test {

// Uniform values in [-1, 1) from a fixed linear congruential sequence.
inline std::vector<float> Noise(std::size_t count, std::uint64_t seed) {
  std::vector<float> values(count);
  std::uint64_t state = seed * 6364136223846793005ULL + 1442695040888963407ULL;
  for (float& v : values) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    v = static_cast<float>(static_cast<double>(state >> 40) / 8388608.0 - 1.0);
  }
  return values;
}

// FNV-1a over the bit patterns.
inline std::uint64_t BitHash(const std::vector<float>& values) {
  std::uint64_t hash = 14695981039346656037ULL;
  for (const float v : values) {
    hash ^= std::bit_cast<std::uint32_t>(v);
    hash *= 1099511628211ULL;
  }
  return hash;
}

} // namespace spectrum_test
