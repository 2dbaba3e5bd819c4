// The pure parts of segy-to-pc: reading a layout from the binary header, scaling delays,
// the binary header's rewrite, the command line and the progress line.

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "segy/segy_standard.h"
#include "segyconv/command_line.h"
#include "segyconv/progress_bar.h"
#include "segyconv/record_conversion.h"
#include "segyconv/source_layout.h"

namespace {

using namespace segyconv;
using segy_standard::ByteOrder;

struct Binary {
  unsigned char bytes[400] = {};
  ByteOrder order;
  explicit Binary(ByteOrder o, int format = 1, int revision = 1) : order(o) {
    Put(3217, 2, 1000);
    Put(3221, 2, 500);
    Put(3225, 2, static_cast<std::uint64_t>(format));
    bytes[300] = static_cast<unsigned char>(revision);
  }
  Binary& Put(int first, int width, std::uint64_t value) {
    segy_standard::StoreUnsigned(bytes + (first - 3201), width, order, value);
    return *this;
  }
};

TEST(ReadBinaryHeader, ByteOrderFromTheConstantOrTheFormatCode) {
  struct Case {
    const char* what;
    Binary binary;
    ByteOrder order;
    OrderEvidence evidence;
    int code;
  };
  const Case cases[] = {
      {"big-endian IBM", Binary(ByteOrder::BigEndian, 1), ByteOrder::BigEndian,
       OrderEvidence::FormatCode, 1},
      {"little-endian IEEE", Binary(ByteOrder::LittleEndian, 5), ByteOrder::LittleEndian,
       OrderEvidence::FormatCode, 5},
      {"little-endian IBM, told by the constant",
       Binary(ByteOrder::LittleEndian, 1, 2).Put(3297, 4, 0x01020304), ByteOrder::LittleEndian,
       OrderEvidence::ByteOrderConstant, 1},
      {"big-endian integers, told by the constant",
       Binary(ByteOrder::BigEndian, 2, 2).Put(3297, 4, 0x01020304), ByteOrder::BigEndian,
       OrderEvidence::ByteOrderConstant, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const LayoutOutcome read = ReadBinaryHeader(c.binary.bytes);
    ASSERT_TRUE(read.Layout) << RefusalText(read.Refused);
    EXPECT_EQ(read.Layout->Order, c.order);
    EXPECT_EQ(read.Layout->Evidence, c.evidence);
    EXPECT_EQ(read.Layout->Format->Code, c.code);
    EXPECT_EQ(read.Layout->SampleCount, 500);
    EXPECT_EQ(read.Layout->FirstTraceOffset, 3600);
  }
}

TEST(ReadBinaryHeader, RefusalsNameTheField) {
  struct Case {
    Binary binary;
    const char* message;
  };
  const Case cases[] = {
      {Binary(ByteOrder::LittleEndian, 3), "already in PC format"},
      {Binary(ByteOrder::LittleEndian, 0), "already in PC format"},
      {Binary(ByteOrder::BigEndian, 1, 2).Put(3297, 4, 0x01020304).Put(3225, 2, 99),
       "the data sample format code (bytes 3225-3226) is 99 (big-endian), not a format"},
      {Binary(ByteOrder::BigEndian, 1, 2).Put(3505, 2, 0xFFFE),
       "extended textual headers (bytes 3505-3506) is -2, neither a count nor -1"},
      {Binary(ByteOrder::BigEndian, 1, 2).Put(3529, 4, 2),
       "data trailer stanzas (bytes 3529-3532) but does not say how many traces"},
      {Binary(ByteOrder::BigEndian, 1, 2).Put(3521, 8, 100),
       "byte offset of the first trace (bytes 3521-3528) is 100"},
      {Binary(ByteOrder::BigEndian, 1, 2)
           .Put(3217, 2, 0)
           .Put(3273, 8, std::bit_cast<std::uint64_t>(62.5)),
       "the extended sample interval (bytes 3273-3280) is 62.5 microseconds, not a whole number"},
  };
  for (const Case& c : cases) {
    const LayoutOutcome read = ReadBinaryHeader(c.binary.bytes);
    EXPECT_FALSE(read.Layout);
    EXPECT_NE(RefusalText(read.Refused).find(c.message), std::string::npos)
        << RefusalText(read.Refused);
  }
}

TEST(ReadBinaryHeader, RevisionTwoFields) {
  // Extended sample count where the 16-bit one is 0, the first trace's offset, the traces
  // before trailer stanzas, and revision 1 written little-endian as a 16-bit number.
  Binary rev2(ByteOrder::BigEndian, 1, 2);
  rev2.Put(3221, 2, 0).Put(3269, 4, 20000).Put(3521, 8, 3600 + 2 * 3200).Put(3529, 4, 1);
  rev2.Put(3513, 8, 7).Put(3217, 2, 0).Put(3273, 8, std::bit_cast<std::uint64_t>(250.0));
  LayoutOutcome read = ReadBinaryHeader(rev2.bytes);
  ASSERT_TRUE(read.Layout) << RefusalText(read.Refused);
  EXPECT_EQ(read.Layout->SampleCount, 20000);
  EXPECT_TRUE(read.Layout->CountFromExtendedField);
  EXPECT_EQ(read.Layout->SampleInterval, 250);
  EXPECT_TRUE(read.Layout->IntervalFromExtendedField);
  EXPECT_EQ(read.Layout->FirstTraceOffset, 10000);
  EXPECT_EQ(read.Layout->ExtendedTextualHeaders, 2);
  EXPECT_EQ(read.Layout->TraceLimit, 7U);

  Binary rev1(ByteOrder::LittleEndian, 5, 0);
  rev1.Put(3501, 2, 0x0100).Put(3505, 2, 1);
  read = ReadBinaryHeader(rev1.bytes);
  ASSERT_TRUE(read.Layout) << RefusalText(read.Refused);
  EXPECT_EQ(read.Layout->MajorRevision, 1);
  EXPECT_EQ(read.Layout->FirstTraceOffset, 6800);

  // Revision 0 leaves bytes 3505-3506 unassigned: they do not move the first trace.
  Binary rev0(ByteOrder::BigEndian, 1, 0);
  rev0.Put(3505, 2, 3);
  read = ReadBinaryHeader(rev0.bytes);
  ASSERT_TRUE(read.Layout);
  EXPECT_EQ(read.Layout->FirstTraceOffset, 3600);
}

TEST(CompleteFromTraceHeader, CountAndIntervalFromTheFirstTrace) {
  Binary binary(ByteOrder::BigEndian);
  binary.Put(3217, 2, 0).Put(3221, 2, 0);
  const LayoutOutcome read = ReadBinaryHeader(binary.bytes);
  ASSERT_TRUE(read.Layout);
  unsigned char trace[240] = {};
  segy_standard::StoreUnsigned(trace + 114, 2, ByteOrder::BigEndian, 321);
  segy_standard::StoreUnsigned(trace + 116, 2, ByteOrder::BigEndian, 250);
  const LayoutOutcome complete = CompleteFromTraceHeader(*read.Layout, trace);
  ASSERT_TRUE(complete.Layout) << RefusalText(complete.Refused);
  EXPECT_EQ(complete.Layout->SampleCount, 321);
  EXPECT_EQ(complete.Layout->SampleInterval, 250);
  EXPECT_TRUE(complete.Layout->CountFromTraceHeader);
  const LayoutOutcome none = CompleteFromTraceHeader(*read.Layout, nullptr);
  EXPECT_NE(RefusalText(none.Refused).find("there is no trace to take it from"), std::string::npos);
}

TEST(ScaleDelay, TimeScalarsAppliedInWholeMilliseconds) {
  struct Case {
    std::int64_t delay, scalar, ms;
    bool rounded;
  };
  const Case cases[] = {
      {100, 0, 100, false},        {100, 1, 100, false},   {5, 100, 500, false},
      {-50, 10, -500, false},      {125, -10, 12, true},   {135, -10, 14, true},
      {-125, -10, -12, true},      {-135, -10, -14, true}, {7, -100, 0, true},
      {-51, -100, -1, true},       {3, 7, 3, false},       {32767, 10000, 327670000, false},
      {-32768, -1, -32768, false},
  };
  for (const Case& c : cases) {
    const ScaledDelay scaled = ScaleDelay(c.delay, c.scalar);
    EXPECT_EQ(scaled.Milliseconds, c.ms) << c.delay << " with scalar " << c.scalar;
    EXPECT_EQ(scaled.Rounded, c.rounded) << c.delay << " with scalar " << c.scalar;
  }
  EXPECT_FALSE(IsStandardTimeScalar(7));
  EXPECT_TRUE(IsStandardTimeScalar(-1000));
}

TEST(ConvertBinaryHeader, RevisionTwoFieldsSwapByWidthAndEncodingFieldsAreRewritten) {
  Binary source(ByteOrder::BigEndian, 6, 2);
  source.Put(3297, 4, 0x01020304)
      .Put(3273, 8, std::bit_cast<std::uint64_t>(1000.0))
      .Put(3201, 4, 0x11223344)
      .Put(3505, 2, 1)
      .Put(3521, 8, 6800);
  source.bytes[301] = 1; // minor revision: one byte, never reordered
  const LayoutOutcome read = ReadBinaryHeader(source.bytes);
  ASSERT_TRUE(read.Layout) << RefusalText(read.Refused);
  unsigned char out[400];
  ConvertBinaryHeader(*read.Layout, source.bytes, out);
  const auto le = [&out](int first, int width) {
    return segy_standard::LoadUnsigned(out + (first - 3201), width, ByteOrder::LittleEndian);
  };
  EXPECT_EQ(le(3201, 4), 0x11223344U);
  EXPECT_EQ(std::bit_cast<double>(le(3273, 8)), 1000.0);
  EXPECT_EQ(le(3225, 2), 1U); // IEEE singles
  EXPECT_EQ(le(3221, 2), 500U);
  EXPECT_EQ(le(3297, 4), 0U);
  EXPECT_EQ(le(3501, 2), 0U);
  EXPECT_EQ(le(3505, 2), 0U);
  EXPECT_EQ(le(3521, 8), 0U);
}

TEST(CommandLine, OptionsAndOperands) {
  using Action = CommandLine::Action;
  struct Case {
    std::vector<std::string> args;
    Action action;
    bool force, quiet;
    const char* input;
    const char* output;
  };
  const Case cases[] = {
      {{"a", "b"}, Action::Convert, false, false, "a", "b"},
      {{"-q", "a", "--force", "b"}, Action::Convert, true, true, "a", "b"},
      {{"--", "-f", "-q"}, Action::Convert, false, false, "-f", "-q"},
      {{"-", "b"}, Action::Convert, false, false, "-", "b"},
      {{"a", "-V", "b"}, Action::Version, false, false, "", ""},
      {{"a", ""}, Action::UsageError, false, false, "", ""},
      {{"-x", "a", "b"}, Action::UsageError, false, false, "", ""},
  };
  for (const Case& c : cases) {
    const CommandLine line = ParseCommandLine(c.args);
    EXPECT_EQ(line.Do, c.action);
    EXPECT_EQ(line.Force, c.force);
    EXPECT_EQ(line.Quiet, c.quiet);
    EXPECT_EQ(line.Input, c.input);
    EXPECT_EQ(line.Output, c.output);
  }
}

TEST(ProgressText, TracesRateAndTimeLeftWithinTheWidth) {
  ConvertProgress p;
  p.TracesDone = 250;
  p.TracesTotal = 1000;
  p.BytesDone = 50'000'000;
  p.BytesTotal = 200'000'000;
  const std::string line = ProgressText(p, 2.0, 79);
  EXPECT_EQ(line.size(), 79U);
  const std::string tail = "] 250/1000 traces 25.0 MB/s 0:06 left";
  EXPECT_EQ(line.substr(line.size() - tail.size()), tail);
  EXPECT_EQ(line.substr(0, 12), "[##########."); // a quarter of the 40 columns of the bar
  EXPECT_LE(ProgressText(p, 2.0, 20).size(), 20U);
}

} // namespace
