// Field rules of the fixed-column model text "v.in".
//
// A line is cut into fields by its layout (model_text_layout.h). Inside a field blanks and
// tabs are dropped, a comma ends the field early (the next item starts in the column after
// it), and a byte 26 (Ctrl-Z) means the file ends at that line; so does a Ctrl-Z in column 1
// of any line, even where the layout skips that column.
// The remaining text is checked against the grammar and handed, as a canonical decimal
// string, to std::from_chars, which rounds correctly to the nearest 32-bit float.
#pragma once

#include "converter/converter_error.h"
#include "converter/model_text_layout.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace converter {

enum class FieldStatus {
  Ok,
  NotANumber, // a character, sign or point the grammar has no place for
  OutOfRange, // beyond the 32-bit float or 32-bit signed integer range
  EndOfFile,  // the field holds a Ctrl-Z
};

// Real field: optional sign, digits with at most one point, optional exponent written as
// E/e/D/d and an optionally signed integer, or as a bare sign and integer ("1.5+2").
// Without a point the digits are scaled by 10^-impliedDecimals. An empty field is 0.
// `value` is left untouched unless the status is Ok.
[[nodiscard]] FieldStatus ReadFixedReal(std::string_view field, int impliedDecimals, float& value);

// Integer field: optional sign and decimal digits within the 32-bit signed range.
[[nodiscard]] FieldStatus ReadFixedInteger(std::string_view field, std::int32_t& value);

// One field as cut from its line: its columns (1-based, inclusive) and its raw characters.
struct FieldSlice {
  int FirstColumn = 0;
  int LastColumn = 0;
  std::string_view Text;
};

// A position or value line: the integer of columns 1-2 and ten reals.
struct NodeLine {
  std::int32_t Label = 0;
  std::array<float, NodesPerLine> Values{};
};

// A flag line: ten integers.
struct FlagLine {
  std::array<std::int32_t, NodesPerLine> Flags{};
};

enum class LineStatus { Read, EndOfFile };

enum class LineKind { Position, Value, Flag };
[[nodiscard]] std::string_view LineKindName(LineKind kind);

struct CutLine {
  std::array<FieldSlice, MaxFieldsPerLine> Fields{};
  int Count = 0;
};

// Cuts the line by the layout; Skip items yield no slice. A missing column counts as blank.
[[nodiscard]] CutLine CutFields(std::string_view line, std::span<const LayoutItem> layout);

// A field of "v.in" that is not a valid number.
class FieldError : public ConverterError {
public:
  FieldError(long lineNumber, LineKind kind, FieldKind fieldKind, FieldSlice field,
             FieldStatus status);
  long LineNumber;
  int FirstColumn;
  int LastColumn;
  std::string Text;
};

// Reads a whole line by its layout. A bad field throws FieldError; a Ctrl-Z in a field yields
// EndOfFile and leaves `out` as it was.
[[nodiscard]] LineStatus ReadNodeLine(std::string_view line, long lineNumber, LineKind kind,
                                      NodeLine& out);
[[nodiscard]] LineStatus ReadFlagLine(std::string_view line, long lineNumber, FlagLine& out);

} // namespace converter
