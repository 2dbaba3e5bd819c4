#pragma once
// First-arrival travel times through a layered model, from sources to receivers that both
// stand on the surface (boundary 1) at their x.
//
// Conventions: model x in metres (survey positions already shifted onto the model's axis),
// depth downwards, times in seconds. Positions beyond the model's nodes are allowed: the
// model goes on there as its end nodes say (layered_model.h).
//
// Method: the shortest path through a network of nodes that follows the model's layers
// (Fermat's principle on a graph; Dijkstra from each source, sources in parallel).
// - Nodes stand in columns Spacing apart over the survey and the model (every source and
//   receiver x and every boundary node is a column of its own). In each column every
//   boundary has a node at its depth, so refracted paths cross boundaries and run along them
//   exactly where they lie.
// - Within a layer, every two nodes are joined whose chord stays inside it (a sweep keeps
//   the steepest slopes to the layer's top and bottom), at the time of the ray between them:
//   straight, d / v, in a layer of constant velocity; circular, t = (2/g) asinh(g d /
//   (2 sqrt(v1 v2))), where the velocity is linear in position with gradient g (a flat
//   layer whose velocity changes with depth alone, exactly; any other layer through the
//   field fitted at the edge's two ends: their velocities and mean gradient), and only where
//   the arc's farthest point along the gradient is inside the layer too.
// - Consecutive nodes along a boundary are joined by both layers' edges, so the faster
//   layer's velocity just below (or above) it carries the head wave.
// Direct, refracted, head and diving (turning) waves are all paths of the network, so the
// earliest is the first arrival. Where each layer's velocity is linear in position the rays
// are exact and the one error left is a crossing point rounded to a column (second order in
// Spacing, since the time is stationary there): the tests hold the times to closed forms
// within 0.1% or 0.05 ms. In layers whose velocity bends (lateral nodes, pinch-outs) a ray
// is the fitted field's over each edge, which is no closed form's: there the tests hold the
// times to a fine eikonal grid (model/testing/eikonal_grid.h) within 0.25% or 0.2 ms.

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "model/layered_model.h"

namespace model {

// The automatic spacing is the span of the model's nodes and the positions over
// SpanColumns: 0.5 m over 240 m. The closed-form errors are relative, so they hold at any
// scale that keeps this ratio.
inline constexpr double SpanColumns = 480.0;

struct TravelTimeSettings {
  double Spacing = 0.0; // metres between node columns; 0 chooses it from the span (above)
  unsigned Threads = 0; // sources computed at once; 0: every core of the machine
};

// Times[s * Receivers + r]: seconds from source s to receiver r.
struct TravelTimeTable {
  std::size_t Sources = 0;
  std::size_t Receivers = 0;
  std::vector<double> Times;
  [[nodiscard]] double At(std::size_t s, std::size_t r) const { return Times[s * Receivers + r]; }
};

struct ModelPoint {
  double X = 0.0;
  double Z = 0.0;
  bool operator==(const ModelPoint&) const = default;
};

enum class TravelTimeStatus {
  Computed,
  NotFinite, // a position or the spacing is not a finite number (or the spacing below 0)
  TooLarge,  // the positions and the model span more than MaxTravelTimeColumns columns
  Unreached, // no path reaches a receiver (every layer pinched out between it and the source)
};

inline constexpr std::size_t MaxTravelTimeColumns = 20000;

// Why there are no times, as every program and window says it; empty for Computed.
[[nodiscard]] std::string TravelTimeStatusText(TravelTimeStatus status);

// out untouched unless Computed.
[[nodiscard]] TravelTimeStatus FirstArrivalTimes(const LayeredModel& model,
                                                 std::span<const double> sourceX,
                                                 std::span<const double> receiverX,
                                                 TravelTimeTable& out,
                                                 const TravelTimeSettings& settings = {});

// The first-arrival path from one source to each receiver, from the source to the receiver
// (one polyline per receiver); out untouched unless Computed.
[[nodiscard]] TravelTimeStatus FirstArrivalPaths(const LayeredModel& model, double sourceX,
                                                 std::span<const double> receiverX,
                                                 std::vector<std::vector<ModelPoint>>& out,
                                                 const TravelTimeSettings& settings = {});

} // namespace model
