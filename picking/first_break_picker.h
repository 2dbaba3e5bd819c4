#pragma once
// The automatic first-break picker: one shot gather in, one pick a trace out. No Qt, no
// files, no output. Times are seconds, absolute (a trace's first sample lies at its
// FirstSampleTime); sample indices count from 0 within a trace.
//
// Method, over the whole gather at once (docs/ARCHITECTURE.md tells it at more length):
//  0. The traces conditioned (trace_conditioning.h): by default the DC, the power-line hum and
//     the spikes taken off; a band-pass and a gain where the settings ask for them.
//  1. Each live trace less a causal running mean, twice (slow noise goes, nothing leaks
//     ahead of the onset); its noise level is the quiet end (lower quartile) of its block
//     energies.
//  2. A first onset per trace: the first sample from which the energy of the next third of a
//     period is four times the noise and at least twice that of the period before it (energy
//     that does not rise out of something quieter, as the shot's own noise from time zero,
//     is passed over), refined by the Akaike information criterion (the split into a quiet
//     and a loud part of least total log-variance) in a window around it; the sub-sample time
//     from a parabola through the criterion's minimum. The period is measured on the gather's
//     clear first onsets.
//  3. Coherence: robust lines (repeated medians) through the neighbours' onsets on either
//     side and across predict each trace's time; an onset no line vouches for is sought again
//     near the lines with a lower threshold, and the earliest vouched-for onset wins.
//  4. Each pick is matched against a pilot stacked from its neighbours on their picks (the
//     whole first wavelet, not just its first samples; a neighbour weighed by its signal over
//     its noise up to the clear mark, by its shape alone beyond, so the strong near traces do
//     not make the pilot their own), then moved by the onset of a wide stack (its traces
//     weighed by shape) when that shows the picks all late, as a slowly rising onset makes
//     them; not the traces within 1.5 spacings of the source, whose wavelets are not their
//     neighbours'.
//  5. The geometry, where the offsets are known: on each side of the source the times grow
//     with |offset| along the earliest of a direct line through the origin and up to three
//     refractor lines, slownesses falling outwards within the velocity bounds, fitted to the
//     picks. A pick before |offset| / MaximumVelocity, or one the lines do not vouch for
//     (within a tolerance, near the source a quarter of the time itself), is sought again
//     near them; weak onsets ahead of the lines that four traces or more put on one faster
//     line, in a run (one trace missing at most between two), make a refractor of their own
//     (a weak head wave before a strong slower phase; scattered onsets on a line are a burst
//     or the noise), the onsets of both sides of a shot inside the spread together where one
//     side's alone are too few; where no onset shows, a trace between the source and a pick
//     on the direct line (clipped or in the shot's noise) or between picked traces takes the
//     lines' time, at LineQuality. Beyond a side's farthest pick (a trace's own onset, or one
//     sought again next to it outwards that rises plainly, 6 dB, within half the tolerance),
//     where the arrival fades below what a trace shows alone, each trace outwards is matched,
//     both smoothed over a quarter period (the noise above the arrival's band counts for
//     little), against a stack of the last four picks near the time the last line gives, and a
//     clear match (normalised correlation 0.6) is a weak pick; a faint one (above 0.3) takes
//     the last line's time, at LineQuality; three misses in a row end it. The lines are
//     repeated-median fits, so a run of far traces picked on a later phase does not bend them.
//  6. Quality from the energy just after the onset over the noise (0 at 4 dB, WeakPickQuality
//     at 8 dB where an onset is plain to see, 1 from 24 dB), lowered where the
//     neighbours or the lines barely agree and for the two traces nearest the source, and
//     halved where an onset rises plainly (6 dB) from quiet more than the lines' tolerance
//     before the pick, or, on a side left with only its direct line, where the other side's
//     refractor runs before it (it may lie on a later phase), and halved near the source on
//     the air wave's line where the far traces show an air wave (320-360 m/s through the
//     origin, sharper than the first arrivals) and the direct line is its own; a trace
//     without a clear onset that its neighbours support stays unpicked. Dead traces are never
//     picked and never vote.
//
//  7. The time a person picks, the first visible break: the first time the arrival, in its
//     polarity, leaves the band of BreakBand times the trace's noise RMS (the noise as step 1
//     measures it, slow noise, hum and spikes gone) around the baseline (the median of the
//     half period before). From the onset the first lobe's peak is found within half a
//     period (its polarity that of the first quarter period), and the pick walks back from
//     it, on a centred running median of a sixth of a period each way, to where that last
//     crossed the band's edge, interpolated between samples, no further back than a sixth
//     of a period before the onset; where it is above the band all the way back and the half
//     period before is far louder than the noise (the shot's own noise), there is no quiet
//     baseline to break from and the onset stands. A lobe that never leaves the band is timed
//     at its peak (where a weak arrival is seen at all); a time read off the lines moves as
//     its nearest neighbours' did, and a followed fading arrival no less than they did (it is
//     the weaker). On a sharp arrival the break lies within a sample of the onset; on an
//     emergent or a weak one up to a quarter period later. PickerSettings::Time =
//     PickTime::Onset leaves the onset instead.

#include <cstddef>
#include <limits>
#include <vector>

#include "picking/trace_conditioning.h"

namespace picking {

// One shot gather as the picker sees it: trace t's samples are
// Samples[t*SampleCount .. (t+1)*SampleCount), all traces of one length.
struct GatherData {
  std::size_t TraceCount = 0;
  std::size_t SampleCount = 0;
  double SampleInterval = 0.0;         // seconds
  std::vector<double> FirstSampleTime; // seconds, one per trace (delays differ)
  std::vector<float> Samples;
  std::vector<bool> Dead; // trace id code 2, one per trace
  // Signed source-to-receiver offsets, metres, one per trace (survey_geometry.h), or empty
  // when the geometry is unknown: then nothing is held to velocities.
  std::vector<double> Offset = {};
};

// What a pick's time marks: the first visible break (as a person picks it) or the onset (where
// the arrival starts, earlier by up to a quarter period on an emergent arrival).
enum class PickTime { FirstVisibleBreak, Onset };

// The half-width of the noise band a break leaves, over the noise RMS. One sample in seven of
// the noise lies beyond 1.5 RMS, so no single sample there is a break; an arrival that stays
// beyond it for the rest of its first lobe is seen to break there. A band of 2 RMS or more
// puts the break of a weak far arrival at its peak, later than a person picks it.
inline constexpr double BreakBand = 1.5;

struct PickerSettings {
  // Search window, seconds (absolute times); the default searches the whole trace.
  double WindowStart = -std::numeric_limits<double>::infinity();
  double WindowEnd = std::numeric_limits<double>::infinity();
  // Traces on each side that vote on a trace's moveout; its pilot stacks twice as many, the
  // stack that measures the onsets' bias eight times as many.
  std::size_t Neighbours = 4;
  // Picks below this quality are dropped too (the trace is left unpicked); the picker's own
  // refusals come first.
  float MinimumQuality = 0.0f;
  // Apparent velocities a first arrival may have (m/s), where the offsets are known.
  double MinimumVelocity = 100.0;
  double MaximumVelocity = 8000.0;
  // Conditioning before the picking (trace_conditioning.h); the default takes off the DC, the
  // hum and the spikes, which moves no onset.
  ConditioningSettings Conditioning{.RemoveDc = true, .Despike = true, .RemoveHum = true};
  PickTime Time = PickTime::FirstVisibleBreak;
};

struct Pick {
  bool Picked = false;
  double Time = 0.0;    // seconds, sub-sample
  float Quality = 0.0f; // 0 (weak) .. 1 (clear)
  bool operator==(const Pick&) const = default;
};

// One pick per trace (TraceCount of them). A gather whose vectors do not match its counts,
// or with no positive finite sample interval, gives no picks (all unpicked).
[[nodiscard]] std::vector<Pick> PickGather(const GatherData& gather,
                                           const PickerSettings& settings);

// The onset the picker finds on one trace within [time - halfWindow, time + halfWindow]
// (a click snapped to the arrival), timed at its first visible break as PickGather's default;
// Picked = false when there is no clear onset there, the trace is dead or out of range.
[[nodiscard]] Pick SnapPick(const GatherData& gather, std::size_t trace, double time,
                            double halfWindow);

// The quality below which a pick is drawn as weak (hollow).
inline constexpr float WeakPickQuality = 0.5f;

// The quality of a time read off the lines where no onset shows.
inline constexpr float LineQuality = 0.2f;

} // namespace picking
