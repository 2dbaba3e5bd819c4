#include "converter/node_counts.h"

#include "converter/converter_error.h"
#include "converter/report_text.h"

#include <cmath>
#include <string>

namespace converter {
namespace {

// 0 when no slot lies at the right end: the caller refuses the block.
template <std::size_t Nodes>
std::int32_t NodesUpToRightEnd(const std::array<float, Nodes>& x, float rightEnd) {
  const double tolerance = static_cast<double>(RightEndTolerance);
  for (std::size_t n = 0; n < Nodes; ++n)
    if (std::fabs(static_cast<double>(x[n]) - static_cast<double>(rightEnd)) < tolerance)
      return static_cast<std::int32_t>(n + 1);
  return 0;
}

[[noreturn]] void RefuseBlock(const std::string& block, float rightEnd, int slots) {
  throw ModelLimitError(block + " has no node at the right end x = " + FloatText(rightEnd) +
                        " (within " + FloatText(RightEndTolerance) + ") in any of its " +
                        std::to_string(slots) +
                        " slots; every boundary and velocity line must end at the right end");
}

} // namespace

template <ModelLimits Limits>
float FindRightEnd(const VelocityModel<Limits>& model, const ConverterProfile& profile) {
  if (profile.RightEnd == RightEndRule::Fixed)
    return profile.FixedRightEnd;
  float r = 0.0f;
  for (const float x : model.BoundaryX[0])
    if (std::fabs(x) > r)
      r = std::fabs(x);
  return r;
}

template <ModelLimits Limits>
NodeCounts<Limits> CountNodes(const VelocityModel<Limits>& model, float rightEnd) {
  NodeCounts<Limits> counts;
  for (std::int32_t b = 0; b < model.BoundaryCount; ++b) {
    const auto i = static_cast<std::size_t>(b);
    counts.BoundaryNodeCount[i] = NodesUpToRightEnd(model.BoundaryX[i], rightEnd);
    if (counts.BoundaryNodeCount[i] == 0)
      RefuseBlock("boundary " + std::to_string(b + 1), rightEnd, Limits.MaxNodesPerBlock);
  }
  // A velocity line whose only node has velocity 0 is not written at all.
  const auto countVelocity = [&](const auto& x, const auto& velocity, const char* which,
                                 std::int32_t layer) {
    std::int32_t count = NodesUpToRightEnd(x, rightEnd);
    if (count == 0)
      RefuseBlock(std::string("the ") + which + " velocity of layer " + std::to_string(layer),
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

template float FindRightEnd(const VelocityModel<CurrentProfile.Limits>&, const ConverterProfile&);
template float FindRightEnd(const VelocityModel<LegacyProfile.Limits>&, const ConverterProfile&);
template NodeCounts<CurrentProfile.Limits> CountNodes(const VelocityModel<CurrentProfile.Limits>&,
                                                      float);
template NodeCounts<LegacyProfile.Limits> CountNodes(const VelocityModel<LegacyProfile.Limits>&,
                                                     float);

} // namespace converter
