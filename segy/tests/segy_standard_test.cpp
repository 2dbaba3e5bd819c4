// The textual header's conversion and detection, and the header tables' field reading.

#include "segy/segy_layout.h"
#include "segy/segy_standard.h"
#include "segy/textual_header.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

namespace {

using namespace segy_standard;

// The viewer's own short table of the PC format names the standard's fields: the same bytes,
// the same widths (bytes 213-216 are the viewer's one 32-bit extra delay, where the standard
// has two 16-bit fields).
constexpr bool Names(FieldSlot slot, int offset, int width) {
  return slot.Offset == offset && slot.Width == width;
}
static_assert(segy_layout::TextualHeaderSize == TextualHeaderSize);
static_assert(segy_layout::BinaryHeaderSize == BinaryHeaderSize);
static_assert(segy_layout::TraceHeaderSize == TraceHeaderSize);
static_assert(segy_layout::FirstTraceOffset == FirstTraceOffset);
static_assert(Names(binary_field::SampleInterval, segy_layout::SampleIntervalField, 2));
static_assert(Names(binary_field::SampleCount, segy_layout::SampleCountField, 2));
static_assert(Names(binary_field::FormatCode, segy_layout::FormatCodeField, 2));
static_assert(Names(trace_field::TraceIdCode, segy_layout::TraceIdCodeField, 2));
static_assert(Names(trace_field::DelayTime, segy_layout::DelayTimeField, 2));
static_assert(Names(trace_field::DeviceTraceIdentifier, segy_layout::ExtraDelayField, 2) &&
              Names(trace_field::TimeScalar, segy_layout::ExtraDelayField + 2, 2));

TEST(EbcdicToAscii, AgreesWithPythonsCodePage037) {
  const std::string command = std::string("/usr/bin/python3 -B '") + CP037_SCRIPT + "'";
  FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  int byte = 0;
  unsigned codepoint = 0;
  int lines = 0;
  while (std::fscanf(pipe, "%d %u", &byte, &codepoint) == 2) {
    ++lines;
    const unsigned char ours = EbcdicToAscii[static_cast<std::size_t>(byte)];
    if (codepoint >= 0x20 && codepoint < 0x7F) {
      EXPECT_EQ(ours, codepoint) << "EBCDIC byte " << byte;
    } else if (codepoint >= 0xA0) {
      EXPECT_EQ(ours, '?') << "EBCDIC byte " << byte;
    } else {
      EXPECT_TRUE(ours == ' ' || ours == codepoint || (ours == '\n' && codepoint == 0x85))
          << "EBCDIC byte " << byte << " control " << codepoint;
    }
  }
  EXPECT_EQ(::pclose(pipe), 0);
  EXPECT_EQ(lines, 256);
}

// The EBCDIC byte of each ASCII character, from our own table.
std::string ToEbcdic(const std::string& ascii) {
  std::map<unsigned char, unsigned char> inverse;
  for (int b = 255; b >= 0; --b) {
    inverse[EbcdicToAscii[static_cast<std::size_t>(b)]] = static_cast<unsigned char>(b);
  }
  std::string out;
  for (const char c : ascii) {
    out.push_back(static_cast<char>(inverse.at(static_cast<unsigned char>(c))));
  }
  return out;
}

TEST(TextualHeader, EbcdicAndAsciiHeadersAreToldApart) {
  std::string ascii;
  for (int line = 1; line <= 40; ++line) {
    char card[81];
    std::snprintf(card, sizeof card, "C%2d %-76s", line,
                  line == 1 ? "CLIENT SEISMIC REFRACTION LINE 7, 48 CHANNELS" : "");
    ascii += card;
  }
  ASSERT_EQ(ascii.size(), 3200U);
  const std::string ebcdic = ToEbcdic(ascii);
  const auto* a = reinterpret_cast<const unsigned char*>(ascii.data());
  const auto* e = reinterpret_cast<const unsigned char*>(ebcdic.data());
  EXPECT_EQ(DetectTextEncoding(a, ascii.size()), TextEncoding::Ascii);
  EXPECT_EQ(DetectTextEncoding(e, ebcdic.size()), TextEncoding::Ebcdic);

  std::string converted(3200, '\0');
  TextToAscii(TextEncoding::Ebcdic, e, reinterpret_cast<unsigned char*>(converted.data()), 3200);
  EXPECT_EQ(converted, ascii);

  const std::string zeros(3200, '\0');
  EXPECT_EQ(DetectTextEncoding(reinterpret_cast<const unsigned char*>(zeros.data()), 3200),
            TextEncoding::Ascii);
}

TEST(HeaderTables, FieldsSwapByTheirOwnWidthPerRevision) {
  // Trace bytes 219-224: revision 1 reads 4 + 2 bytes, revision 2 three 2-byte fields.
  unsigned char rev1[TraceHeaderSize] = {};
  unsigned char rev2[TraceHeaderSize] = {};
  for (int i = 0; i < 6; ++i) {
    rev1[218 + i] = rev2[218 + i] = static_cast<unsigned char>(i + 1);
  }
  rev1[232] = rev2[232] = 'S'; // text: never reordered
  SwapFields(TraceHeaderFields, 1, 1, rev1);
  SwapFields(TraceHeaderFields, 1, 2, rev2);
  const unsigned char want1[6] = {4, 3, 2, 1, 6, 5};
  const unsigned char want2[6] = {2, 1, 4, 3, 6, 5};
  EXPECT_EQ(std::memcmp(rev1 + 218, want1, 6), 0);
  EXPECT_EQ(std::memcmp(rev2 + 218, want2, 6), 0);
  EXPECT_EQ(rev1[232], 'S');
  EXPECT_EQ(rev2[232], 'S');

  unsigned char binary[BinaryHeaderSize] = {};
  binary[binary_field::FormatCode.Offset + 1] = 5;
  EXPECT_EQ(LoadSigned(binary, binary_field::FormatCode, ByteOrder::BigEndian), 5);
  EXPECT_EQ(LoadSigned(binary, binary_field::FormatCode, ByteOrder::LittleEndian), 0x500);
  binary[0] = 0xFF;
  binary[1] = 0xFE;
  binary[2] = binary[3] = 0;
  EXPECT_EQ(LoadSigned(binary, FieldSlot{0, 2}, ByteOrder::BigEndian), -2);
  EXPECT_EQ(LoadSigned(binary, FieldSlot{0, 4}, ByteOrder::LittleEndian), 0xFEFF);
}

} // namespace
