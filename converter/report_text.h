// Pieces of text for error reports.
//
// Reports quote what the user gave (a field, a typed line) so that any byte is visible and a
// long text cannot flood the terminal: printable ASCII as is, '"' and '\' escaped, any other
// byte as \xNN, and at most ReportQuoteLength characters of the text, marked as cut.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace converter {

inline constexpr std::size_t ReportQuoteLength = 60;

// "text", or "first 60 characters"... (cut, N characters in all)
[[nodiscard]] std::string QuoteForReport(std::string_view text);

// Shortest text that reads back as the same float.
[[nodiscard]] std::string FloatText(float value);

} // namespace converter
