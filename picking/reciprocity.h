#pragma once
// Reciprocity of a survey's picks: the time from A to B equals the time from B to A, so a
// trace whose source stands where another trace's receiver stands and the other way round
// must carry the same pick. The picker checks its survey with it, first-breaks reports it,
// the travel-time window shows it. No Qt, no files, no output.
//
// Conventions: positions are metres along the line, times seconds. Two positions are the same
// within PositionTolerance; a pair's misfit is its second time less its first (signed), and it
// agrees when |misfit| <= TimeTolerance. Traces at zero offset (source and receiver at one
// position) have no partner.

#include <cstddef>
#include <functional>
#include <span>
#include <vector>

#include "picking/first_break_picker.h"
#include "picking/pick_files.h"

namespace picking {

// One picked travel time, with where it came from (shot and trace indices as the caller counts
// them).
struct TravelTime {
  std::size_t Shot = 0;
  std::size_t Trace = 0;
  double SourceX = 0.0;
  double ReceiverX = 0.0;
  double Time = 0.0;
  bool operator==(const TravelTime&) const = default;
};

struct ReciprocitySettings {
  double PositionTolerance = 0.25; // m
  double TimeTolerance = 0.002;    // s
};

struct ReciprocalPair {
  TravelTime First; // the one that comes first in the input
  TravelTime Second;
  double Misfit = 0.0; // Second.Time - First.Time, s
  bool Agrees = false; // |Misfit| <= TimeTolerance
  bool operator==(const ReciprocalPair&) const = default;
};

struct ReciprocitySummary {
  std::size_t Pairs = 0;
  std::size_t Disagreeing = 0;     // pairs with |misfit| above the time tolerance
  double MeanAbsoluteMisfit = 0.0; // s; 0 without pairs
  double RmsMisfit = 0.0;          // s
  double LargestMisfit = 0.0;      // s, the largest |misfit|
  std::size_t Largest = 0;         // its index in Pairs (0 without pairs)
  bool operator==(const ReciprocitySummary&) const = default;
};

struct ReciprocityReport {
  std::vector<ReciprocalPair> Pairs; // in the order of their first travel time
  ReciprocitySummary Summary;
};

// Each travel time belongs to at most one pair, and its partner is from another shot: of
// several candidates the one nearest in position (then the earliest in the input) is taken,
// so repeated shots at one position pair off one by one. Non-finite positions or times take
// no part.
[[nodiscard]] ReciprocityReport FindReciprocalPairs(std::span<const TravelTime> times,
                                                    const ReciprocitySettings& settings = {});

// Every picked trace of the shots, shot and trace counted from 0 in the order given.
[[nodiscard]] std::vector<TravelTime> PickedTravelTimes(std::span<const ShotPicks> shots);

// The survey picked together: of each reciprocal pair that disagrees, the weaker pick (the
// second on a tie) is sought again on its own trace within TimeTolerance of its partner's time
// (SnapPick); where an onset shows there, the pick takes it, at no more than its old quality.
// gather(shot) gives a shot's gather (it is asked once for each shot that needs one, in
// order), or nullptr to leave that shot as it is. Returns how many picks moved.
[[nodiscard]] std::size_t
ReconcileReciprocalPairs(std::vector<ShotPicks>& shots,
                         const std::function<const GatherData*(std::size_t)>& gather,
                         const ReciprocitySettings& settings = {});

} // namespace picking
