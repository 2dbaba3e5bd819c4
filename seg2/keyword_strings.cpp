#include "seg2/keyword_strings.h"

#include <charconv>
#include <limits>

namespace seg2 {

namespace {

constexpr bool IsPadding(char c) {
  return c == ' ' || c == '\t' || c == '\0' || c == '\r' || c == '\n';
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsPadding(text.front())) {
    text.remove_prefix(1);
  }
  while (!text.empty() && IsPadding(text.back())) {
    text.remove_suffix(1);
  }
  return text;
}

constexpr bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

} // namespace

KeywordString SplitKeyword(std::int64_t offset, std::string text) {
  KeywordString s;
  s.Offset = offset;
  const std::string_view all = Trimmed(text);
  std::size_t end = 0;
  while (end < all.size() && !IsPadding(all[end])) {
    ++end;
  }
  s.Keyword.reserve(end);
  for (std::size_t i = 0; i < end; ++i) {
    const char c = all[i];
    s.Keyword += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  }
  s.Value = std::string(Trimmed(all.substr(end)));
  s.Text = std::move(text);
  return s;
}

std::optional<Decimal> ParseDecimal(std::string_view text) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  std::int64_t digits = 0;
  int exponent = 0;
  int significant = 0;
  int seen = 0;
  bool point = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '.' && !point) {
      point = true;
      continue;
    }
    if (!IsDigit(c)) {
      break;
    }
    ++seen;
    if (digits != 0 || c != '0') {
      if (++significant > 18) {
        return std::nullopt;
      }
    }
    digits = digits * 10 + (c - '0');
    exponent -= point ? 1 : 0;
  }
  if (seen == 0) {
    return std::nullopt;
  }
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    int power = 0;
    const char* first = text.data() + i + 1;
    const char* last = text.data() + text.size();
    if (first < last && *first == '+') {
      ++first; // from_chars takes no plus sign
    }
    const auto [ptr, ec] = std::from_chars(first, last, power);
    if (ec != std::errc() || ptr != last || power < -300 || power > 300) {
      return std::nullopt;
    }
    exponent += power;
    i = text.size();
  }
  if (i != text.size()) {
    return std::nullopt;
  }
  // Trailing zeros dropped, so equal values compare equal however they are written.
  while (digits != 0 && digits % 10 == 0) {
    digits /= 10;
    ++exponent;
  }
  if (digits == 0) {
    exponent = 0;
  }
  Decimal d;
  d.Digits = negative ? -digits : digits;
  d.Exponent = exponent;
  // from_chars rounds the text correctly; it takes no leading plus.
  const char* first = text.data() + (text.front() == '+' ? 1 : 0);
  const auto [ptr, ec] = std::from_chars(first, text.data() + text.size(), d.Value);
  if (ec != std::errc() || ptr != text.data() + text.size()) {
    return std::nullopt; // beyond the double range
  }
  return d;
}

std::optional<std::int64_t> ScaledInteger(const Decimal& value, int power) {
  std::int64_t digits = value.Digits;
  int shift = value.Exponent + power; // digits x 10^shift units
  if (digits == 0) {
    return 0;
  }
  while (shift < 0) {
    if (digits % 10 != 0) {
      return std::nullopt;
    }
    digits /= 10;
    ++shift;
  }
  constexpr std::int64_t Max = std::numeric_limits<std::int64_t>::max();
  for (; shift > 0; --shift) {
    if (digits > Max / 10 || digits < -(Max / 10)) {
      return std::nullopt;
    }
    digits *= 10;
  }
  return digits;
}

std::optional<std::int64_t> RoundedInteger(const Decimal& value, int power) {
  const int shift = value.Exponent + power;
  if (shift >= 0) {
    return ScaledInteger(value, power);
  }
  // |Digits| < 10^18, so a divisor beyond that leaves 0 with the value below half a unit.
  if (shift < -18) {
    return 0;
  }
  std::int64_t divisor = 1;
  for (int i = 0; i < -shift; ++i) {
    divisor *= 10;
  }
  const std::int64_t magnitude = value.Digits < 0 ? -value.Digits : value.Digits;
  std::int64_t quotient = magnitude / divisor;
  const std::int64_t rest = magnitude % divisor;
  if (rest > divisor - rest || (rest == divisor - rest && (quotient & 1) != 0)) {
    ++quotient;
  }
  return value.Digits < 0 ? -quotient : quotient;
}

std::vector<std::string_view> Words(std::string_view value) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < value.size()) {
    while (i < value.size() && IsPadding(value[i])) {
      ++i;
    }
    const std::size_t start = i;
    while (i < value.size() && !IsPadding(value[i])) {
      ++i;
    }
    if (i > start) {
      words.push_back(value.substr(start, i - start));
    }
  }
  return words;
}

std::vector<std::string> NoteLines(std::string_view value, std::string_view lineTerminator) {
  std::vector<std::string> lines;
  while (true) {
    const std::size_t end =
        lineTerminator.empty() ? std::string_view::npos : value.find(lineTerminator);
    std::string_view line = value.substr(0, end);
    while (!line.empty() && IsPadding(line.back())) {
      line.remove_suffix(1);
    }
    lines.emplace_back(line);
    if (end == std::string_view::npos) {
      break;
    }
    value.remove_prefix(end + lineTerminator.size());
  }
  return lines;
}

} // namespace seg2
