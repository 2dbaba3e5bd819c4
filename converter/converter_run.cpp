#include "converter/converter_run.h"

#include "converter/binary_model.h"
#include "converter/console_text.h"
#include "converter/converter_error.h"
#include "converter/line_reader.h"
#include "converter/node_counts.h"
#include "converter/shift_input.h"
#include "converter/velocity_model.h"

#include <memory>
#include <new>
#include <optional>

namespace converter {

template <const ConverterProfile& Profile>
int RunConverter(std::istream& keyboard, std::ostream& console, std::ostream& errors,
                 const std::filesystem::path& folder) {
  try {
    // Stays open to the end of the run.
    ModelTextFile text(folder / ModelTextName);
    LineReader input(text.Source());
    auto model = std::make_unique<VelocityModel<Profile.Limits>>();

    BoundaryEcho echo;
    if constexpr (Profile.EchoBoundaryLines)
      echo = [&console](EchoItem item, std::int32_t value) {
        console << EchoLine(item, value) << '\n';
      };
    if (ReadVelocityModel(input, *model, echo) == ReadOutcome::UnexpectedEnd) {
      console << UnexpectedEndMessage << '\n' << std::flush;
      return 0;
    }

    const float rightEnd = FindRightEnd(*model, Profile);
    const NodeCounts<Profile.Limits> counts = CountNodes(*model, rightEnd);

    std::optional<float> shift;
    if constexpr (Profile.AskShift) {
      console << NegativeDistanceNote << '\n' << ShiftPrompt << '\n' << std::flush;
      shift = ReadDistanceShift(keyboard);
    }
    WriteBinaryModel(folder, *model, counts, shift, Profile.OutputMode);
    console << EndLine << '\n' << std::flush;
    return 0;
  } catch (const ConverterError& error) {
    console << std::flush;
    errors << Profile.ProgramName << ": " << error.what() << '\n' << std::flush;
  } catch (const std::bad_alloc&) {
    console << std::flush;
    errors << Profile.ProgramName << ": out of memory\n" << std::flush;
  }
  return 1;
}

template int RunConverter<CurrentProfile>(std::istream&, std::ostream&, std::ostream&,
                                          const std::filesystem::path&);
template int RunConverter<LegacyProfile>(std::istream&, std::ostream&, std::ostream&,
                                         const std::filesystem::path&);

} // namespace converter
