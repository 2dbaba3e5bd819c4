#include "segyconv/info_items.h"

#include <cstdint>
#include <cstdio>

namespace segyconv {
namespace {

// Bytes of the UTF-8 sequence at s[at], or 0 when it is not one (overlong forms, surrogates
// and code points above U+10FFFF included).
std::size_t Utf8Length(const std::string& s, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char lead = byte(at);
  std::size_t length;
  std::uint32_t point;
  if (lead < 0x80) {
    return 1;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, point = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, point = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, point = lead & 0x07u;
  } else {
    return 0;
  }
  if (at + length > s.size()) {
    return 0;
  }
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) {
      return 0;
    }
    point = (point << 6) | (byte(at + i) & 0x3Fu);
  }
  const bool overlong = (length == 3 && point < 0x800) || (length == 4 && point < 0x10000);
  const bool surrogate = point >= 0xD800 && point <= 0xDFFF;
  return overlong || surrogate || point > 0x10FFFF ? 0 : length;
}

// A file name or a shot's string is bytes, JSON text is Unicode: bytes that are no UTF-8
// become U+FFFD.
std::string JsonString(const std::string& s) {
  std::string out = "\"";
  for (std::size_t at = 0; at < s.size();) {
    const auto u = static_cast<unsigned char>(s[at]);
    const std::size_t length = Utf8Length(s, at);
    if (length == 0) {
      out += "\\ufffd";
      ++at;
    } else if (u == '"' || u == '\\') {
      out += '\\';
      out += s[at++];
    } else if (u < 0x20 || u == 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", u);
      out += escaped;
      ++at;
    } else {
      out.append(s, at, length);
      at += length;
    }
  }
  return out + "\"";
}

std::string JsonValue(const InfoItem& item) {
  switch (item.Is) {
  case InfoShape::Text:
    return JsonString(item.Value);
  case InfoShape::Number:
    return item.Value;
  case InfoShape::NumberList:
    return "[" + item.Value + "]";
  }
  return "";
}

} // namespace

std::string InfoItemsText(const std::vector<InfoItem>& items) {
  std::string text;
  for (const InfoItem& item : items) {
    text += item.Key + ": " + item.Value + "\n";
  }
  return text;
}

std::string InfoItemsJson(const std::vector<InfoItem>& items) {
  std::string json = "{";
  for (const InfoItem& item : items) {
    std::string key = item.Key;
    for (char& c : key) {
      c = c == ' ' ? '_' : c;
    }
    json += (json.size() == 1 ? "" : ", ") + JsonString(key) + ": " + JsonValue(item);
  }
  return json + "}\n";
}

} // namespace segyconv
