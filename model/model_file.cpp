#include "model/model_file.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#include "converter/console_text.h"
#include "converter/converter_error.h"
#include "converter/converter_profile.h"
#include "converter/fixed_fields.h"
#include "converter/line_reader.h"
#include "converter/node_counts.h"
#include "converter/velocity_model.h"

namespace model {
namespace {

constexpr converter::ModelLimits Limits = converter::CurrentProfile.Limits;
constexpr std::size_t ValueSize = 4;

// veltab's line, without the blank its console lines begin with.
std::string UnexpectedEndWords() {
  std::string_view words = converter::UnexpectedEndMessage;
  while (!words.empty() && words.front() == ' ')
    words.remove_prefix(1);
  return std::string(words);
}

ModelFileOutcome Refused(ModelFileStatus status, ModelFileKind kind, std::string words,
                         std::size_t byte = 0) {
  ModelFileOutcome o;
  o.Status = status;
  o.Kind = kind;
  o.Words = std::move(words);
  o.Byte = byte;
  return o;
}

ModelFileOutcome Shaped(const ModelBlocks& blocks, ModelFileKind kind, ModelUnits units,
                        LayeredModel& out) {
  ModelFileOutcome o;
  o.Kind = kind;
  o.Shape = MakeLayeredModel(blocks, units, out);
  if (o.Shape.Status != ModelShapeStatus::Sound)
    o.Status = ModelFileStatus::ShapeRefused;
  return o;
}

template <std::size_t Nodes>
ModelPolyline Counted(const std::array<float, Nodes>& x, const std::array<float, Nodes>& value,
                      std::int32_t count) {
  ModelPolyline line;
  for (std::size_t n = 0; n < static_cast<std::size_t>(count); ++n) {
    line.X.push_back(static_cast<double>(x[n]));
    line.Value.push_back(static_cast<double>(value[n]));
  }
  return line;
}

ModelFileOutcome ReadText(const converter::ByteSource& source, ModelUnits units,
                          LayeredModel& out) {
  try {
    converter::LineReader input(source);
    auto read = std::make_unique<converter::VelocityModel<Limits>>();
    if (converter::ReadVelocityModel(input, *read) == converter::ReadOutcome::UnexpectedEnd)
      return Refused(ModelFileStatus::UnexpectedEnd, ModelFileKind::Text, UnexpectedEndWords());
    const float rightEnd = converter::FindRightEnd(*read, converter::CurrentProfile);
    const converter::NodeCounts<Limits> counts = converter::CountNodes(*read, rightEnd);
    ModelBlocks blocks;
    for (std::size_t b = 0; b < static_cast<std::size_t>(read->BoundaryCount); ++b)
      blocks.Boundaries.push_back(
          Counted(read->BoundaryX[b], read->BoundaryDepth[b], counts.BoundaryNodeCount[b]));
    for (std::size_t l = 0; l < static_cast<std::size_t>(read->LayerCount); ++l) {
      blocks.Tops.push_back(Counted(read->TopX[l], read->TopVelocity[l], counts.TopNodeCount[l]));
      blocks.Bottoms.push_back(
          Counted(read->BottomX[l], read->BottomVelocity[l], counts.BottomNodeCount[l]));
    }
    return Shaped(blocks, ModelFileKind::Text, units, out);
  } catch (const converter::FieldError& e) {
    return Refused(ModelFileStatus::FieldRefused, ModelFileKind::Text, e.what());
  } catch (const converter::ModelLimitError& e) {
    return Refused(ModelFileStatus::LimitRefused, ModelFileKind::Text, e.what());
  } catch (const converter::ConverterError& e) {
    return Refused(ModelFileStatus::Unreadable, ModelFileKind::Text, e.what());
  }
}

ModelFileOutcome TooLong() {
  const std::size_t limit = LargestBinaryModel();
  return Refused(ModelFileStatus::BinaryRefused, ModelFileKind::Binary,
                 "byte " + std::to_string(limit) +
                     ": the file goes on past the largest v.bin veltab writes (" +
                     std::to_string(limit) + " bytes)",
                 limit);
}

bool LooksBinary(std::string_view head) {
  return head.substr(0, ValueSize).find('\0') != std::string_view::npos;
}

// Reads v.bin values in order, naming the byte of each fault.
class BinaryCursor {
public:
  explicit BinaryCursor(std::span<const unsigned char> bytes) : bytes_(bytes) {}

  [[nodiscard]] std::size_t At() const { return pos_; }
  [[nodiscard]] bool Ended() const { return pos_ == bytes_.size(); }

  [[nodiscard]] bool Int(std::int32_t& value) {
    std::uint32_t bits = 0;
    if (!Take(bits))
      return false;
    value = static_cast<std::int32_t>(bits);
    return true;
  }
  [[nodiscard]] bool Float(float& value) {
    std::uint32_t bits = 0;
    if (!Take(bits))
      return false;
    std::memcpy(&value, &bits, sizeof value);
    return true;
  }

private:
  bool Take(std::uint32_t& bits) {
    if (bytes_.size() - pos_ < ValueSize)
      return false;
    std::array<unsigned char, ValueSize> b{};
    std::memcpy(b.data(), bytes_.data() + pos_, ValueSize);
    bits = static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
           static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24;
    pos_ += ValueSize;
    return true;
  }

  std::span<const unsigned char> bytes_;
  std::size_t pos_ = 0;
};

} // namespace

std::size_t LargestBinaryModel() {
  const auto boundaries = static_cast<std::size_t>(Limits.MaxBoundaries);
  const auto layers = static_cast<std::size_t>(Limits.MaxLayers);
  const auto nodes = static_cast<std::size_t>(Limits.MaxNodesPerBlock);
  return ValueSize * (2 + boundaries + 2 * layers + 2 * nodes * (boundaries + 2 * layers));
}

ModelFileOutcome DecodeBinaryModelFile(std::span<const unsigned char> bytes, ModelBlocks& out) {
  BinaryCursor in(bytes);
  const auto refuse = [](std::size_t byte, const std::string& why) {
    return Refused(ModelFileStatus::BinaryRefused, ModelFileKind::Binary,
                   "byte " + std::to_string(byte) + ": " + why, byte);
  };
  const auto ended = [&](const std::string& due) {
    return refuse(in.At(), "the file ends where " + due + " is due (a v.bin of " +
                               std::to_string(bytes.size()) + " bytes)");
  };
  const auto count = [&](const std::string& what, std::int32_t low, std::int32_t high,
                         std::int32_t& value) -> std::optional<ModelFileOutcome> {
    const std::size_t at = in.At();
    if (!in.Int(value))
      return ended(what);
    if (value < low || value > high)
      return refuse(at, what + " " + std::to_string(value) + " is not between " +
                            std::to_string(low) + " and " + std::to_string(high));
    return std::nullopt;
  };
  const auto values = [&](const std::string& what, std::vector<ModelPolyline>& lines,
                          bool xs) -> std::optional<ModelFileOutcome> {
    for (std::size_t i = 0; i < lines.size(); ++i) {
      auto& target = xs ? lines[i].X : lines[i].Value;
      for (double& v : target) {
        const std::size_t at = in.At();
        float f = 0.0f;
        if (!in.Float(f))
          return ended(what + " " + std::to_string(i + 1));
        if (!std::isfinite(f))
          return refuse(at, what + " " + std::to_string(i + 1) +
                                " holds a value that is not a "
                                "finite number");
        v = static_cast<double>(f);
      }
    }
    return std::nullopt;
  };

  ModelBlocks blocks;
  std::int32_t boundaryCount = 0;
  if (auto o = count("the boundary count", 1, Limits.MaxBoundaries, boundaryCount))
    return *o;
  blocks.Boundaries.resize(static_cast<std::size_t>(boundaryCount));
  for (std::size_t b = 0; b < blocks.Boundaries.size(); ++b) {
    std::int32_t n = 0;
    if (auto o = count("the node count of boundary " + std::to_string(b + 1), 1,
                       Limits.MaxNodesPerBlock, n))
      return *o;
    blocks.Boundaries[b].X.resize(static_cast<std::size_t>(n));
    blocks.Boundaries[b].Value.resize(static_cast<std::size_t>(n));
  }
  if (auto o = values("the x of boundary", blocks.Boundaries, true))
    return *o;
  if (auto o = values("the depth of boundary", blocks.Boundaries, false))
    return *o;
  std::int32_t layerCount = 0;
  if (auto o = count("the layer count", boundaryCount - 1, boundaryCount - 1, layerCount))
    return *o;
  blocks.Tops.resize(static_cast<std::size_t>(layerCount));
  blocks.Bottoms.resize(static_cast<std::size_t>(layerCount));
  for (auto* group : {&blocks.Tops, &blocks.Bottoms}) {
    const std::string which = group == &blocks.Tops ? "top" : "bottom";
    for (std::size_t l = 0; l < group->size(); ++l) {
      std::int32_t n = 0;
      if (auto o = count("the " + which + "-velocity node count of layer " + std::to_string(l + 1),
                         0, Limits.MaxNodesPerBlock, n))
        return *o;
      (*group)[l].X.resize(static_cast<std::size_t>(n));
      (*group)[l].Value.resize(static_cast<std::size_t>(n));
    }
  }
  if (auto o = values("the x of the top velocity of layer", blocks.Tops, true))
    return *o;
  if (auto o = values("the top velocity of layer", blocks.Tops, false))
    return *o;
  if (auto o = values("the x of the bottom velocity of layer", blocks.Bottoms, true))
    return *o;
  if (auto o = values("the bottom velocity of layer", blocks.Bottoms, false))
    return *o;
  if (!in.Ended())
    return refuse(in.At(), std::to_string(bytes.size() - in.At()) +
                               " bytes follow the end of the model its counts describe");
  out = std::move(blocks);
  ModelFileOutcome o;
  o.Kind = ModelFileKind::Binary;
  return o;
}

ModelFileOutcome ReadModelBytes(std::string_view bytes, ModelUnits units, LayeredModel& out) {
  if (!LooksBinary(bytes))
    return ReadText(converter::MemorySource(bytes), units, out);
  if (bytes.size() > LargestBinaryModel())
    return TooLong();
  ModelBlocks blocks;
  const auto decoded = DecodeBinaryModelFile(
      std::span(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()), blocks);
  if (decoded.Status != ModelFileStatus::Read)
    return decoded;
  return Shaped(blocks, ModelFileKind::Binary, units, out);
}

ModelFileOutcome ReadModelFile(const std::filesystem::path& path, ModelUnits units,
                               LayeredModel& out) {
  try {
    converter::ModelTextFile file(path);
    converter::ByteSource source = file.Source();
    // The head decides the kind; a v.bin is read whole, never past the largest one.
    std::string head;
    const std::size_t limit = LargestBinaryModel();
    std::array<char, 4096> chunk{};
    for (;;) {
      const std::size_t want = head.size() < ValueSize ? ValueSize - head.size() : chunk.size();
      const std::size_t n = source(std::span(chunk.data(), std::min(want, chunk.size())));
      if (n == 0)
        break;
      head.append(chunk.data(), n);
      if (head.size() >= ValueSize && !LooksBinary(head))
        break;
      if (head.size() > limit)
        return TooLong();
    }
    if (LooksBinary(head))
      return ReadModelBytes(head, units, out);
    std::size_t replayed = 0;
    const converter::ByteSource replay = [&](std::span<char> buffer) -> std::size_t {
      if (replayed < head.size()) {
        const std::size_t n = std::min(buffer.size(), head.size() - replayed);
        std::memcpy(buffer.data(), head.data() + replayed, n);
        replayed += n;
        return n;
      }
      return source(buffer);
    };
    return ReadText(replay, units, out);
  } catch (const converter::ConverterError& e) {
    return Refused(ModelFileStatus::Unreadable, ModelFileKind::Text, e.what());
  }
}

std::string ModelRefusalText(const ModelFileOutcome& outcome) {
  switch (outcome.Status) {
  case ModelFileStatus::Read:
    return {};
  case ModelFileStatus::Unreadable:
  case ModelFileStatus::FieldRefused:
  case ModelFileStatus::UnexpectedEnd:
  case ModelFileStatus::LimitRefused:
  case ModelFileStatus::BinaryRefused:
    return outcome.Words;
  case ModelFileStatus::ShapeRefused:
    return ModelShapeText(outcome.Shape);
  }
  return {};
}

} // namespace model
