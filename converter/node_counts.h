// The model's right end and the number of nodes in use in every block.
//
// A block's count is the number of its first node at the right end: that node and the ones
// before it are written, the rest are not. A node is at the right end when |x - RightEnd|,
// formed in double from the two floats, is below the float tolerance widened to double.
#pragma once

#include "converter/velocity_model.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

namespace converter {

inline constexpr float RightEndTolerance = 0.0001f;

template <ModelLimits Limits> struct NodeCounts {
  std::array<std::int32_t, Limits.MaxBoundaries> BoundaryNodeCount{};
  std::array<std::int32_t, Limits.MaxLayers> TopNodeCount{};
  std::array<std::int32_t, Limits.MaxLayers> BottomNodeCount{};
};

template <ModelLimits Limits>
[[nodiscard]] float FindRightEnd(const VelocityModel<Limits>& model,
                                 const ConverterProfile& profile) {
  if (profile.RightEnd == RightEndRule::Fixed)
    return profile.FixedRightEnd;
  float r = 0.0f;
  for (const float x : model.BoundaryX[0])
    if (std::fabs(x) > r)
      r = std::fabs(x);
  return r;
}

// Shortest text that reads back as the same float, for reports.
[[nodiscard]] inline std::string FloatText(float value) {
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::general);
  return std::string(text, result.ptr);
}

namespace detail {

// 0 when no slot lies at the right end: the caller refuses the block.
template <std::size_t Nodes>
std::int32_t NodesUpToRightEnd(const std::array<float, Nodes>& x, float rightEnd) {
  const double tolerance = static_cast<double>(RightEndTolerance);
  for (std::size_t n = 0; n < Nodes; ++n)
    if (std::fabs(static_cast<double>(x[n]) - static_cast<double>(rightEnd)) < tolerance)
      return static_cast<std::int32_t>(n + 1);
  return 0;
}

[[noreturn]] inline void RefuseBlock(const std::string& block, float rightEnd, int slots) {
  throw ModelLimitError(block + " has no node at the right end x = " + FloatText(rightEnd) +
                        " (within " + FloatText(RightEndTolerance) + ") in any of its " +
                        std::to_string(slots) +
                        " slots; every boundary and velocity line must end at the right end");
}

} // namespace detail

// Throws ModelLimitError for a block none of whose slots lies at the right end: counting on
// would give one more node than the block holds.
template <ModelLimits Limits>
[[nodiscard]] NodeCounts<Limits> CountNodes(const VelocityModel<Limits>& model, float rightEnd) {
  NodeCounts<Limits> counts;
  for (std::int32_t b = 0; b < model.BoundaryCount; ++b) {
    const auto i = static_cast<std::size_t>(b);
    counts.BoundaryNodeCount[i] = detail::NodesUpToRightEnd(model.BoundaryX[i], rightEnd);
    if (counts.BoundaryNodeCount[i] == 0)
      detail::RefuseBlock("boundary " + std::to_string(b + 1), rightEnd, Limits.MaxNodesPerBlock);
  }
  // A velocity line whose only node has velocity 0 is not written at all.
  const auto countVelocity = [&](const auto& x, const auto& velocity, const char* which,
                                 std::int32_t layer) {
    std::int32_t count = detail::NodesUpToRightEnd(x, rightEnd);
    if (count == 0)
      detail::RefuseBlock(std::string("the ") + which + " velocity of layer " +
                              std::to_string(layer),
                          rightEnd, Limits.MaxNodesPerBlock);
    if (count == 1 && velocity[0] == 0.0f)
      count = 0;
    return count;
  };
  for (std::int32_t l = 0; l < model.LayerCount; ++l) {
    const auto i = static_cast<std::size_t>(l);
    counts.TopNodeCount[i] = countVelocity(model.TopX[i], model.TopVelocity[i], "top", l + 1);
  }
  for (std::int32_t l = 0; l < model.LayerCount; ++l) {
    const auto i = static_cast<std::size_t>(l);
    counts.BottomNodeCount[i] =
        countVelocity(model.BottomX[i], model.BottomVelocity[i], "bottom", l + 1);
  }
  return counts;
}

} // namespace converter
