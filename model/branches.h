#pragma once
// The branches of one side of a shot's travel-time curve: the picks on one side of the
// source, ordered by distance from it, cut into straight runs at their slope breaks.
//
// Distances in metres from the source (positive), times in seconds. A run is fitted by a
// free straight line (intercept and slowness); the cuts are the ones of least total squared
// misfit (dynamic programming over every cut, so the result is the best, not a greedy one).

#include <cstddef>
#include <span>
#include <vector>

namespace model {

struct SidePick {
  double Distance = 0.0; // metres from the source, > 0
  double Time = 0.0;     // seconds
};

struct Branch {
  std::size_t First = 0; // index of its first pick in the side
  std::size_t Count = 0; // picks in it
  double Intercept = 0.0;
  double Slowness = 0.0; // s/m
};

struct SideFit {
  std::vector<Branch> Branches; // nearest the source first
  double SquaredMisfit = 0.0;   // s^2, summed over the side
};

// The fewest picks a branch may hold; two would fit any pair exactly.
inline constexpr std::size_t MinBranchPicks = 3;

// The best cut of `picks` (ordered by distance) into exactly `branches` runs of at least
// MinBranchPicks picks each; no branches when the side is too short for that many.
[[nodiscard]] SideFit FitBranches(std::span<const SidePick> picks, std::size_t branches);

// The fewest branches, up to `maxBranches`, after which one more cut would not lower the
// misfit by more than a run of noise `noise` (seconds, one standard deviation) explains.
[[nodiscard]] SideFit FitSide(std::span<const SidePick> picks, std::size_t maxBranches,
                              double noise);

// The picks' noise (seconds, one standard deviation) from the misfit of each pick to the
// line through its two neighbours, a median over every side so that the slope breaks
// weigh nothing. 0 when no side has three picks.
[[nodiscard]] double PickNoise(std::span<const std::vector<SidePick>> sides);

} // namespace model
