// The converter's console lines, exactly as the user sees them.
//
// Each text is one line without its line end; message lines start with their one blank.
#pragma once

#include "converter/velocity_model.h"

#include <cstdint>
#include <string>

namespace converter {

inline constexpr const char* NegativeDistanceNote =
    " Please note: Do not use negative model distance!";
inline constexpr const char* ShiftPrompt = " Enter a number to add to the model distance axis";
inline constexpr const char* UnexpectedEndMessage = " Unexpected end-of-file from Quarde";
inline constexpr const char* EndLine = "Stop - Program terminated.";

// " layer: " or " control: " and the integer right-aligned in 11 columns.
[[nodiscard]] std::string EchoLine(EchoItem item, std::int32_t value);

} // namespace converter
