#include "converter/binary_model.h"

#include "converter/binary_output.h"
#include "converter/converter_error.h"
#include "converter/report_text.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

namespace converter {
namespace {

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
constexpr double FloatOverflowThreshold = 0x1.ffffffp127;

float ShiftedPosition(float x, std::optional<float> distanceShift, const char* block,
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

std::size_t Count(std::int32_t n) {
  return static_cast<std::size_t>(n);
}

} // namespace

template <ModelLimits Limits>
std::size_t BinaryModelSize(const VelocityModel<Limits>& model, const NodeCounts<Limits>& counts) {
  std::size_t values = 2 + Count(model.BoundaryCount) + 2 * Count(model.LayerCount);
  for (std::size_t b = 0; b < Count(model.BoundaryCount); ++b)
    values += 2 * Count(counts.BoundaryNodeCount[b]);
  for (std::size_t l = 0; l < Count(model.LayerCount); ++l)
    values += 2 * (Count(counts.TopNodeCount[l]) + Count(counts.BottomNodeCount[l]));
  return 4 * values;
}

template <ModelLimits Limits>
std::vector<unsigned char> EncodeBinaryModel(const VelocityModel<Limits>& model,
                                             const NodeCounts<Limits>& counts,
                                             std::optional<float> distanceShift) {
  std::vector<unsigned char> bytes;
  bytes.reserve(BinaryModelSize(model, counts));
  LittleEndianWriter out(bytes);
  const std::size_t boundaries = Count(model.BoundaryCount);
  const std::size_t layers = Count(model.LayerCount);

  out.Int(model.BoundaryCount);
  for (std::size_t b = 0; b < boundaries; ++b)
    out.Int(counts.BoundaryNodeCount[b]);
  for (std::size_t b = 0; b < boundaries; ++b)
    for (std::size_t n = 0; n < Count(counts.BoundaryNodeCount[b]); ++n)
      out.Float(ShiftedPosition(model.BoundaryX[b][n], distanceShift, "boundary", b, n));
  for (std::size_t b = 0; b < boundaries; ++b)
    for (std::size_t n = 0; n < Count(counts.BoundaryNodeCount[b]); ++n)
      out.Float(model.BoundaryDepth[b][n]);

  out.Int(model.LayerCount);
  for (std::size_t l = 0; l < layers; ++l)
    out.Int(counts.TopNodeCount[l]);
  for (std::size_t l = 0; l < layers; ++l)
    out.Int(counts.BottomNodeCount[l]);
  for (std::size_t l = 0; l < layers; ++l)
    for (std::size_t n = 0; n < Count(counts.TopNodeCount[l]); ++n)
      out.Float(
          ShiftedPosition(model.TopX[l][n], distanceShift, "the top velocity of layer", l, n));
  for (std::size_t l = 0; l < layers; ++l)
    for (std::size_t n = 0; n < Count(counts.TopNodeCount[l]); ++n)
      out.Float(model.TopVelocity[l][n]);
  for (std::size_t l = 0; l < layers; ++l)
    for (std::size_t n = 0; n < Count(counts.BottomNodeCount[l]); ++n)
      out.Float(ShiftedPosition(model.BottomX[l][n], distanceShift, "the bottom velocity of layer",
                                l, n));
  for (std::size_t l = 0; l < layers; ++l)
    for (std::size_t n = 0; n < Count(counts.BottomNodeCount[l]); ++n)
      out.Float(model.BottomVelocity[l][n]);
  return bytes;
}

template <ModelLimits Limits>
void WriteBinaryModel(const std::filesystem::path& folder, const VelocityModel<Limits>& model,
                      const NodeCounts<Limits>& counts, std::optional<float> distanceShift,
                      OutputOpenMode mode) {
  const std::vector<unsigned char> bytes = EncodeBinaryModel(model, counts, distanceShift);
  StoreFileWhole(folder, BinaryModelName, bytes, mode);
}

template std::size_t BinaryModelSize(const VelocityModel<CurrentProfile.Limits>&,
                                     const NodeCounts<CurrentProfile.Limits>&);
template std::size_t BinaryModelSize(const VelocityModel<LegacyProfile.Limits>&,
                                     const NodeCounts<LegacyProfile.Limits>&);
template std::vector<unsigned char> EncodeBinaryModel(const VelocityModel<CurrentProfile.Limits>&,
                                                      const NodeCounts<CurrentProfile.Limits>&,
                                                      std::optional<float>);
template std::vector<unsigned char> EncodeBinaryModel(const VelocityModel<LegacyProfile.Limits>&,
                                                      const NodeCounts<LegacyProfile.Limits>&,
                                                      std::optional<float>);
template void WriteBinaryModel(const std::filesystem::path&,
                               const VelocityModel<CurrentProfile.Limits>&,
                               const NodeCounts<CurrentProfile.Limits>&, std::optional<float>,
                               OutputOpenMode);
template void WriteBinaryModel(const std::filesystem::path&,
                               const VelocityModel<LegacyProfile.Limits>&,
                               const NodeCounts<LegacyProfile.Limits>&, std::optional<float>,
                               OutputOpenMode);

} // namespace converter
