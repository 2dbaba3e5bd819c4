#include "converter/fixed_fields.h"

#include "converter/report_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace converter {
namespace {

// Exponents beyond this make any non-zero mantissa overflow or underflow; saturating keeps
// the canonical string short and the arithmetic in range.
constexpr long ExponentCap = 100000;

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Blanks are null, not zero: the field is read as if they were not there.
std::string DropBlanks(std::string_view field) {
  std::string packed;
  packed.reserve(field.size());
  for (char c : field)
    if (c != ' ' && c != '\t')
      packed.push_back(c);
  return packed;
}

struct Scanner {
  std::string_view Text;
  std::size_t Pos = 0;
  bool AtEnd() const { return Pos == Text.size(); }
  char Peek() const { return AtEnd() ? '\0' : Text[Pos]; }
  bool TakeSign(bool& negative) {
    if (Peek() == '+' || Peek() == '-') {
      negative = Text[Pos++] == '-';
      return true;
    }
    return false;
  }
  std::string_view TakeDigits() {
    const std::size_t start = Pos;
    while (IsDigit(Peek()))
      ++Pos;
    return Text.substr(start, Pos - start);
  }
};

long SaturatedExponent(std::string_view digits, bool negative) {
  long value = 0;
  for (char c : digits) {
    value = value * 10 + (c - '0');
    if (value > ExponentCap) {
      value = ExponentCap;
      break;
    }
  }
  return negative ? -value : value;
}

} // namespace

FieldStatus ReadFixedReal(std::string_view field, int impliedDecimals, float& value) {
  if (field.find(EndOfFileByte) != std::string_view::npos)
    return FieldStatus::EndOfFile;
  const std::string packed = DropBlanks(field);
  if (packed.empty()) {
    value = 0.0f;
    return FieldStatus::Ok;
  }

  Scanner scan{packed};
  bool negative = false;
  scan.TakeSign(negative);
  const std::string_view whole = scan.TakeDigits();
  std::string_view fraction;
  const bool hasPoint = scan.Peek() == '.';
  if (hasPoint) {
    ++scan.Pos;
    fraction = scan.TakeDigits();
  }
  if (whole.empty() && fraction.empty())
    return FieldStatus::NotANumber;

  long exponent = 0;
  if (!scan.AtEnd()) {
    const char c = scan.Peek();
    const bool letter = c == 'E' || c == 'e' || c == 'D' || c == 'd';
    if (letter)
      ++scan.Pos;
    bool expNegative = false;
    const bool signed_ = scan.TakeSign(expNegative);
    if (!letter && !signed_)
      return FieldStatus::NotANumber;
    const std::string_view expDigits = scan.TakeDigits();
    if (expDigits.empty() || !scan.AtEnd())
      return FieldStatus::NotANumber;
    exponent = SaturatedExponent(expDigits, expNegative);
  }
  if (!hasPoint)
    exponent -= impliedDecimals;

  // Canonical form for from_chars: [-]digits[.digits]e<exponent>.
  std::string canonical;
  canonical.reserve(packed.size() + 16);
  if (negative)
    canonical.push_back('-');
  canonical.append(whole.empty() ? std::string_view("0") : whole);
  if (!fraction.empty()) {
    canonical.push_back('.');
    canonical.append(fraction);
  }
  canonical.push_back('e');
  canonical.append(std::to_string(exponent));

  float parsed = 0.0f;
  const char* first = canonical.data();
  const char* last = first + canonical.size();
  const auto [ptr, ec] = std::from_chars(first, last, parsed);
  if (ec == std::errc::result_out_of_range) {
    // from_chars reports underflow and overflow alike; a value below 1 cannot overflow a
    // float, and the nearest float to it is a zero of its sign.
    const std::size_t leadingZeros = whole.find_first_not_of('0');
    long order = 0;
    if (leadingZeros != std::string_view::npos) {
      order = static_cast<long>(whole.size() - leadingZeros) + exponent;
    } else {
      const std::size_t firstDigit = fraction.find_first_not_of('0');
      order = -static_cast<long>(firstDigit) + exponent;
    }
    if (order >= 0)
      return FieldStatus::OutOfRange;
    parsed = negative ? -0.0f : 0.0f;
  } else if (ec != std::errc() || ptr != last) {
    return FieldStatus::NotANumber;
  }
  value = parsed;
  return FieldStatus::Ok;
}

FieldStatus ReadFixedInteger(std::string_view field, std::int32_t& value) {
  if (field.find(EndOfFileByte) != std::string_view::npos)
    return FieldStatus::EndOfFile;
  const std::string packed = DropBlanks(field);
  if (packed.empty()) {
    value = 0;
    return FieldStatus::Ok;
  }
  Scanner scan{packed};
  bool negative = false;
  scan.TakeSign(negative);
  const std::string_view digits = scan.TakeDigits();
  if (digits.empty() || !scan.AtEnd())
    return FieldStatus::NotANumber;
  // from_chars takes a minus but no plus; parse the digits with their sign.
  std::string text;
  if (negative)
    text.push_back('-');
  text.append(digits);
  std::int32_t parsed = 0;
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed);
  if (ec == std::errc::result_out_of_range)
    return FieldStatus::OutOfRange;
  if (ec != std::errc() || ptr != text.data() + text.size())
    return FieldStatus::NotANumber;
  value = parsed;
  return FieldStatus::Ok;
}

std::string_view LineKindName(LineKind kind) {
  switch (kind) {
  case LineKind::Position:
    return "position line";
  case LineKind::Value:
    return "value line";
  case LineKind::Flag:
    return "flag line";
  }
  return "line";
}

CutLine CutFields(std::string_view line, std::span<const LayoutItem> layout) {
  line = line.substr(0, std::min<std::size_t>(line.size(), LastColumnRead));
  CutLine cut;
  std::size_t cursor = 0;
  for (const LayoutItem& item : layout) {
    const auto width = static_cast<std::size_t>(item.Width);
    if (item.Kind == FieldKind::Skip) {
      cursor += width;
      continue;
    }
    FieldSlice& slice = cut.Fields[static_cast<std::size_t>(cut.Count++)];
    slice.FirstColumn = static_cast<int>(cursor) + 1;
    const std::size_t start = std::min(cursor, line.size());
    const std::size_t stop = std::min(cursor + width, line.size());
    const std::string_view columns = line.substr(start, stop - start);
    const std::size_t comma = columns.find(',');
    if (comma != std::string_view::npos) {
      slice.Text = columns.substr(0, comma);
      slice.LastColumn = static_cast<int>(cursor + comma) + 1; // the comma's own column
      cursor += comma + 1;
    } else {
      slice.Text = columns;
      slice.LastColumn = static_cast<int>(cursor + width);
      cursor += width;
    }
  }
  return cut;
}

namespace {

std::string FieldReport(long lineNumber, LineKind kind, FieldKind fieldKind,
                        const FieldSlice& field, FieldStatus status) {
  const bool real = fieldKind == FieldKind::Real;
  std::string report = std::string(ModelTextName) + " line " + std::to_string(lineNumber) +
                       ", columns " + std::to_string(field.FirstColumn) + "-" +
                       std::to_string(field.LastColumn) + " (" + std::string(LineKindName(kind)) +
                       "): the " + (real ? "real" : "integer") + " field " +
                       QuoteForReport(field.Text);
  if (status == FieldStatus::OutOfRange) {
    report += real ? " is beyond the range of a 32-bit float"
                   : " is beyond the range of a 32-bit signed integer";
  } else {
    report += real ? " is not a number (expected an optional sign, digits with at most one "
                     "decimal point, and an optional exponent such as E2, D-1 or +2)"
                   : " is not an integer (expected an optional sign and decimal digits)";
  }
  return report;
}

} // namespace

FieldError::FieldError(long lineNumber, LineKind kind, FieldKind fieldKind, FieldSlice field,
                       FieldStatus status)
    : ConverterError(FieldReport(lineNumber, kind, fieldKind, field, status)),
      LineNumber(lineNumber), FirstColumn(field.FirstColumn), LastColumn(field.LastColumn),
      Text(field.Text) {}

LineStatus ReadNodeLine(std::string_view line, long lineNumber, LineKind kind, NodeLine& out) {
  const CutLine cut = CutFields(line, NodeLineLayout);
  NodeLine read;
  for (int i = 0; i < cut.Count; ++i) {
    const FieldSlice& field = cut.Fields[static_cast<std::size_t>(i)];
    FieldStatus status = FieldStatus::Ok;
    FieldKind fieldKind = FieldKind::Real;
    if (i == 0) {
      fieldKind = FieldKind::Integer;
      status = ReadFixedInteger(field.Text, read.Label);
    } else {
      status =
          ReadFixedReal(field.Text, ImpliedDecimals, read.Values[static_cast<std::size_t>(i - 1)]);
    }
    if (status == FieldStatus::EndOfFile)
      return LineStatus::EndOfFile;
    if (status != FieldStatus::Ok)
      throw FieldError(lineNumber, kind, fieldKind, field, status);
  }
  out = read;
  return LineStatus::Read;
}

LineStatus ReadFlagLine(std::string_view line, long lineNumber, FlagLine& out) {
  // A line that starts with Ctrl-Z is the end mark editors of the old systems append; on a
  // flag line it sits in skipped columns, yet it still means the file ends here.
  if (!line.empty() && line.front() == EndOfFileByte)
    return LineStatus::EndOfFile;
  const CutLine cut = CutFields(line, FlagLineLayout);
  FlagLine read;
  for (int i = 0; i < cut.Count; ++i) {
    const FieldSlice& field = cut.Fields[static_cast<std::size_t>(i)];
    const FieldStatus status =
        ReadFixedInteger(field.Text, read.Flags[static_cast<std::size_t>(i)]);
    if (status == FieldStatus::EndOfFile)
      return LineStatus::EndOfFile;
    if (status != FieldStatus::Ok)
      throw FieldError(lineNumber, LineKind::Flag, FieldKind::Integer, field, status);
  }
  out = read;
  return LineStatus::Read;
}

} // namespace converter
