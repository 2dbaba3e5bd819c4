#include "converter/velocity_model.h"

#include "converter/converter_error.h"
#include "converter/fixed_fields.h"

#include <algorithm>
#include <string>

namespace converter {
namespace {

enum class BlockEnd { Ended, FileEndedAtFlagLine, FileEndedElsewhere };
enum class BlockKind { Boundary, Velocity };

template <std::size_t Nodes>
BlockEnd ReadBlock(LineReader& input, BlockKind kind, int maxTriples, std::array<float, Nodes>& x,
                   std::array<float, Nodes>& values, std::array<std::int32_t, Nodes>& flags,
                   const BoundaryEcho& echo) {
  static_assert(Nodes % NodesPerLine == 0);
  const bool echoing = kind == BlockKind::Boundary && echo;
  for (int triple = 0; triple < maxTriples; ++triple) {
    const auto first = static_cast<long>(triple * NodesPerLine);
    std::string_view line;
    NodeLine nodes;
    if (!input.Next(line) ||
        ReadNodeLine(line, input.LineNumber(), LineKind::Position, nodes) == LineStatus::EndOfFile)
      return BlockEnd::FileEndedElsewhere;
    std::copy(nodes.Values.begin(), nodes.Values.end(), x.begin() + first);
    if (echoing)
      echo(EchoItem::Label, nodes.Label);

    if (!input.Next(line) ||
        ReadNodeLine(line, input.LineNumber(), LineKind::Value, nodes) == LineStatus::EndOfFile)
      return BlockEnd::FileEndedElsewhere;
    std::copy(nodes.Values.begin(), nodes.Values.end(), values.begin() + first);
    const std::int32_t continuation = nodes.Label;
    if (echoing)
      echo(EchoItem::Continuation, continuation);

    FlagLine flagLine;
    if (!input.Next(line) ||
        ReadFlagLine(line, input.LineNumber(), flagLine) == LineStatus::EndOfFile)
      return kind == BlockKind::Boundary ? BlockEnd::FileEndedAtFlagLine
                                         : BlockEnd::FileEndedElsewhere;
    std::copy(flagLine.Flags.begin(), flagLine.Flags.end(), flags.begin() + first);

    // A flag of 1 on the last triple the block can hold is not followed.
    if (continuation != 1)
      break;
  }
  return BlockEnd::Ended;
}

// Zeroes boundaries and layers [from, to), counted from 0.
template <ModelLimits Limits> void ClearBlocks(VelocityModel<Limits>& model, int from, int to) {
  const auto clear = [from, to](auto& blocks) {
    const int last = std::min(to, static_cast<int>(blocks.size()));
    for (int i = from; i < last; ++i)
      blocks[static_cast<std::size_t>(i)].fill({});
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

} // namespace

template <ModelLimits Limits> void ClearModel(VelocityModel<Limits>& model) {
  model.BoundaryCount = 0;
  model.LayerCount = 0;
  ClearBlocks(model, 0, Limits.MaxBoundaries);
  model.BlocksReached = 0;
}

template <ModelLimits Limits>
ReadOutcome ReadVelocityModel(LineReader& input, VelocityModel<Limits>& model,
                              const BoundaryEcho& echo) {
  model.BoundaryCount = 0;
  model.LayerCount = 0;
  ClearBlocks(model, 0, model.BlocksReached);
  model.BlocksReached = 0;
  const BoundaryEcho none;
  for (int l = 1;; ++l) {
    const auto b = static_cast<std::size_t>(l - 1);
    model.BlocksReached = l;
    const BlockEnd end =
        ReadBlock(input, BlockKind::Boundary, Limits.MaxTriplesPerBlock, model.BoundaryX[b],
                  model.BoundaryDepth[b], model.BoundaryFlags[b], echo);
    if (end == BlockEnd::FileEndedAtFlagLine) {
      model.BoundaryCount = l;
      model.LayerCount = l - 1;
      return ReadOutcome::Complete;
    }
    if (end == BlockEnd::FileEndedElsewhere)
      return ReadOutcome::UnexpectedEnd;
    if (l == Limits.MaxBoundaries)
      throw ModelLimitError(
          std::string(ModelTextName) + " line " + std::to_string(input.LineNumber()) +
          ": boundary " + std::to_string(l) +
          " has the flag line of its last triple, so a top-velocity block of layer " +
          std::to_string(l) + " would follow; this build holds at most " +
          std::to_string(Limits.MaxBoundaries) + " boundaries and " +
          std::to_string(Limits.MaxLayers) + " layers (a model ends where the flag line of its " +
          "bottom boundary's last triple would stand)");

    // Velocity blocks echo nothing, and the file may not end inside them.
    if (ReadBlock(input, BlockKind::Velocity, Limits.MaxTriplesPerBlock, model.TopX[b],
                  model.TopVelocity[b], model.TopFlags[b], none) != BlockEnd::Ended)
      return ReadOutcome::UnexpectedEnd;
    if (ReadBlock(input, BlockKind::Velocity, Limits.MaxTriplesPerBlock, model.BottomX[b],
                  model.BottomVelocity[b], model.BottomFlags[b], none) != BlockEnd::Ended)
      return ReadOutcome::UnexpectedEnd;
  }
}

template void ClearModel(VelocityModel<CurrentProfile.Limits>&);
template void ClearModel(VelocityModel<LegacyProfile.Limits>&);
template ReadOutcome ReadVelocityModel(LineReader&, VelocityModel<CurrentProfile.Limits>&,
                                       const BoundaryEcho&);
template ReadOutcome ReadVelocityModel(LineReader&, VelocityModel<LegacyProfile.Limits>&,
                                       const BoundaryEcho&);

} // namespace converter
