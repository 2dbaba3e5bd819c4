// The model's right end and the number of nodes in use in every block.
//
// A block's count is the number of its first node at the right end: that node and the ones
// before it are written, the rest are not. A node is at the right end when |x - RightEnd|,
// formed in double from the two floats, is below the float tolerance widened to double.
// Counts are 1 to MaxNodesPerBlock, or 0 for a velocity line whose only node has velocity 0.
// Defined for the limits of the two profiles only.
#pragma once

#include "converter/velocity_model.h"

#include <array>
#include <cstdint>

namespace converter {

inline constexpr float RightEndTolerance = 0.0001f;

template <ModelLimits Limits> struct NodeCounts {
  std::array<std::int32_t, VelocityModel<Limits>::Boundaries> BoundaryNodeCount{};
  std::array<std::int32_t, VelocityModel<Limits>::Layers> TopNodeCount{};
  std::array<std::int32_t, VelocityModel<Limits>::Layers> BottomNodeCount{};
};

// The largest |x| among all slots of boundary 1, or the profile's fixed right end.
template <ModelLimits Limits>
[[nodiscard]] float FindRightEnd(const VelocityModel<Limits>& model,
                                 const ConverterProfile& profile);

// Throws ModelLimitError for a block none of whose slots lies at the right end: counting on
// would give one more node than the block holds.
template <ModelLimits Limits>
[[nodiscard]] NodeCounts<Limits> CountNodes(const VelocityModel<Limits>& model, float rightEnd);

} // namespace converter
