// Feeds arbitrary bytes to the converter as "v.in" under both profiles, then counts and
// encodes what reads as complete; the same bytes are also typed as the shift. Reports of bad
// input (ConverterError) are expected; anything else, a crash or a sanitizer finding, is not.
#include "converter/binary_model.h"
#include "converter/converter_error.h"
#include "converter/line_reader.h"
#include "converter/node_counts.h"
#include "converter/shift_input.h"
#include "converter/velocity_model.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <sstream>
#include <string_view>

namespace {

using namespace converter;

template <const ConverterProfile& Profile>
void Convert(std::string_view text, std::optional<float> shift) {
  static auto model = std::make_unique<VelocityModel<Profile.Limits>>();
  try {
    LineReader input(MemorySource(text));
    std::int32_t echoed = 0;
    const BoundaryEcho echo = [&](EchoItem, std::int32_t) { ++echoed; };
    if (ReadVelocityModel(input, *model, echo) != ReadOutcome::Complete)
      return;
    if (model->BoundaryCount < 1 || model->BoundaryCount > Profile.Limits.MaxBoundaries ||
        model->LayerCount != model->BoundaryCount - 1)
      std::abort();
    const auto counts = CountNodes(*model, FindRightEnd(*model, Profile));
    const auto bytes = EncodeBinaryModel(*model, counts, shift);
    if (bytes.size() != BinaryModelSize(*model, counts))
      std::abort();
  } catch (const ConverterError&) {
  }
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
  Convert<CurrentProfile>(text, shift);
  Convert<LegacyProfile>(text, std::nullopt);
  return 0;
}
