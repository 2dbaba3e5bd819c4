#include "converter/report_text.h"

#include <charconv>
#include <cstdio>

namespace converter {

std::string QuoteForReport(std::string_view text) {
  const std::string_view shown = text.substr(0, ReportQuoteLength);
  std::string quoted = "\"";
  for (char c : shown) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      quoted.push_back('\\');
      quoted.push_back(c);
    } else if (byte >= 0x20 && byte < 0x7f) {
      quoted.push_back(c);
    } else {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      quoted.append(escaped);
    }
  }
  quoted.push_back('"');
  if (shown.size() < text.size())
    quoted += "... (cut, " + std::to_string(text.size()) + " characters in all)";
  return quoted;
}

std::string FloatText(float value) {
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::general);
  return std::string(text, result.ptr);
}

} // namespace converter
