// The in-memory velocity model and its reader.
//
// Boundaries, layers and nodes are numbered from 1 in "v.in" and in reports; the arrays here
// are indexed from 0, so node n of boundary b is BoundaryX[b - 1][n - 1]. Every slot no field
// was read into holds 0, which matters to the node count: it scans all slots of a block.
//
// The file is a run of blocks: boundary 1, top velocity 1, bottom velocity 1, boundary 2, ...
// A block is 1 to MaxTriplesPerBlock triples of a position line, a value line and a flag
// line; a continuation flag of exactly 1 on the value line means another triple follows.
// The model is complete when the file ends where a boundary's flag line is due.
//
// ReadVelocityModel is defined for the limits of the two profiles only.
#pragma once

#include "converter/converter_profile.h"
#include "converter/line_reader.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>

namespace converter {

template <ModelLimits Limits> struct VelocityModel {
  static_assert(LimitsConsistent(Limits));
  static constexpr auto Nodes = static_cast<std::size_t>(Limits.MaxNodesPerBlock);
  static constexpr auto Boundaries = static_cast<std::size_t>(Limits.MaxBoundaries);
  static constexpr auto Layers = static_cast<std::size_t>(Limits.MaxLayers);
  template <typename T> using Blocks = std::array<std::array<T, Nodes>, Boundaries>;
  template <typename T> using LayerBlocks = std::array<std::array<T, Nodes>, Layers>;

  std::int32_t BoundaryCount = 0;
  std::int32_t LayerCount = 0;
  Blocks<float> BoundaryX{};
  Blocks<float> BoundaryDepth{};
  Blocks<std::int32_t> BoundaryFlags{};
  LayerBlocks<float> TopX{};
  LayerBlocks<float> TopVelocity{};
  LayerBlocks<std::int32_t> TopFlags{};
  LayerBlocks<float> BottomX{};
  LayerBlocks<float> BottomVelocity{};
  LayerBlocks<std::int32_t> BottomFlags{};

  // Boundary l and layer l for l > BlocksReached hold zeros only. The reader keeps it, so
  // that a model read again is zeroed only where the last read wrote.
  std::int32_t BlocksReached = 0;
};

enum class ReadOutcome {
  Complete,      // the file ended where a boundary's flag line was due
  UnexpectedEnd, // the file ended anywhere else
};

// What a boundary block reports for each triple, right after the line is read.
enum class EchoItem { Label, Continuation };
using BoundaryEcho = std::function<void(EchoItem, std::int32_t)>;

// Zeroes every count and slot (a model filled by hand is cleared this way before a read).
template <ModelLimits Limits> void ClearModel(VelocityModel<Limits>& model);

// Reads the whole model, from a zeroed start. Throws FieldError for a bad field,
// ConverterError for a read failure and ModelLimitError for a model past MaxBoundaries.
template <ModelLimits Limits>
[[nodiscard]] ReadOutcome ReadVelocityModel(LineReader& input, VelocityModel<Limits>& model,
                                            const BoundaryEcho& echo = {});

} // namespace converter
