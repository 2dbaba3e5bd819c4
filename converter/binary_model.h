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
// legacy build) positions are written bit for bit as read.
#pragma once

#include "converter/binary_output.h"
#include "converter/node_counts.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <limits>
#include <optional>
#include <vector>

namespace converter {

inline constexpr const char* BinaryModelName = "v.bin";

namespace detail {

class LittleEndianWriter {
public:
  explicit LittleEndianWriter(std::vector<unsigned char>& bytes) : bytes_(bytes) {}
  void Int(std::int32_t value) {
    std::uint32_t word = 0;
    std::memcpy(&word, &value, sizeof word);
    Word(word);
  }
  void Float(float value) {
    static_assert(sizeof(float) == 4 && std::numeric_limits<float>::is_iec559);
    std::uint32_t word = 0;
    std::memcpy(&word, &value, sizeof word);
    Word(word);
  }

private:
  void Word(std::uint32_t word) {
    for (int shift = 0; shift < 32; shift += 8)
      bytes_.push_back(static_cast<unsigned char>(word >> shift));
  }
  std::vector<unsigned char>& bytes_;
};

// Beyond this a double rounds to infinity as a float.
inline constexpr double FloatOverflowThreshold = 0x1.ffffffp127;

inline float ShiftedPosition(float x, std::optional<float> distanceShift, const char* block,
                             std::size_t index, std::size_t node) {
  if (!distanceShift)
    return x; // written exactly as read, -0.0 included
  const float shift = *distanceShift;
  const double sum = static_cast<double>(x) + static_cast<double>(shift);
  if (std::fabs(sum) >= FloatOverflowThreshold)
    throw ConverterError("the shift " + FloatText(shift) + " moves x = " + FloatText(x) +
                         " of node " + std::to_string(node + 1) + " of " + block + " " +
                         std::to_string(index + 1) + " beyond the range of a 32-bit float");
  return static_cast<float>(sum);
}

} // namespace detail

template <ModelLimits Limits>
[[nodiscard]] std::size_t BinaryModelSize(const VelocityModel<Limits>& model,
                                          const NodeCounts<Limits>& counts) {
  std::size_t values = 2 + static_cast<std::size_t>(model.BoundaryCount) +
                       2 * static_cast<std::size_t>(model.LayerCount);
  for (std::int32_t b = 0; b < model.BoundaryCount; ++b)
    values += 2 * static_cast<std::size_t>(counts.BoundaryNodeCount[static_cast<std::size_t>(b)]);
  for (std::int32_t l = 0; l < model.LayerCount; ++l)
    values += 2 * static_cast<std::size_t>(counts.TopNodeCount[static_cast<std::size_t>(l)] +
                                           counts.BottomNodeCount[static_cast<std::size_t>(l)]);
  return 4 * values;
}

// The bytes of "v.bin". Throws ConverterError if the shift takes a position past the float
// range (it would be written as infinity).
template <ModelLimits Limits>
[[nodiscard]] std::vector<unsigned char> EncodeBinaryModel(const VelocityModel<Limits>& model,
                                                           const NodeCounts<Limits>& counts,
                                                           std::optional<float> distanceShift) {
  std::vector<unsigned char> bytes;
  bytes.reserve(BinaryModelSize(model, counts));
  detail::LittleEndianWriter out(bytes);
  const auto boundaries = static_cast<std::size_t>(model.BoundaryCount);
  const auto layers = static_cast<std::size_t>(model.LayerCount);
  const auto count = [](std::int32_t n) { return static_cast<std::size_t>(n); };

  out.Int(model.BoundaryCount);
  for (std::size_t b = 0; b < boundaries; ++b)
    out.Int(counts.BoundaryNodeCount[b]);
  for (std::size_t b = 0; b < boundaries; ++b)
    for (std::size_t n = 0; n < count(counts.BoundaryNodeCount[b]); ++n)
      out.Float(detail::ShiftedPosition(model.BoundaryX[b][n], distanceShift, "boundary", b, n));
  for (std::size_t b = 0; b < boundaries; ++b)
    for (std::size_t n = 0; n < count(counts.BoundaryNodeCount[b]); ++n)
      out.Float(model.BoundaryDepth[b][n]);

  out.Int(model.LayerCount);
  for (std::size_t l = 0; l < layers; ++l)
    out.Int(counts.TopNodeCount[l]);
  for (std::size_t l = 0; l < layers; ++l)
    out.Int(counts.BottomNodeCount[l]);
  for (std::size_t l = 0; l < layers; ++l)
    for (std::size_t n = 0; n < count(counts.TopNodeCount[l]); ++n)
      out.Float(detail::ShiftedPosition(model.TopX[l][n], distanceShift,
                                        "the top velocity of layer", l, n));
  for (std::size_t l = 0; l < layers; ++l)
    for (std::size_t n = 0; n < count(counts.TopNodeCount[l]); ++n)
      out.Float(model.TopVelocity[l][n]);
  for (std::size_t l = 0; l < layers; ++l)
    for (std::size_t n = 0; n < count(counts.BottomNodeCount[l]); ++n)
      out.Float(detail::ShiftedPosition(model.BottomX[l][n], distanceShift,
                                        "the bottom velocity of layer", l, n));
  for (std::size_t l = 0; l < layers; ++l)
    for (std::size_t n = 0; n < count(counts.BottomNodeCount[l]); ++n)
      out.Float(model.BottomVelocity[l][n]);
  return bytes;
}

// Encodes the model and stores it as "v.bin" in the folder by the open mode; a failure
// leaves any earlier "v.bin" as it was.
template <ModelLimits Limits>
void WriteBinaryModel(const std::filesystem::path& folder, const VelocityModel<Limits>& model,
                      const NodeCounts<Limits>& counts, std::optional<float> distanceShift,
                      OutputOpenMode mode) {
  const std::vector<unsigned char> bytes = EncodeBinaryModel(model, counts, distanceShift);
  StoreFileWhole(folder, BinaryModelName, bytes, mode);
}

} // namespace converter
