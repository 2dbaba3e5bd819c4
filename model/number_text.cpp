#include "model/number_text.h"

#include <charconv>

namespace model {

std::string ShortestText(double v) {
  char buffer[32];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
  return std::string(buffer, r.ptr);
}

std::string PlainText(double v) {
  // Room for the 309 digits of the largest double and the 17 of the smallest after the point.
  char buffer[384];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, v + 0.0, std::chars_format::fixed);
  return r.ec == std::errc() ? std::string(buffer, r.ptr) : ShortestText(v + 0.0);
}

std::string FixedText(double v, int decimals) {
  // Room for the 309 digits of the largest double before the point.
  char buffer[384];
  const auto r =
      std::to_chars(buffer, buffer + sizeof buffer, v + 0.0, std::chars_format::fixed, decimals);
  return r.ec == std::errc() ? std::string(buffer, r.ptr) : ShortestText(v + 0.0);
}

} // namespace model
