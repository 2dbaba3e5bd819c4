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
  int c = keyboard.get();
  while (c != Traits::eof() && Skipped(c))
    c = keyboard.get();
  if (c == Traits::eof())
    throw ConverterError("input error: the keyboard input ended before a number was typed");
  if (c == '/' || c == ',')
    return 0.0f;

  std::string typed;
  while (c != Traits::eof() && !EndsNumber(c)) {
    typed.push_back(static_cast<char>(c));
    c = keyboard.get();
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
