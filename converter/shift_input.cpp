#include "converter/shift_input.h"

#include "converter/converter_error.h"
#include "converter/fixed_fields.h"
#include "converter/report_text.h"

#include <string>

namespace converter {
namespace {
bool Skipped(int c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}
bool EndsNumber(int c) {
  return c == ' ' || c == '\t' || c == ',' || c == '/' || c == '\n' || c == '\r';
}
} // namespace

float ReadDistanceShift(std::istream& keyboard) {
  using Traits = std::istream::traits_type;
  std::string typed;
  std::size_t column = 0; // characters read on the current line
  const auto next = [&] {
    const int c = keyboard.get();
    column = c == '\n' ? 0 : column + 1;
    if (column > MaxTypedLineLength)
      throw ConverterError("input error: more than " + std::to_string(MaxTypedLineLength) +
                           " characters were typed on one line before a number ended" +
                           (typed.empty() ? std::string()
                                          : " (it begins " +
                                                QuoteForReport(std::string_view(typed).substr(
                                                    0, ReportQuoteLength)) +
                                                "...)"));
    return c;
  };
  int c = next();
  while (c != Traits::eof() && Skipped(c))
    c = next();
  if (c == Traits::eof())
    throw ConverterError("input error: the keyboard input ended before a number was typed");
  if (c == '/' || c == ',')
    return 0.0f;

  while (c != Traits::eof() && !EndsNumber(c)) {
    typed.push_back(static_cast<char>(c));
    c = next();
  }
  float shift = 0.0f;
  switch (ReadFixedReal(typed, 0, shift)) {
  case FieldStatus::Ok:
    return shift;
  case FieldStatus::OutOfRange:
    throw ConverterError("input error: the number typed, " + QuoteForReport(typed) +
                         ", is beyond the range of a 32-bit float");
  case FieldStatus::NotANumber:
  case FieldStatus::EndOfFile:
    break;
  }
  throw ConverterError("input error: the text typed, " + QuoteForReport(typed) +
                       ", is not a number (expected for example 10, -5.5 or 1.5e2)");
}

} // namespace converter
