// The binary model file "v.bin", read by programs outside this kit.
//
// Headerless: a plain run of 4-byte little-endian values, counts as int32 and positions,
// depths and velocities as IEEE single floats, in eight groups:
//   1 BoundaryCount, BoundaryNodeCount[1..BoundaryCount]
//   2 BoundaryX + DistanceShift      3 BoundaryDepth        (every boundary's counted nodes)
//   4 LayerCount, TopNodeCount[1..LayerCount], BottomNodeCount[1..LayerCount]
//   5 TopX + DistanceShift           6 TopVelocity
//   7 BottomX + DistanceShift        8 BottomVelocity
// Each shifted position is formed in double and rounded once to float. Without a shift (the
// legacy build) positions are written bit for bit as read. Defined for the limits of the
// two profiles only.
#pragma once

#include "converter/node_counts.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <vector>

namespace converter {

inline constexpr const char* BinaryModelName = "v.bin";

template <ModelLimits Limits>
[[nodiscard]] std::size_t BinaryModelSize(const VelocityModel<Limits>& model,
                                          const NodeCounts<Limits>& counts);

// The bytes of "v.bin". Throws ConverterError if the shift takes a position past the float
// range (it would be written as infinity).
template <ModelLimits Limits>
[[nodiscard]] std::vector<unsigned char> EncodeBinaryModel(const VelocityModel<Limits>& model,
                                                           const NodeCounts<Limits>& counts,
                                                           std::optional<float> distanceShift);

// Encodes the model and stores it as "v.bin" in the folder by the open mode (see
// binary_output.h); a failure leaves any earlier "v.bin" as it was.
template <ModelLimits Limits>
void WriteBinaryModel(const std::filesystem::path& folder, const VelocityModel<Limits>& model,
                      const NodeCounts<Limits>& counts, std::optional<float> distanceShift,
                      OutputOpenMode mode);

} // namespace converter
