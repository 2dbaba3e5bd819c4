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
// Every failure raises EConvertError with the text "'<text>' is not a valid floating point
// value", naming the text as given.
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

// The message of the conversion error for text.
std::string ConvertErrorText(const std::string& text);
