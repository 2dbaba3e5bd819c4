// StrToFloat: the conversion of typed text to a number.
//
// Accepted text, in the "C" locale whatever the user's locale:
//   [blanks] [+|-] digits [. [digits]] [(e|E) [+|-] digits] [blanks]
//   [blanks] [+|-] . digits [(e|E) [+|-] digits] [blanks]
// Blanks are spaces. The decimal separator is '.', never ','; there are no thousands
// separators, no hexadecimal, no "inf" or "nan". The result is the correctly rounded value
// of the text. A value too large for the target type raises EConvertError too (never an
// infinity); one too small for it rounds toward zero.
//
// Every failure raises EConvertError naming the text as given: "'<text>' is not a valid
// floating point value" for text that is no number, "'<text>' is out of range for a floating
// point value" for a number too large for the field, "'<text>' is out of range for an
// integer value" for one whose truncated value does not fit a 32-bit integer.
#pragma once

#include "platform/forms/exceptions.h"

#include <cstdint>
#include <string>

double StrToFloat(const std::string& text);

// For a 32-bit float field: the text rounded once, straight to the nearest float.
float StrToSingle(const std::string& text);

// For a signed 32-bit integer field: StrToFloat truncated toward zero (2.9 gives 2,
// -3.7 gives -3); a truncated value outside the int32 range raises EConvertError.
std::int32_t StrToTruncatedInt32(const std::string& text);

// The messages of the conversion errors for text.
std::string ConvertErrorText(const std::string& text);
std::string FloatRangeErrorText(const std::string& text);
std::string IntegerRangeErrorText(const std::string& text);
