// Free-form reading of DistanceShift from the keyboard.
//
// Blanks, tabs and empty lines before the number are skipped; the number ends at a blank, tab,
// comma, slash or line end, and the rest of its line is ignored. It is read by the real-field
// grammar of "v.in" with no implied decimals (10 is 10.0). A slash or comma before any number
// ends the input with no value: the shift stays 0.0. A line may hold at most
// MaxTypedLineLength characters before its number ends, the most a terminal takes in one
// line, so that an endless line (standard input from /dev/zero) is refused, not read forever.
#pragma once

#include <cstddef>
#include <istream>

namespace converter {

inline constexpr std::size_t MaxTypedLineLength = 4096;

// Throws ConverterError for text that is not a number or input that ends before one.
[[nodiscard]] float ReadDistanceShift(std::istream& keyboard);

} // namespace converter
