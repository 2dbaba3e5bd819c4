// Feeds arbitrary bytes to the converter as "v.in" under both profiles, and the same bytes
// as the typed shift. Beyond surviving, each input is read twice, in short chunks (so lines
// cross chunk boundaries) and in one piece, and the two reads must agree on the outcome, the
// report, the echo lines and the bytes of "v.bin". The echo lines must alternate label and
// continuation and, for a complete model, imply as many boundary blocks as the model has;
// every count must end at a node at the right end; and "v.bin" must decode to the counts.
#include "converter/binary_model.h"
#include "converter/converter_error.h"
#include "converter/line_reader.h"
#include "converter/node_counts.h"
#include "converter/shift_input.h"
#include "converter/velocity_model.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using namespace converter;

void Check(bool condition) {
  if (!condition)
    std::abort();
}

struct Outcome {
  bool Complete = false;
  std::string Report; // the error's text, if the read or the count failed
  std::vector<std::pair<EchoItem, std::int32_t>> Echoes;
  std::vector<unsigned char> Bytes;
  bool operator==(const Outcome&) const = default;
};

std::int32_t WordAt(const std::vector<unsigned char>& bytes, std::size_t index) {
  Check(4 * index + 4 <= bytes.size());
  std::int32_t value = 0;
  std::memcpy(&value, bytes.data() + 4 * index, 4);
  return value;
}

template <ModelLimits Limits>
void CheckCounts(const VelocityModel<Limits>& model, const NodeCounts<Limits>& counts,
                 float rightEnd, const std::vector<unsigned char>& bytes) {
  const auto atRightEnd = [rightEnd](float x) {
    return std::fabs(static_cast<double>(x) - static_cast<double>(rightEnd)) <
           static_cast<double>(RightEndTolerance);
  };
  const auto checkBlock = [&](const auto& x, std::int32_t count, bool velocity) {
    Check(count >= (velocity ? 0 : 1) && count <= Limits.MaxNodesPerBlock);
    if (count > 0)
      Check(atRightEnd(x[static_cast<std::size_t>(count - 1)]));
  };
  std::size_t boundaryNodes = 0;
  for (std::size_t b = 0; b < static_cast<std::size_t>(model.BoundaryCount); ++b) {
    checkBlock(model.BoundaryX[b], counts.BoundaryNodeCount[b], false);
    Check(WordAt(bytes, 1 + b) == counts.BoundaryNodeCount[b]);
    boundaryNodes += static_cast<std::size_t>(counts.BoundaryNodeCount[b]);
  }
  for (std::size_t l = 0; l < static_cast<std::size_t>(model.LayerCount); ++l) {
    checkBlock(model.TopX[l], counts.TopNodeCount[l], true);
    checkBlock(model.BottomX[l], counts.BottomNodeCount[l], true);
  }
  Check(WordAt(bytes, 0) == model.BoundaryCount);
  const std::size_t group4 = 1 + static_cast<std::size_t>(model.BoundaryCount) + 2 * boundaryNodes;
  Check(WordAt(bytes, group4) == model.LayerCount);
  Check(bytes.size() == BinaryModelSize(model, counts));
}

// A block ends at a continuation other than 1 or at its last triple; the last pair read is
// the bottom boundary's, whose flag line is where the file ended.
void CheckEchoes(const Outcome& outcome, std::int32_t boundaryCount, int maxTriples) {
  const auto& echoes = outcome.Echoes;
  for (std::size_t i = 0; i < echoes.size(); ++i)
    Check(echoes[i].first == (i % 2 == 0 ? EchoItem::Label : EchoItem::Continuation));
  if (!outcome.Complete)
    return;
  Check(!echoes.empty() && echoes.size() % 2 == 0);
  std::int32_t blocks = 1;
  int triple = 0;
  for (std::size_t i = 1; i + 2 < echoes.size(); i += 2) {
    ++triple;
    if (echoes[i].second != 1 || triple == maxTriples) {
      ++blocks;
      triple = 0;
    }
  }
  Check(blocks == boundaryCount);
}

template <const ConverterProfile& Profile>
Outcome Convert(VelocityModel<Profile.Limits>& model, std::string_view text, std::size_t chunk,
                std::optional<float> shift) {
  Outcome outcome;
  try {
    LineReader input(MemorySource(text), chunk);
    const BoundaryEcho echo = [&](EchoItem item, std::int32_t value) {
      outcome.Echoes.emplace_back(item, value);
    };
    outcome.Complete = ReadVelocityModel(input, model, echo) == ReadOutcome::Complete;
    if (!outcome.Complete)
      return outcome;
    Check(model.BoundaryCount >= 1 && model.BoundaryCount <= Profile.Limits.MaxBoundaries &&
          model.LayerCount == model.BoundaryCount - 1);
    const float rightEnd = FindRightEnd(model, Profile);
    const auto counts = CountNodes(model, rightEnd);
    outcome.Bytes = EncodeBinaryModel(model, counts, shift);
    CheckCounts(model, counts, rightEnd, outcome.Bytes);
  } catch (const ConverterError& error) {
    outcome.Report = error.what();
  }
  return outcome;
}

template <const ConverterProfile& Profile>
void ConvertTwice(std::string_view text, std::optional<float> shift) {
  // Made once: a read zeroes only the blocks the read before it reached.
  static VelocityModel<Profile.Limits>& model = *new VelocityModel<Profile.Limits>();
  const std::size_t chunk = 1 + text.size() % 97;
  const Outcome pieces = Convert<Profile>(model, text, chunk, shift);
  CheckEchoes(pieces, model.BoundaryCount, Profile.Limits.MaxTriplesPerBlock);
  const Outcome whole = Convert<Profile>(model, text, text.size() + 1, shift);
  Check(pieces == whole);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  float shift = 0.0f;
  try {
    std::istringstream keyboard{std::string(text)};
    shift = ReadDistanceShift(keyboard);
  } catch (const ConverterError&) {
  }
  ConvertTwice<CurrentProfile>(text, shift);
  ConvertTwice<LegacyProfile>(text, std::nullopt);
  return 0;
}
