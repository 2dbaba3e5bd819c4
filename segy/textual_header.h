#pragma once
// The 3200-byte textual file header: EBCDIC (code page 037, as the standard asks) or ASCII.

#include <array>
#include <cstddef>

namespace segy_standard {

enum class TextEncoding { Ascii, Ebcdic };

[[nodiscard]] constexpr const char* TextEncodingName(TextEncoding encoding) {
  return encoding == TextEncoding::Ebcdic ? "EBCDIC" : "ASCII";
}

// EBCDIC code page 037 to ASCII. Characters without an ASCII equivalent (the cent, not and
// broken-bar signs, accented letters) become '?', control characters a space, except NUL,
// tab, carriage return and both line ends, which keep their meaning.
extern const std::array<unsigned char, 256> EbcdicToAscii;

// EBCDIC text is mostly spaces (0x40) and letters and digits at 0xC1 and above; ASCII text
// mostly spaces (0x20) and bytes below 0x80. The larger count wins; a tie is ASCII.
[[nodiscard]] TextEncoding DetectTextEncoding(const unsigned char* text, std::size_t size);

// ASCII is copied unchanged; EBCDIC goes through EbcdicToAscii.
void TextToAscii(TextEncoding encoding, const unsigned char* in, unsigned char* out,
                 std::size_t size);

// True when a 3200-byte extended textual header (either encoding) opens with the stanza
// "((SEG: EndText))" that ends a variable number of them; case and leading spaces do not count.
[[nodiscard]] bool IsEndTextStanza(const unsigned char* header);

// True when at least 90 % of the bytes are printable characters (with space, tab and line
// ends) of one encoding: what tells a textual header from trace bytes. Zeros are not text.
[[nodiscard]] bool LooksLikeText(const unsigned char* bytes, std::size_t size);

} // namespace segy_standard
