#pragma once
// Conditioning of one trace before it is picked or drawn: the one implementation behind
// first-breaks --band/--agc and the gather display's filter and gain. No Qt, no files.
//
// Conventions: samples are float amplitudes, conditioned in place; the sample interval is
// seconds; corner frequencies Hz; the gain window seconds. Every step is off by default, and
// the steps that are on run in this order:
//  1. RemoveDc: the trace's mean is taken off.
//  2. RemoveHum: power-line hum at 50 and 60 Hz (each below the Nyquist frequency) taken
//     off: its amplitude and phase are measured on blocks of about ten cycles, and the
//     median of the blocks' is subtracted, so an arrival in one block does not bias it.
//  3. Despike: a sample (or two side by side) further from the median of the five around it
//     than DespikeRatio times the mean magnitude of the samples about it (sixteen on either
//     side, its own five left out) is replaced by that median. A wavelet spans many samples
//     and so is never taken for a spike, clipped or not.
//  4. Band-pass: Butterworth sections (2nd order for each corner that is set), run forwards
//     and then backwards, so the filter is zero-phase: an onset is not shifted (it may gain a
//     small precursor instead, as any zero-phase filter gives). BandLow 0 is no low cut,
//     BandHigh 0 no high cut; the ends are padded by odd reflection so they do not ring.
//  5. AGC: each sample divided by the RMS of a window of AgcWindow seconds centred on it (so
//     the gain is zero-phase too); a window of zeros gives zeros.
//  6. Normalise: the trace divided by its largest magnitude (peak 1).
//  7. Clip: magnitudes above Clip set to Clip, in the units after the steps above (after
//     Normalise, a share of the peak; after AGC, of the RMS).
// A trace of zeros stays zeros. A trace holding a NaN or an infinity is left as it is.

#include <cstddef>
#include <span>
#include <vector>

namespace picking {

struct ConditioningSettings {
  bool RemoveDc = false;
  bool Despike = false;
  double BandLow = 0.0;   // Hz, 0: none
  double BandHigh = 0.0;  // Hz, 0: none; below the Nyquist frequency
  double AgcWindow = 0.0; // s, 0: no gain
  bool Normalise = false;
  double Clip = 0.0;      // amplitude, 0: no clipping
  bool RemoveHum = false; // (last, so that the fields before keep their places)
  bool operator==(const ConditioningSettings&) const = default;
  [[nodiscard]] bool AnyStep() const {
    return RemoveDc || RemoveHum || Despike || BandLow > 0.0 || BandHigh > 0.0 || AgcWindow > 0.0 ||
           Normalise || Clip > 0.0;
  }
};

// The lowest band corner taken (Hz): its period is 100 s, beyond any record; far lower corners
// leave the band-pass's numbers outside what doubles hold.
inline constexpr double MinimumBandCorner = 0.01;

// How far a spike stands out of the level of the samples about it.
inline constexpr double DespikeRatio = 8.0;

enum class ConditioningOutcome {
  Conditioned,
  BadSampleInterval, // not positive and finite
  BadBand,         // a corner negative, not finite or below MinimumBandCorner, BandHigh at or above
                   // Nyquist, Low >= High
  BadAgcWindow,    // negative or not finite
  BadClip,         // negative or not finite
  NonFiniteSample, // the trace holds a NaN or an infinity
};

// The settings' check alone (for a command line, before any trace is read).
[[nodiscard]] ConditioningOutcome CheckConditioning(const ConditioningSettings& settings,
                                                    double sampleInterval);

// Conditions samples in place; they are untouched unless the outcome is Conditioned.
[[nodiscard]] ConditioningOutcome ConditionTrace(std::span<float> samples, double sampleInterval,
                                                 const ConditioningSettings& settings);

// Every trace of a gather stored trace after trace (traceCount x sampleCount samples), dead
// ones (dead[t], when dead is not empty) skipped, and so is a trace that holds a non-finite
// sample. The first outcome other than Conditioned or NonFiniteSample stops it before any
// trace is touched. The traces are conditioned a few at a time, side by side, and each comes
// out bit for bit as ConditionTrace gives it alone.
[[nodiscard]] ConditioningOutcome ConditionTraces(std::span<float> samples, std::size_t sampleCount,
                                                  double sampleInterval,
                                                  const ConditioningSettings& settings,
                                                  const std::vector<bool>& dead = {});

} // namespace picking
