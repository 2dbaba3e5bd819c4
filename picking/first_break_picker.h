#pragma once
// The automatic first-break picker: one shot gather in, one pick a trace out. No Qt, no
// files, no output. Times are seconds, absolute (a trace's first sample lies at its
// FirstSampleTime); sample indices count from 0 within a trace.
//
// Method, over the whole gather at once:
//  1. Each live trace gets a noise level (the quiet end of its short-window energies inside
//     the search window) and a characteristic function, the energy ratio of a window after
//     each sample to a window before it.
//  2. A first onset per trace: the first sample where the energy after clearly exceeds the
//     noise, refined by the Akaike information criterion (the split of a window into two
//     stationary parts of least total log-variance) in a window around it.
//  3. Coherence: the onsets of neighbouring traces must line up along a moveout. A robust
//     local line through the neighbours' onsets predicts each trace's time; a trace whose
//     onset strays from it is searched again, only near the prediction, on a stack of its
//     neighbours shifted along the local moveout (which lifts weak arrivals above the noise).
//  4. Sub-sample time: a parabola through the criterion's minimum and its two neighbours.
//  5. Quality from the energy ratio across the onset and the agreement with the moveout;
//     a trace without a clear onset (noise only, or an onset that neither it nor its
//     neighbours support) stays unpicked. Dead traces (id code 2) are never picked.

#include <cstddef>
#include <limits>
#include <vector>

namespace picking {

// One shot gather as the picker sees it: trace t's samples are
// Samples[t*SampleCount .. (t+1)*SampleCount), all traces of one length.
struct GatherData {
  std::size_t TraceCount = 0;
  std::size_t SampleCount = 0;
  double SampleInterval = 0.0;          // seconds
  std::vector<double> FirstSampleTime;  // seconds, one per trace (delays differ)
  std::vector<float> Samples;
  std::vector<bool> Dead;               // trace id code 2, one per trace
};

struct PickerSettings {
  // Search window, seconds (absolute times); the default searches the whole trace.
  double WindowStart = -std::numeric_limits<double>::infinity();
  double WindowEnd = std::numeric_limits<double>::infinity();
  // Traces on each side that vote on a trace's moveout and stack into its weak-arrival
  // search.
  std::size_t Neighbours = 4;
  // Picks below this quality are dropped (the trace is left unpicked).
  float MinimumQuality = 0.0f;
};

struct Pick {
  bool Picked = false;
  double Time = 0.0;     // seconds, sub-sample
  float Quality = 0.0f;  // 0 (weak) .. 1 (clear)
  bool operator==(const Pick&) const = default;
};

// One pick per trace (TraceCount of them). A gather whose vectors do not match its counts,
// or with no positive finite sample interval, gives no picks (all unpicked).
[[nodiscard]] std::vector<Pick> PickGather(const GatherData& gather,
                                           const PickerSettings& settings);

// The onset the picker finds on one trace within [time - halfWindow, time + halfWindow]
// (a click snapped to the arrival); Picked = false when there is no clear onset there, the
// trace is dead or out of range.
[[nodiscard]] Pick SnapPick(const GatherData& gather, std::size_t trace, double time,
                            double halfWindow);

// The quality below which a pick is drawn as weak (hollow).
inline constexpr float WeakPickQuality = 0.5f;

}  // namespace picking
