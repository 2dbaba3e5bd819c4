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
#pragma once

#include "converter/converter_error.h"
#include "converter/converter_profile.h"
#include "converter/fixed_fields.h"
#include "converter/line_reader.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace converter {

template <ModelLimits Limits> struct VelocityModel {
  static_assert(LimitsConsistent(Limits));
  template <typename T>
  using Blocks = std::array<std::array<T, Limits.MaxNodesPerBlock>, Limits.MaxBoundaries>;
  template <typename T>
  using LayerBlocks = std::array<std::array<T, Limits.MaxNodesPerBlock>, Limits.MaxLayers>;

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
};

enum class ReadOutcome {
  Complete,      // the file ended where a boundary's flag line was due
  UnexpectedEnd, // the file ended anywhere else
};

// What a boundary block reports for each triple, right after the line is read.
enum class EchoItem { Label, Continuation };
using BoundaryEcho = std::function<void(EchoItem, std::int32_t)>;

// A model that does not fit the build's limits.
class ModelLimitError : public ConverterError {
public:
  using ConverterError::ConverterError;
};

// Zeroes every count and slot in place (the model is too large to build a copy on the stack).
template <ModelLimits Limits> void ClearModel(VelocityModel<Limits>& model) {
  model.BoundaryCount = 0;
  model.LayerCount = 0;
  const auto clear = [](auto& blocks) {
    for (auto& block : blocks)
      block.fill({});
  };
  clear(model.BoundaryX);
  clear(model.BoundaryDepth);
  clear(model.BoundaryFlags);
  clear(model.TopX);
  clear(model.TopVelocity);
  clear(model.TopFlags);
  clear(model.BottomX);
  clear(model.BottomVelocity);
  clear(model.BottomFlags);
}

namespace detail {

enum class BlockEnd { Ended, FileEndedAtFlagLine, FileEndedElsewhere };
enum class BlockKind { Boundary, Velocity };

template <std::size_t Nodes>
BlockEnd ReadBlock(LineReader& input, BlockKind kind, int maxTriples, std::array<float, Nodes>& x,
                   std::array<float, Nodes>& values, std::array<std::int32_t, Nodes>& flags,
                   const BoundaryEcho& echo) {
  static_assert(Nodes % NodesPerLine == 0);
  const bool echoing = kind == BlockKind::Boundary && echo;
  for (int triple = 0; triple < maxTriples; ++triple) {
    const auto first = static_cast<std::size_t>(triple * NodesPerLine);
    std::string_view line;
    NodeLine nodes;
    if (!input.Next(line) ||
        ReadNodeLine(line, input.LineNumber(), LineKind::Position, nodes) == LineStatus::EndOfFile)
      return BlockEnd::FileEndedElsewhere;
    std::copy(nodes.Values.begin(), nodes.Values.end(), x.begin() + static_cast<long>(first));
    if (echoing)
      echo(EchoItem::Label, nodes.Label);

    if (!input.Next(line) ||
        ReadNodeLine(line, input.LineNumber(), LineKind::Value, nodes) == LineStatus::EndOfFile)
      return BlockEnd::FileEndedElsewhere;
    std::copy(nodes.Values.begin(), nodes.Values.end(), values.begin() + static_cast<long>(first));
    const std::int32_t continuation = nodes.Label;
    if (echoing)
      echo(EchoItem::Continuation, continuation);

    FlagLine flagLine;
    if (!input.Next(line) ||
        ReadFlagLine(line, input.LineNumber(), flagLine) == LineStatus::EndOfFile)
      return kind == BlockKind::Boundary ? BlockEnd::FileEndedAtFlagLine
                                         : BlockEnd::FileEndedElsewhere;
    std::copy(flagLine.Flags.begin(), flagLine.Flags.end(),
              flags.begin() + static_cast<long>(first));

    // A flag of 1 on the last triple the block can hold is not followed.
    if (continuation != 1)
      break;
  }
  return BlockEnd::Ended;
}

} // namespace detail

// Reads the whole model, from a zeroed start. Throws FieldError for a bad field,
// ConverterError for a read failure and ModelLimitError for a model past MaxBoundaries.
template <ModelLimits Limits>
[[nodiscard]] ReadOutcome ReadVelocityModel(LineReader& input, VelocityModel<Limits>& model,
                                            const BoundaryEcho& echo = {}) {
  ClearModel(model);
  using detail::BlockKind;
  const BoundaryEcho none;
  for (int l = 1;; ++l) {
    const auto b = static_cast<std::size_t>(l - 1);
    const detail::BlockEnd end =
        detail::ReadBlock(input, BlockKind::Boundary, Limits.MaxTriplesPerBlock, model.BoundaryX[b],
                          model.BoundaryDepth[b], model.BoundaryFlags[b], echo);
    if (end == detail::BlockEnd::FileEndedAtFlagLine) {
      model.BoundaryCount = l;
      model.LayerCount = l - 1;
      return ReadOutcome::Complete;
    }
    if (end == detail::BlockEnd::FileEndedElsewhere)
      return ReadOutcome::UnexpectedEnd;
    if (l == Limits.MaxBoundaries)
      throw ModelLimitError(
          "v.in line " + std::to_string(input.LineNumber()) + ": boundary " + std::to_string(l) +
          " has the flag line of its last triple, so a top-velocity block of layer " +
          std::to_string(l) + " would follow; this build holds at most " +
          std::to_string(Limits.MaxBoundaries) + " boundaries and " +
          std::to_string(Limits.MaxLayers) + " layers (a model ends where the flag line of its " +
          "bottom boundary's last triple would stand)");

    // Velocity blocks echo nothing, and the file may not end inside them.
    if (detail::ReadBlock(input, BlockKind::Velocity, Limits.MaxTriplesPerBlock, model.TopX[b],
                          model.TopVelocity[b], model.TopFlags[b], none) != detail::BlockEnd::Ended)
      return ReadOutcome::UnexpectedEnd;
    if (detail::ReadBlock(input, BlockKind::Velocity, Limits.MaxTriplesPerBlock, model.BottomX[b],
                          model.BottomVelocity[b], model.BottomFlags[b],
                          none) != detail::BlockEnd::Ended)
      return ReadOutcome::UnexpectedEnd;
  }
}

} // namespace converter
