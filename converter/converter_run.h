// One run of the converter: read "v.in", count, ask for the shift, write "v.bin".
//
// Both files are taken from the given folder (the programs pass the working folder). Console
// lines go to `console`, error reports to `errors`. The status is 0 after a complete run and
// after the unexpected-end message, 1 after an error report; an error never leaves a partly
// written "v.bin", and an earlier one stays as it was.
#pragma once

#include "converter/binary_model.h"
#include "converter/converter_profile.h"
#include "converter/line_reader.h"
#include "converter/node_counts.h"
#include "converter/shift_input.h"
#include "converter/velocity_model.h"

#include <cstdio>
#include <filesystem>
#include <istream>
#include <memory>
#include <new>
#include <optional>
#include <ostream>
#include <string>

namespace converter {

inline constexpr const char* ModelTextName = "v.in";

inline constexpr const char* NegativeDistanceNote =
    " Please note: Do not use negative model distance!";
inline constexpr const char* ShiftPrompt = " Enter a number to add to the model distance axis";
inline constexpr const char* UnexpectedEndMessage = " Unexpected end-of-file from Quarde";
inline constexpr const char* EndLine = "Stop - Program terminated.";

// " layer: " or " control: " and the integer right-aligned in 11 columns.
[[nodiscard]] inline std::string EchoLine(EchoItem item, std::int32_t value) {
  char number[16];
  std::snprintf(number, sizeof number, "%11d", static_cast<int>(value));
  return std::string(item == EchoItem::Label ? " layer: " : " control: ") + number;
}

template <const ConverterProfile& Profile>
[[nodiscard]] int RunConverter(std::istream& keyboard, std::ostream& console, std::ostream& errors,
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

} // namespace converter
