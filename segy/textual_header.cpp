#include "segy/textual_header.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace segy_standard {
namespace {

constexpr std::array<unsigned char, 256> MakeEbcdicToAscii() {
  std::array<unsigned char, 256> table{};
  for (unsigned char& c : table) {
    c = '?';
  }
  for (int i = 0; i < 0x40; ++i) {
    table[static_cast<std::size_t>(i)] = ' ';
  }
  table[0x00] = 0x00;
  table[0x05] = '\t';
  table[0x0D] = '\r';
  table[0x15] = '\n'; // next line
  table[0x25] = '\n'; // line feed
  const auto run = [&table](int first, const char* chars) {
    for (std::size_t i = 0; chars[i] != '\0'; ++i) {
      table[static_cast<std::size_t>(first) + i] = static_cast<unsigned char>(chars[i]);
    }
  };
  run(0x40, " ");
  run(0x4B, ".<(+|&");
  run(0x5A, "!$*);");
  run(0x60, "-/");
  run(0x6B, ",%_>?");
  run(0x79, "`:#@'=\"");
  run(0x81, "abcdefghi");
  run(0x91, "jklmnopqr");
  run(0xA1, "~stuvwxyz");
  run(0xB0, "^");
  run(0xBA, "[]");
  run(0xC0, "{ABCDEFGHI");
  run(0xD0, "}JKLMNOPQR");
  run(0xE0, "\\");
  run(0xE2, "STUVWXYZ");
  run(0xF0, "0123456789");
  table[0xFF] = ' '; // a control character in code page 037
  return table;
}

} // namespace

const std::array<unsigned char, 256> EbcdicToAscii = MakeEbcdicToAscii();

TextEncoding DetectTextEncoding(const unsigned char* text, std::size_t size) {
  std::size_t ebcdic = 0;
  std::size_t ascii = 0;
  for (std::size_t i = 0; i < size; ++i) {
    const unsigned char c = text[i];
    if (c == 0x40 || c >= 0xC1) {
      ++ebcdic;
    }
    if (c == 0x20 || (c >= 0x21 && c < 0x7F && c != 0x40)) {
      ++ascii;
    }
  }
  return ebcdic > ascii ? TextEncoding::Ebcdic : TextEncoding::Ascii;
}

bool IsEndTextStanza(const unsigned char* header) {
  unsigned char text[3200];
  TextToAscii(DetectTextEncoding(header, sizeof text), header, text, sizeof text);
  static constexpr char Stanza[] = "((seg: endtext))";
  std::size_t at = 0;
  while (at < sizeof text && text[at] == ' ') {
    ++at;
  }
  for (std::size_t i = 0; Stanza[i] != '\0'; ++i, ++at) {
    if (at >= sizeof text || std::tolower(text[at]) != Stanza[i]) {
      return false;
    }
  }
  return true;
}

void TextToAscii(TextEncoding encoding, const unsigned char* in, unsigned char* out,
                 std::size_t size) {
  if (encoding == TextEncoding::Ascii) {
    std::memmove(out, in, size);
    return;
  }
  for (std::size_t i = 0; i < size; ++i) {
    out[i] = EbcdicToAscii[in[i]];
  }
}

bool LooksLikeText(const unsigned char* bytes, std::size_t size) {
  std::size_t ascii = 0;
  std::size_t ebcdic = 0;
  for (std::size_t i = 0; i < size; ++i) {
    const unsigned char b = bytes[i];
    ascii += (b >= 0x20 && b < 0x7F) || b == '\t' || b == '\r' || b == '\n' ? 1 : 0;
    const unsigned char a = EbcdicToAscii[b];
    // '?' stands for characters without an ASCII one, except at its own code.
    ebcdic += b == 0x40 || (a > 0x20 && a < 0x7F && (a != '?' || b == 0x6F)) ? 1 : 0;
  }
  return std::max(ascii, ebcdic) * 10 >= size * 9 && size > 0;
}

} // namespace segy_standard
