#include "converter/converter_run.h"

#include "converter/binary_model.h"
#include "converter/console_text.h"
#include "converter/converter_error.h"
#include "converter/interruptions.h"
#include "converter/line_reader.h"
#include "converter/node_counts.h"
#include "converter/shift_input.h"
#include "converter/velocity_model.h"

#include <memory>
#include <new>
#include <optional>
#include <string>

namespace converter {

template <const ConverterProfile& Profile>
int RunConverter(std::istream& keyboard, ConsoleOutput& console, ConsoleOutput& errors,
                 const std::filesystem::path& folder) {
  const InterruptGuard guard(Profile.ProgramName, BinaryModelName);
  const std::string program(Profile.ProgramName);
  bool stored = false;
  try {
    // Stays open to the end of the run.
    ModelTextFile text(folder / ModelTextName);
    LineReader input(text.Source());
    auto model = std::make_unique<VelocityModel<Profile.Limits>>();

    BoundaryEcho echo;
    if constexpr (Profile.EchoBoundaryLines)
      echo = [&console](EchoItem item, std::int32_t value) { console.Line(EchoLine(item, value)); };
    if (ReadVelocityModel(input, *model, echo) == ReadOutcome::UnexpectedEnd) {
      console.Line(UnexpectedEndMessage);
      return 0;
    }

    const float rightEnd = FindRightEnd(*model, Profile);
    const NodeCounts<Profile.Limits> counts = CountNodes(*model, rightEnd);

    std::optional<float> shift;
    if constexpr (Profile.AskShift) {
      console.Line(NegativeDistanceNote);
      console.Line(ShiftPrompt);
      shift = ReadDistanceShift(keyboard);
    }
    WriteBinaryModel(folder, *model, counts, shift, Profile.OutputMode);
    stored = true;
    console.Line(EndLine);
    return 0;
  } catch (const ConverterError& error) {
    // A complete "v.bin" is kept when only the end line fails: it replaced the old one
    // already, and it is exactly what a complete run writes.
    errors.TryLine(program + ": " + error.what() +
                   (stored ? std::string("; \"") + BinaryModelName + "\" was written completely"
                           : std::string()));
  } catch (const std::bad_alloc&) {
    errors.TryLine(program + ": out of memory");
  }
  return 1;
}

template int RunConverter<CurrentProfile>(std::istream&, ConsoleOutput&, ConsoleOutput&,
                                          const std::filesystem::path&);
template int RunConverter<LegacyProfile>(std::istream&, ConsoleOutput&, ConsoleOutput&,
                                         const std::filesystem::path&);

} // namespace converter
