#pragma once
// A shot gather whose first breaks are known, for the picking tests: a causal wavelet at each
// trace's onset over faint deterministic noise; receivers every 5 m (group X in decimetres,
// scalar -10), the source at 0.
#include <cmath>

#include "segy/testing/segy_writer.h"

namespace pick_fixture {

constexpr int kTraces = 12;
constexpr int kSamples = 400; // 1 ms apart

// The first break of trace t, in seconds.
inline double Onset(int t) {
  return 0.050 + 0.010 * t;
}

inline segy_testing::File Shot() {
  segy_testing::File f;
  f.SampleCount = kSamples;
  unsigned noise = 12345;
  for (int t = 0; t < kTraces; ++t) {
    segy_testing::Trace tr;
    tr.Samples.resize(kSamples);
    tr.CoordinateScalar = -10;
    tr.GroupX = 50 * t;
    tr.Offset = 5 * t;
    for (int i = 0; i < kSamples; ++i) {
      noise = noise * 1103515245u + 12345u;
      const double n = (double((noise >> 16) & 0x7FFF) / 32767.0 - 0.5) * 0.2;
      const double s = i * 0.001 - Onset(t);
      const double w = s >= 0 ? 100 * std::sin(2 * M_PI * 40 * s) * std::exp(-s / 0.02) : 0;
      tr.Samples[std::size_t(i)] = float(n + w);
    }
    f.Traces.push_back(tr);
  }
  return f;
}

} // namespace pick_fixture
