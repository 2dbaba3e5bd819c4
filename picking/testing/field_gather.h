#pragma once
// Shot gathers that look like field records of a hammer or weight-drop survey, with every
// defect the picker meets on real ones: clipped and ringing near traces, the shot's own noise
// from time zero, an air wave at 340 m/s, geophones of tenfold different coupling and some of
// reversed polarity, wind (slow) and traffic (bursts), power-line hum, spikes, and a head wave
// that fades below the noise at the far end while the slower direct wave behind it stays
// strong. Receivers lie every Spacing metres from x = 0; the source anywhere along the line.
// Times are seconds from the shot (the record starts at 0), positions metres.
//
// Truth: Onset is the exact first-arrival time of every trace (the earliest of the direct
// wave and the head waves of flat layers). Break is where a person picks it, the first
// visible break: the first time the noise-free record, in the first arrival's polarity and
// within the arrival's first lobe, leaves the band of BreakBand (first_break_picker.h) times
// the RMS of the trace's white noise. The wind (1-6 Hz) only moves the baseline over the few
// milliseconds of a break, and a person reads the break against the baseline; the shot's own
// noise, the hum, the traffic and the spikes are left out too, since a person reads past
// them. Visible: a trace has such a break (every trace whose first arrival's peak stands
// 1.5 times over the whole background's RMS has one).
// Everything comes from one seed, so a gather is the same on every machine.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#include "picking/first_break_picker.h"
#include "picking/testing/synthetic_gather.h"

namespace picking::testing {

struct FieldSpec {
  std::string Name;
  std::size_t Channels = 24;
  double Spacing = 5.0;      // m
  double SourceX = -2.5;     // m; receivers at 0, Spacing, ...
  double Interval = 0.00025; // s
  double Length = 1.0;       // s, the record
  std::vector<Layer> Layers = {{400, 5}, {2500, 0}};
  double Frequency = 70.0; // Hz, of the first arrival
  WaveletShape Shape = WaveletShape::Emergent;
  // The first arrival's peak over the background noise RMS at the trace a third of the way
  // along the spread from the source; nearer traces stand higher, farther ones lower.
  double Snr = 10.0;
  double HeadWaveFade = 1.0;  // > 1 makes far head waves weaker still
  double HumFrequency = 50.0; // Hz, 0: none
  double HumShare = 0.5;      // RMS of the hum over the background's
  double WindShare = 0.5;     // of the background noise power, slow (1-6 Hz)
  std::size_t TrafficBursts = 2;
  std::size_t Spikes = 4;
  std::size_t ReversedTraces = 2;
  std::size_t DeadTraces = 1;
  bool ClipNearTraces = true; // the recorder's full scale, exceeded near the source
  std::uint64_t Seed = 1;
};

struct FieldGather {
  GatherData Data; // with Offset filled
  std::vector<double> ReceiverX;
  std::vector<double> Onset; // s, exact
  std::vector<double> Break; // s, the first visible break (Onset where none)
  std::vector<bool> Visible;
  std::vector<bool> Clipped;
};

inline FieldGather MakeFieldGather(const FieldSpec& spec) {
  FieldGather g;
  GatherData& d = g.Data;
  const std::size_t n = static_cast<std::size_t>(std::lround(spec.Length / spec.Interval));
  const double dt = spec.Interval;
  d.TraceCount = spec.Channels;
  d.SampleCount = n;
  d.SampleInterval = dt;
  d.FirstSampleTime.assign(spec.Channels, 0.0);
  d.Dead.assign(spec.Channels, false);
  d.Samples.assign(spec.Channels * n, 0.0f);
  NoiseSource rng(spec.Seed);
  const double v1 = spec.Layers[0].Velocity;
  const double f = spec.Frequency;
  const double peak = WaveletPeak(f, spec.Shape);

  // Distances, and the SNR's reference trace.
  double farthest = 0.0;
  for (std::size_t t = 0; t < spec.Channels; ++t)
    farthest = std::max(farthest, std::fabs(static_cast<double>(t) * spec.Spacing - spec.SourceX));
  const double reference = std::max(spec.Spacing, farthest / 3.0);
  // The direct wave falls as 1/r, head waves faster; both from one scale at 1 m.
  const auto directAmplitude = [](double r) { return 1.0 / (1.0 + r / 3.0); };
  const auto headAmplitude = [&](double r) {
    return directAmplitude(r) * std::pow(1.0 + r / 20.0, -spec.HeadWaveFade);
  };
  const auto firstAmplitude = [&](double r) {
    const double direct = r / v1;
    return FirstArrivalTime(spec.Layers, r) < direct - 1e-9 ? headAmplitude(r) : directAmplitude(r);
  };
  const double noiseRms = firstAmplitude(reference) / spec.Snr;
  const double fullScale = 0.25 * directAmplitude(spec.Spacing);

  std::vector<std::size_t> reversed, dead;
  for (std::size_t k = 0; k < spec.ReversedTraces; ++k)
    reversed.push_back(
        static_cast<std::size_t>(rng.Uniform() * static_cast<double>(spec.Channels)));
  for (std::size_t k = 0; k < spec.DeadTraces; ++k)
    dead.push_back(static_cast<std::size_t>(rng.Uniform() * static_cast<double>(spec.Channels)));
  // Traffic: bursts of 10-30 Hz over a run of traces.
  struct Burst {
    std::size_t First, Last;
    double Start, Duration, Frequency, Amplitude;
  };
  std::vector<Burst> bursts;
  for (std::size_t k = 0; k < spec.TrafficBursts; ++k) {
    const auto first = static_cast<std::size_t>(rng.Uniform() * static_cast<double>(spec.Channels));
    bursts.push_back(
        {first, std::min(spec.Channels, first + 4 + static_cast<std::size_t>(8 * rng.Uniform())),
         rng.Uniform() * spec.Length * 0.8, 0.1 + 0.2 * rng.Uniform(), 10.0 + 20.0 * rng.Uniform(),
         (2.0 + 3.0 * rng.Uniform()) * noiseRms});
  }

  g.ReceiverX.resize(spec.Channels);
  g.Onset.resize(spec.Channels);
  g.Break.resize(spec.Channels);
  g.Visible.assign(spec.Channels, false);
  g.Clipped.assign(spec.Channels, false);
  d.Offset.resize(spec.Channels);
  std::vector<double> trace(n);
  for (std::size_t t = 0; t < spec.Channels; ++t) {
    const double x = static_cast<double>(t) * spec.Spacing;
    const double offset = x - spec.SourceX;
    const double r = std::fabs(offset);
    g.ReceiverX[t] = x;
    d.Offset[t] = offset;
    const double onset = FirstArrivalTime(spec.Layers, r);
    g.Onset[t] = onset;
    // Coupling over a tenfold range; it scales what the ground does, not the hum or spikes.
    const double coupling = std::pow(10.0, rng.Uniform() - 0.5);
    const bool isReversed = std::find(reversed.begin(), reversed.end(), t) != reversed.end();
    const double direct = r / v1;
    const bool headFirst = onset < direct - 1e-9;
    const double a1 = firstAmplitude(r) / peak;
    const double ad = directAmplitude(r) / peak;
    const double h1 = spec.Layers[0].Thickness;
    const double reflection = std::sqrt(r * r + 4.0 * h1 * h1) / v1;
    const double groundRoll = r / (0.5 * v1);
    const double airWave = r / 340.0;
    // Near traces ring on: the geophone loose in soft soil.
    const double ring = r < 2.5 * spec.Spacing ? 0.6 : 0.0;
    const double ringFrequency = 1.7 * f;
    // The shot's own noise: a broadband burst from time zero, fading in a few ms, strongest
    // next to the source.
    const double shotNoise = 0.5 * directAmplitude(r) * std::exp(-r / (1.5 * spec.Spacing));
    const double shotDecay = 0.004 + 0.002 * rng.Uniform();
    double phase[3], freq[3], share[3];
    for (int k = 0; k < 3; ++k) {
      phase[k] = 2.0 * std::numbers::pi * rng.Uniform();
      freq[k] = 1.0 + 5.0 * rng.Uniform();
      share[k] = rng.Uniform();
    }
    const double shares = share[0] * share[0] + share[1] * share[1] + share[2] * share[2];
    const double humPhase = 2.0 * std::numbers::pi * rng.Uniform();
    const double white = noiseRms * std::sqrt(1.0 - spec.WindShare);
    const double wind = noiseRms * std::sqrt(spec.WindShare);
    // What the ground does, without noise, before the coupling.
    const auto clean = [&](double time) {
      double s = a1 * Wavelet(time - onset, f, spec.Shape);
      if (headFirst)
        s += ad * Wavelet(time - direct, 0.8 * f, spec.Shape);
      s += 0.8 * ad * Wavelet(time - reflection, 0.9 * f, spec.Shape);
      s += 2.5 * ad * Wavelet(time - groundRoll, 0.3 * f, spec.Shape);
      s += 0.4 * ad * Wavelet(time - airWave, 2.0 * f, WaveletShape::Sharp);
      if (ring > 0.0 && time > onset)
        s += ring * ad * std::sin(2.0 * std::numbers::pi * ringFrequency * (time - onset)) *
             std::exp(-(time - onset) / 0.08) * std::min(1.0, (time - onset) * f);
      return s;
    };
    // The break: the first lobe of the first arrival (both wavelets start positive) searched on
    // a fine grid, then the crossing bisected.
    g.Break[t] = onset;
    {
      const double band = BreakBand * white, step = 0.05 / f, lobe = 0.5 / f;
      for (double a = onset; a < onset + lobe; a += step) {
        if (clean(a + step) < band)
          continue;
        double b = a + step;
        for (int k = 0; k < 40; ++k)
          (clean(0.5 * (a + b)) < band ? a : b) = 0.5 * (a + b);
        g.Break[t] = b;
        g.Visible[t] = true;
        break;
      }
    }
    for (std::size_t i = 0; i < n; ++i) {
      const double time = static_cast<double>(i) * dt;
      double s = clean(time);
      s += shotNoise * rng.Normal() * std::exp(-time / shotDecay);
      double lf = 0.0;
      for (int k = 0; k < 3; ++k)
        lf += share[k] * std::sin(2.0 * std::numbers::pi * freq[k] * time + phase[k]);
      s += white * rng.Normal() + wind * lf * std::sqrt(2.0 / shares);
      for (const Burst& b : bursts) {
        if (t < b.First || t >= b.Last || time < b.Start || time > b.Start + b.Duration)
          continue;
        const double u = (time - b.Start) / b.Duration;
        s += b.Amplitude * std::sin(std::numbers::pi * u) *
             std::sin(2.0 * std::numbers::pi * b.Frequency * time);
      }
      trace[i] = s * coupling;
    }
    // What the recorder adds itself: hum on the cable, and the full scale of its converter.
    if (spec.HumFrequency > 0.0)
      for (std::size_t i = 0; i < n; ++i)
        trace[i] +=
            spec.HumShare * noiseRms * std::numbers::sqrt2 *
            std::sin(2.0 * std::numbers::pi * spec.HumFrequency * static_cast<double>(i) * dt +
                     humPhase);
    if (spec.ClipNearTraces)
      for (double& v : trace) {
        if (std::fabs(v) > fullScale)
          g.Clipped[t] = true;
        v = std::clamp(v, -fullScale, fullScale);
      }
    if (isReversed)
      for (double& v : trace)
        v = -v;
    for (std::size_t i = 0; i < n; ++i)
      d.Samples[t * n + i] = static_cast<float>(trace[i]);
  }
  // Spikes: single samples far above everything around them, anywhere.
  for (std::size_t k = 0; k < spec.Spikes; ++k) {
    const auto t = static_cast<std::size_t>(rng.Uniform() * static_cast<double>(spec.Channels));
    const auto i = static_cast<std::size_t>(rng.Uniform() * static_cast<double>(n));
    d.Samples[t * n + i] += static_cast<float>((rng.Uniform() < 0.5 ? -1 : 1) * 40.0 * noiseRms);
  }
  for (const std::size_t t : dead) {
    d.Dead[t] = true;
    g.Visible[t] = false;
  }
  return g;
}

} // namespace picking::testing
