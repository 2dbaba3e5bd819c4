#pragma once
// The layered model as veltab reads it, in metres and metres per second, and the velocity at
// any point of it.
//
// Conventions: x along the model's distance axis (from 0, as "v.in" asks), depth downwards;
// metres, m/s, double. Boundaries and layers are numbered from 1 in texts and from 0 here.
//
// Layer l lies between boundary l and boundary l+1. Each boundary is a polyline of its
// (x, depth) nodes, and each layer has a top and a bottom velocity, polylines of
// (x, velocity) nodes. At a given x:
//   - a polyline's value is interpolated linearly between the two nodes around x; beyond its
//     first or last node it takes that node's value (nodes sharing an x make a step: left of
//     it the first one's value, at it and right of it the last one's);
//   - a boundary's depth is never above the one over it: where a deeper boundary's line rises
//     above a shallower one, the layer between pinches out (depth = the largest depth of it
//     and the boundaries above);
//   - the velocity at depth z in layer l is interpolated linearly in depth between its top
//     velocity at the layer's top and its bottom velocity at the layer's bottom; in a layer
//     pinched to no thickness it is the top velocity.
// A point at a boundary's depth belongs to the layer below it; the bottom boundary is the
// model's base, and nothing lies above boundary 1 (the surface) or below the base.
//
// A velocity block veltab counts with no node (its single node has velocity 0) is read as
// continuous: a top velocity of layer l > 1 takes the bottom velocity of the layer above at
// the same x, a bottom velocity takes its layer's top velocity. Layer 1 needs a top velocity.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace model {

struct ModelPolyline {
  std::vector<double> X;     // non-decreasing
  std::vector<double> Value; // depth (m) or velocity (m/s), one per x; never empty
  bool operator==(const ModelPolyline&) const = default;
};

struct ModelLayer {
  ModelPolyline Top;    // velocity at the layer's top
  ModelPolyline Bottom; // velocity at the layer's bottom
  bool operator==(const ModelLayer&) const = default;
};

struct LayeredModel {
  std::vector<ModelPolyline> Boundaries; // Layers.size() + 1 of them
  std::vector<ModelLayer> Layers;        // at least one
  bool operator==(const LayeredModel&) const = default;
};

// How the numbers of a model file are meant: metres and m/s, or kilometres and km/s.
enum class ModelUnits { Metres, Kilometres };

[[nodiscard]] double UnitScale(ModelUnits units);

// The polyline's value at x, by the rule above.
[[nodiscard]] double ValueAt(const ModelPolyline& line, double x);

// Depth of boundary b at x, pinch-outs applied.
[[nodiscard]] double BoundaryDepthAt(const LayeredModel& model, std::size_t b, double x);

// The layer a point lies in, or none above the surface or below the base.
[[nodiscard]] std::optional<std::size_t> LayerAt(const LayeredModel& model, double x, double z);

// Velocity (m/s) at a point, or none outside the model.
[[nodiscard]] std::optional<double> VelocityAt(const LayeredModel& model, double x, double z);

// Velocity in layer l at x and depth z, z clamped to the layer.
[[nodiscard]] double LayerVelocityAt(const LayeredModel& model, std::size_t l, double x, double z);

// The smallest and largest x of any node: the part of the axis the model describes.
struct ModelExtent {
  double Left = 0.0;
  double Right = 0.0;
};
[[nodiscard]] ModelExtent NodeExtent(const LayeredModel& model);

// What is wrong with a model's shape, for a model built from counted blocks.
enum class ModelShapeStatus {
  Sound,
  NoLayer,     // one boundary only
  NotFinite,   // a value that is infinite or not a number
  XDecreasing, // a node left of the one before it
  VelocityNotPositive,
  FirstTopMissing, // layer 1's top velocity has no node
};

struct ModelShapeOutcome {
  ModelShapeStatus Status = ModelShapeStatus::Sound;
  std::string Block;    // "boundary 2", "the top velocity of layer 3" (empty when sound)
  std::size_t Node = 0; // 1-based node of the fault, 0 for the whole block
  double Value = 0.0;   // the offending value as given in the file
  bool operator==(const ModelShapeOutcome&) const = default;
};

// Every block's counted nodes in file units; Top/Bottom blocks may be empty (see above).
struct ModelBlocks {
  std::vector<ModelPolyline> Boundaries;
  std::vector<ModelPolyline> Tops;
  std::vector<ModelPolyline> Bottoms;
};

// Checks the blocks and makes the model in metres; out is untouched unless Sound.
[[nodiscard]] ModelShapeOutcome MakeLayeredModel(const ModelBlocks& blocks, ModelUnits units,
                                                 LayeredModel& out);

// "boundary 2, node 5: x = 30 lies left of node 4", for a refusal.
[[nodiscard]] std::string ModelShapeText(const ModelShapeOutcome& outcome);

} // namespace model
