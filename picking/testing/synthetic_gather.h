#pragma once
// Shot gathers with known first-arrival onsets, for the picker's accuracy tests and the
// benchmark. Flat layers over a half-space; the first arrival is the earliest of the direct
// wave and the head waves, a causal wavelet that starts exactly at the onset, its amplitude
// falling with offset; behind it a reflection from the first interface and ground roll;
// white and low-frequency noise scaled so that on every trace the first arrival's peak over
// the noise RMS is the gather's SNR. Everything is drawn from one seed with a generator of
// our own, so a gather is the same on every machine.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#include "picking/first_break_picker.h"

namespace picking::testing {

// splitmix64 with Box-Muller: fixed output for a fixed seed on every standard library.
class NoiseSource {
public:
  explicit NoiseSource(std::uint64_t seed) : state_(seed) {}
  double Uniform() { // (0, 1)
    state_ += 0x9E3779B97F4A7C15ull;
    std::uint64_t z = state_;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return (static_cast<double>(z >> 11) + 0.5) / 9007199254740992.0;
  }
  double Normal() {
    if (spare_) {
      spare_ = false;
      return saved_;
    }
    const double r = std::sqrt(-2.0 * std::log(Uniform()));
    const double a = 2.0 * std::numbers::pi * Uniform();
    saved_ = r * std::sin(a);
    spare_ = true;
    return r * std::cos(a);
  }

private:
  std::uint64_t state_;
  bool spare_ = false;
  double saved_ = 0.0;
};

struct Layer {
  double Velocity;  // m/s
  double Thickness; // m (the last layer's is ignored: the half-space)
};

enum class SourceAt { Start, Middle, End };

// Sharp: a damped sine, full slope at the onset. Emergent: it rises from zero slope, as a
// band-limited arrival does, so its first samples hide in the noise.
enum class WaveletShape { Sharp, Emergent };

struct GatherSpec {
  std::string Name;
  std::vector<Layer> Layers;
  std::size_t Traces = 48;
  double Spacing = 2.0; // m between receivers
  SourceAt Source = SourceAt::Start;
  std::size_t Samples = 1000;
  double Interval = 0.00025; // s
  double Delay = -0.01;      // first sample time, s (a pre-trigger)
  bool DelaysDiffer = false; // every trace its own first sample time
  double Frequency = 160.0;  // Hz, the wavelet's
  WaveletShape Shape = WaveletShape::Sharp;
  double Snr = 10.0;
  double LowFrequencyShare = 0.3; // of the noise power
  std::vector<std::size_t> DeadTraces;
  std::vector<std::size_t> NoiseTraces; // live traces holding only noise
  std::uint64_t Seed = 1;
};

struct SyntheticGather {
  GatherData Data;
  std::vector<double> Onset;   // s, the true first-arrival time of every trace
  std::vector<bool> NoiseOnly; // traces without an arrival
};

// Causal: zero before the onset, rising from zero, peak near a quarter period.
inline double Wavelet(double tau, double f, WaveletShape shape = WaveletShape::Sharp) {
  if (tau <= 0.0)
    return 0.0;
  const double s = std::sin(2.0 * std::numbers::pi * f * tau);
  return shape == WaveletShape::Sharp ? s * std::exp(-2.5 * f * tau)
                                      : s * f * tau * std::exp(-3.0 * f * tau);
}

inline double WaveletPeak(double f, WaveletShape shape) {
  double peak = 0.0;
  for (int i = 1; i < 2000; ++i)
    peak = std::max(peak, std::fabs(Wavelet(i / (2000.0 * f), f, shape)));
  return peak;
}

// Earliest of the direct wave and the head waves of each interface.
inline double FirstArrivalTime(const std::vector<Layer>& layers, double offset) {
  const double x = std::fabs(offset);
  double best = x / layers[0].Velocity;
  for (std::size_t n = 1; n < layers.size(); ++n) {
    const double vn = layers[n].Velocity;
    double intercept = 0.0;
    bool fasterBelow = true;
    for (std::size_t i = 0; i < n; ++i) {
      if (layers[i].Velocity >= vn)
        fasterBelow = false;
      const double s = layers[i].Velocity / vn;
      intercept +=
          2.0 * layers[i].Thickness * std::sqrt(std::max(0.0, 1.0 - s * s)) / layers[i].Velocity;
    }
    if (fasterBelow)
      best = std::min(best, x / vn + intercept);
  }
  return best;
}

inline SyntheticGather MakeGather(const GatherSpec& spec) {
  SyntheticGather g;
  GatherData& d = g.Data;
  d.TraceCount = spec.Traces;
  d.SampleCount = spec.Samples;
  d.SampleInterval = spec.Interval;
  d.Samples.assign(spec.Traces * spec.Samples, 0.0f);
  d.Dead.assign(spec.Traces, false);
  d.FirstSampleTime.assign(spec.Traces, spec.Delay);
  g.Onset.assign(spec.Traces, 0.0);
  g.NoiseOnly.assign(spec.Traces, false);
  NoiseSource rng(spec.Seed);

  const double length = static_cast<double>(spec.Traces - 1) * spec.Spacing;
  const double sourceX = spec.Source == SourceAt::Start    ? -0.5 * spec.Spacing
                         : spec.Source == SourceAt::Middle ? 0.5 * length + 0.25 * spec.Spacing
                                                           : length + 0.5 * spec.Spacing;
  const double f = spec.Frequency;
  const double peak = WaveletPeak(f, spec.Shape);
  const double v1 = spec.Layers[0].Velocity;
  const double h1 = spec.Layers[0].Thickness;
  // Low-frequency noise: a few slow sines per trace, random in frequency and phase.
  const double lowShare = spec.LowFrequencyShare;
  std::vector<double> trace(spec.Samples);
  for (std::size_t t = 0; t < spec.Traces; ++t) {
    if (spec.DelaysDiffer)
      d.FirstSampleTime[t] = spec.Delay - 0.002 * static_cast<double>(t % 5);
    const double x = static_cast<double>(t) * spec.Spacing - sourceX;
    const double r = std::fabs(x);
    const double onset = FirstArrivalTime(spec.Layers, x);
    g.Onset[t] = onset;
    const double amplitude = 1.0 / (1.0 + r / 10.0);
    const double reflection = std::sqrt(r * r + 4.0 * h1 * h1) / v1;
    const double groundRoll = r / (0.45 * v1);
    const bool noiseOnly =
        std::find(spec.NoiseTraces.begin(), spec.NoiseTraces.end(), t) != spec.NoiseTraces.end();
    g.NoiseOnly[t] = noiseOnly;
    for (std::size_t i = 0; i < spec.Samples; ++i) {
      const double time = d.FirstSampleTime[t] + static_cast<double>(i) * spec.Interval;
      double s = 0.0;
      if (!noiseOnly) {
        s += amplitude / peak * Wavelet(time - onset, f, spec.Shape);
        s += 1.2 * amplitude / peak * Wavelet(time - reflection, f, spec.Shape);
        s += 3.0 * amplitude / peak * Wavelet(time - groundRoll - 0.002, 0.3 * f, spec.Shape);
      }
      trace[i] = s;
    }
    // Noise RMS so that this trace's first-arrival peak (amplitude) over it is the SNR.
    const double rms = amplitude / spec.Snr;
    const double white = rms * std::sqrt(1.0 - lowShare);
    const double low = rms * std::sqrt(lowShare);
    double phase[3], freq[3];
    for (int k = 0; k < 3; ++k) {
      phase[k] = 2.0 * std::numbers::pi * rng.Uniform();
      freq[k] = 2.0 + 8.0 * rng.Uniform();
    }
    for (std::size_t i = 0; i < spec.Samples; ++i) {
      const double time = static_cast<double>(i) * spec.Interval;
      double lf = 0.0;
      for (int k = 0; k < 3; ++k)
        lf += std::sin(2.0 * std::numbers::pi * freq[k] * time + phase[k]);
      lf *= low * std::sqrt(2.0 / 3.0);
      d.Samples[t * spec.Samples + i] = static_cast<float>(trace[i] + white * rng.Normal() + lf);
    }
  }
  for (const std::size_t t : spec.DeadTraces)
    d.Dead[t] = true;
  return g;
}

} // namespace picking::testing
