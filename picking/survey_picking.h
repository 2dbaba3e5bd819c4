#pragma once
// The shots of a survey picked together, after each shot was picked on its own: what
// first-breaks does with several shots and the gather window's Auto with every shot of a file,
// so both give the same picks. No Qt, no files, no output.
//
// Two steps, in this order:
//  1. Refractor lines (ReconcileRefractors). On each side of each source the picks beyond the
//     crossover lie on a refractor line, and the same refractor seen from the other shots on
//     that side (the same direction of travel) over the same receivers has nearly the same
//     apparent slowness. A side's own well-determined picks beyond the crossover (its
//     intercept) and the slowness its neighbours agree on give the line; a far pick later
//     than it, or a far trace left unpicked, is sought again near its time. A line is only as
//     good as the side's own onsets lie on it: where they stray (a refractor that undulates),
//     a pick is late only beyond three times their robust spread, and no time is read off.
//     Where no line holds over the whole stretch beyond the crossover (a deeper refractor
//     takes over further out), the outer two thirds of it are tried, then the outer third.
//  2. Reciprocal pairs (reciprocity.h): of a pair that disagrees, the weaker pick is sought
//     again near its partner's time.
//
// Conventions: positions metres along the line, times seconds, slowness s/m. A side of a
// shot is its traces of one sign of offset; distance is |offset|. A pick "beyond the
// crossover" is at least TimeTolerance earlier than the side's direct line (through the
// origin, the slowness the median of t / distance over its four nearest picks) at its
// distance.

#include <cstddef>
#include <functional>
#include <vector>

#include "picking/first_break_picker.h"
#include "picking/pick_files.h"
#include "picking/reciprocity.h"

namespace picking {

struct SurveySettings {
  ReciprocitySettings Reciprocity{};
  // A far pick within this of its line agrees; the half window of a search near the line.
  double TimeTolerance = 0.002; // s
  // Well-determined picks (quality WeakPickQuality or more) beyond the crossover a neighbour
  // needs over the side's receivers to give a slowness, and the side itself to anchor it.
  std::size_t NeighbourPicks = 4;
  std::size_t AnchorPicks = 3;
  // Neighbours agree when their slownesses lie within this share of their median. A side's
  // own slowness (where it has NeighbourPicks picks of its own to give one) must lie within
  // OwnSlownessAgreement of theirs: it is measured over fewer receivers, often nearer the
  // crossover, yet a deeper refractor differs by far more.
  double SlownessAgreement = 0.1;
  double OwnSlownessAgreement = 0.25;
  double MinimumVelocity = 100.0;  // m/s, the bounds of an apparent velocity
  double MaximumVelocity = 8000.0; // m/s
};

struct RefractorMoves {
  std::size_t Onsets = 0; // picks moved to (or traces picked at) an onset near the line
  std::size_t Lines = 0;  // placed on the line, at LineQuality at most: no onset shows there
  bool operator==(const RefractorMoves&) const = default;
};

struct SurveyReconciliation {
  RefractorMoves Refractors;
  std::size_t Reciprocal = 0; // weak picks moved to an onset near the partner's time
  bool operator==(const SurveyReconciliation&) const = default;
};

// gather(shot) gives a shot's gather with its offsets, or nullptr to leave the shot as it is;
// it is asked once for each shot that needs one, in order, and its answer is used before the
// next ask.
using ShotGatherSource = std::function<const GatherData*(std::size_t)>;

// Step 1 alone. Every line is made from the picks as they came in, so the order of the shots
// changes nothing. A pick that agrees with its line, one earlier than it (a deeper refractor,
// the first arrival being the earliest), a trace before the side's first well-determined pick
// beyond the crossover, and every side whose own slowness its neighbours contradict, stay as
// they are. A sought pick takes an onset found within TimeTolerance of the line (at no more
// than its old quality); where none shows, a late pick or an unpicked live trace over
// receivers a neighbour's line spans takes the line's time at LineQuality at most, where the
// side's onsets lie within TimeTolerance of the line (three robust standard deviations), and
// otherwise stays as it is.
[[nodiscard]] RefractorMoves ReconcileRefractors(std::vector<ShotPicks>& shots,
                                                 const ShotGatherSource& gather,
                                                 const SurveySettings& settings = {});

// Both steps. One shot is left as it is.
[[nodiscard]] SurveyReconciliation ReconcileSurvey(std::vector<ShotPicks>& shots,
                                                   const ShotGatherSource& gather,
                                                   const SurveySettings& settings = {});

} // namespace picking
