#pragma once
// The keyword strings of SEG-2 blocks: "KEYWORD value", the keyword in capitals by the
// standard, found in any case in field files; blanks, tabs and NULs around either are
// padding. Numbers are kept as exact decimals (digits and a power of ten), so a value is
// scaled to whole microseconds or centimetres without a rounding; times are seconds,
// locations in the file's units.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace seg2 {

// A string of a block as it lies in the file.
struct KeywordString {
  std::int64_t Offset = 0; // file byte of its string pointer
  std::string Text;        // the bytes between the pointer and the terminator
  std::string Keyword;     // the first word, in capitals
  std::string Value;       // the rest, without the padding around it
};

// Splits a string's text into keyword and value.
[[nodiscard]] KeywordString SplitKeyword(std::int64_t offset, std::string text);

// digits x 10^Exponent, exactly as written.
struct Decimal {
  std::int64_t Digits = 0;
  int Exponent = 0;
  double Value = 0.0; // the nearest double, from the text itself
  bool operator==(const Decimal& other) const {
    return Digits == other.Digits && Exponent == other.Exponent;
  }
};

// A whole decimal number: sign, digits, an optional point and fraction, an optional
// exponent. At most 18 significant digits; nothing else in the text.
[[nodiscard]] std::optional<Decimal> ParseDecimal(std::string_view text);

// The value in units of 10^-power (power 6 for microseconds from seconds), when it is a whole
// number of them within the int64 range.
[[nodiscard]] std::optional<std::int64_t> ScaledInteger(const Decimal& value, int power);

// The same rounded to the nearest whole unit, ties to even; none beyond the int64 range.
[[nodiscard]] std::optional<std::int64_t> RoundedInteger(const Decimal& value, int power);

// The words of a value, split at blanks, tabs and NULs.
[[nodiscard]] std::vector<std::string_view> Words(std::string_view value);

// A NOTE's lines: its value cut at the file's line terminator (none when its size is 0);
// each line without the padding at its end.
[[nodiscard]] std::vector<std::string> NoteLines(std::string_view value,
                                                 std::string_view lineTerminator);

} // namespace seg2
