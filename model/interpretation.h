#pragma once
// From the first-break picks of a line of shots to a layered model: two or three layers of
// constant velocity over each other, each refractor's depth under every station.
//
// Method.
//  1. Stations are the distinct positions of sources and receivers along the line (one
//     station for positions within StationTolerance). Each shot's picks are split at its
//     source into two sides, each ordered by distance; a pick at its own source is not used.
//  2. Branches: each side is cut at its slope breaks into straight runs (model/branches.h),
//     as many as the picks' noise shows (a rugged refractor shows several). The runs of all
//     shots are grouped into the layers by log slowness (a one-dimensional k-means, solved
//     exactly, weighted by the runs' picks), and every run takes the nearest group, so a
//     branch means the same layer in every shot. A run whose times fall away from the source
//     is no branch (the shot's own burst, noise); a run slower than one before it that a
//     faster one follows interrupts its branch (late picks) and joins it; one that no faster
//     run follows is a slower branch: refused, or, with the number of layers left open, left
//     out with the picks beyond it and named.
//  3. The direct wave gives layer 1: each shot's direct picks through the line most of them
//     lie on (a robust line, so picks on the shot's burst do not tilt it), then least
//     squares over all shots at once, each shot with an intercept of its own (a late
//     trigger delays both of its sides alike).
//  4. Each refractor n gives layer n: its head-wave picks solved by time terms
//     (model/time_terms.h) over all shots at once, with the smoothing weight, and with the
//     slowness its branches give (forward and reverse slopes averaged apart, then together:
//     the harmonic mean of their velocities, which cancels a plane dip) weighing in by its
//     scatter. So dip biases the velocity by no more than the factor cos(dip).
//  5. Depths: a station's delay on refractor 2 is h1 sqrt(1/v1^2 - 1/v2^2), on refractor 3
//     h1 sqrt(1/v1^2 - 1/v3^2) + h2 sqrt(1/v2^2 - 1/v3^2), with h the thicknesses normal
//     to the refractor; the vertical thickness is h / cos(dip), the dip read from the
//     refractor's slope along the stations. Stations without a delay of their own take it
//     from their neighbours (linear between them, constant beyond).
//  6. Rounds: each pick goes to the layer whose wave the model has first there (the earliest
//     of the direct wave and every head wave), and all is solved again while the misfit
//     falls; then picks far off the model (several robust deviations, at least 1 ms) are
//     left out and counted, while that explains all the picks no worse.
//  7. The number of layers: the one asked for, or the fewest whose model leaves a misfit
//     within the picks' noise (model/branches.h's PickNoise), unless one layer more cuts
//     the misfit over every pick clearly.
//
// Assumptions: layers of constant velocity, each faster than the one above; refractors that
// dip gently (under some 10 degrees) and change slowly over the distance from a station to
// where its ray meets the refractor (the time-term assumption); a source and a receiver at
// one station share its delay; no hidden layer and no velocity inversion; the surface is the
// sensors' elevations where the picks carry them (linear between them, sources on it),
// else flat at depth 0.
//
// Units: metres, seconds, m/s. Depths are positive down from the datum, the highest point
// of the surface (elevation Datum; 0 when the surface is flat). Every depth is a depth
// below the datum, so a refractor's depth includes the surface's own.

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "picking/pick_files.h"

namespace model {

inline constexpr double StationTolerance = 1e-3; // metres
// The time terms are solved densely (model/time_terms.h): this many stations take some
// 30 MB and a second or two; a line of more is refused rather than left to swap.
inline constexpr std::size_t MaxStations = 2000;

struct InterpretSettings {
  int Layers = 0;         // 2 or 3; 0 lets the picks decide
  double Smoothing = 1.0; // weight of a delay's second difference against one pick
};

// Weights beyond this tie the delays no closer (they are as straight as they go by 1e5),
// but their squares swamp the picks' rows in the normal equations, which then lose the
// digits that fix the delays.
inline constexpr double MaxSmoothing = 1e6;

struct LayerEstimate {
  double Velocity = 0.0;    // m/s
  double Uncertainty = 0.0; // m/s, one standard error
  std::size_t Picks = 0;    // picks assigned to its branch
};

struct RefractorEstimate {
  std::vector<double> Depth;  // one a station, metres below the datum
  std::vector<double> Delay;  // one a station, seconds (filled in where it had none)
  std::vector<bool> Reversed; // covered by head waves from either side
  double MinDepth = 0.0;      // over the reversed stations
  double MaxDepth = 0.0;
};

// A branch left out because its layer came out slower than the one above.
struct DroppedBranch {
  int Layer = 0;         // 1-based, the layer it would have been
  double Velocity = 0.0; // m/s, what it came out at
  double VelocityAbove = 0.0;
  std::size_t Picks = 0;
};

struct Interpretation {
  std::vector<double> StationX;      // survey positions, ascending
  std::vector<bool> IsReceiver;      // one a station
  std::vector<double> SurfaceDepth;  // one a station, metres below the datum
  bool FromElevations = false;       // the surface came from the picks' elevations
  double Datum = 0.0;                // elevation of depth 0, metres
  std::vector<LayerEstimate> Layers; // from the top; the last lies below the deepest refractor
  std::vector<RefractorEstimate> Refractors; // Refractors[i] is the top of Layers[i + 1]
  double Noise = 0.0;                        // the picks' noise, seconds
  double DelayTimeMisfit = 0.0; // RMS of the picks against the delay-time model, seconds
  std::size_t PicksUsed = 0;
  std::size_t PicksLeftOut = 0; // far off the model, or in runs that fall away from the source
  // Used[shot][trace]: the pick took part (short rows and missing shots: it did not; nor do
  // picks at their own source, or of a dropped branch).
  std::vector<std::vector<bool>> Used;
  bool DepthsClamped = false;           // a refractor came out above the one over it somewhere and
                                        // was set just under it
  std::optional<DroppedBranch> Dropped; // only when the number of layers was left open
};

enum class InterpretStatus {
  Interpreted,
  NoPicks,         // no picked trace at all
  NoGeometry,      // a shot whose picked traces all lie at its source: no distances
  SingleShot,      // one source position: nothing is reversed
  NoBranches,      // a shot's picks do not form travel-time branches (Shot), or no shot shows
                   // the branch of a layer (Layer; Shot is NoShot)
  SlowerLayer,     // layer Layer comes out slower than the one above
  Unreversed,      // refractor at the top of layer Layer has head waves from one side only
  Unresolved,      // the picks do not fix the delays (no smoothing and gaps, say)
  TooManyStations, // more than MaxStations distinct source and receiver positions
};

inline constexpr std::size_t NoShot = static_cast<std::size_t>(-1);

struct InterpretOutcome {
  InterpretStatus Status = InterpretStatus::Interpreted;
  std::size_t Shot = NoShot; // index into the shots, where one is to blame
  int Layer = 0;             // 1-based, where one is to blame
  double Velocity = 0.0;     // SlowerLayer: the slower layer's velocity
  double VelocityAbove = 0.0;
  bool operator==(const InterpretOutcome&) const = default;
};

// Leaves `out` untouched unless Interpreted.
[[nodiscard]] InterpretOutcome InterpretPicks(std::span<const picking::ShotPicks> shots,
                                              const InterpretSettings& settings,
                                              Interpretation& out);

// The delay-time model's time of a pick from source x to receiver x (survey positions):
// the earliest of the direct wave and each refractor's head wave.
[[nodiscard]] double ModelTime(const Interpretation& model, double sourceX, double receiverX);

// What one shot alone gives: apparent velocities from its branches and the thickness of
// each layer under the source from the intercept times, as if the layers were flat. Dip,
// true velocities and depths away from the source cannot be resolved from one shot.
struct InterceptModel {
  double SourceX = 0.0;
  std::vector<double> Velocity;  // apparent, m/s, from the top
  std::vector<double> Intercept; // seconds, one a refractor
  std::vector<double> Depth;     // each refractor's depth under the source, metres
};

enum class InterceptStatus { Made, NoBranches, SlowerLayer };

[[nodiscard]] InterceptStatus InterceptTimeModel(const picking::ShotPicks& shot, int layers,
                                                 InterceptModel& out);

} // namespace model
