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
//   exactly where they lie; a layer whose velocity is not constant and not linear in depth
//   alone has up to 8 further levels of nodes inside it.
// - An edge joins two nodes of one layer when the straight line between them stays inside
//   the layer. In a layer of constant velocity every such pair is joined (the straight ray is
//   the exact path, at any angle), and so in a flat layer whose velocity is linear in depth
//   (a circular ray); in any other layer pairs within 20 columns' width are, and an edge's time is that of the exact ray through a velocity field linear in
//   position between the two nodes, t = acosh(1 + |grad v|^2 d^2 / (2 v1 v2)) / |grad v|,
//   the gradient taken from the layer's velocity at the edge's middle.
// - Consecutive nodes along a boundary are joined by both layers' edges, so the faster
//   layer's velocity just below (or above) it carries the head wave.
// Direct, refracted, head and diving (turning) waves are all paths of the network, so the
// earliest is the first arrival. The errors are a crossing point rounded to a column (second
// order in Spacing, since the time is stationary there) and, in gradient layers, the angles
// the network offers; the tests hold the times to closed forms within 0.1% or 0.05 ms.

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
  double Spacing = 0.0;  // metres between node columns; 0 chooses it from the span (above)
  unsigned Threads = 0;  // sources computed at once; 0: every core of the machine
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
  NotFinite,  // a position or the spacing is not a finite number (or the spacing below 0)
  TooLarge,   // the positions and the model span more than MaxTravelTimeColumns columns
  Unreached,  // no path reaches a receiver (every layer pinched out between it and the source)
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

}  // namespace model
