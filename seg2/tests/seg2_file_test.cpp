#include "seg2/seg2_file.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <functional>

#include "seg2/data_formats.h"
#include "seg2/testing/seg2_writer.h"

namespace seg2 {
namespace {

using testing::FileSpec;
using testing::Shot;
using testing::ShotLook;
using testing::Style;
using testing::WriteSeg2;
using testing::Written;

Seg2Outcome Read(const Written& w, Seg2File& out) {
  return ReadSeg2(std::span<const unsigned char>(w.Bytes), out);
}

// The sample as the test decodes it: the bytes at `p` by the standard's definition.
double Decoded(int code, ByteOrder order, const unsigned char* p) {
  const int width = testing::FormatWidth(code);
  std::uint64_t bits = 0;
  for (int i = 0; i < width; ++i) {
    bits |= std::uint64_t{p[order == ByteOrder::BigEndian ? width - 1 - i : i]} << (8 * i);
  }
  switch (code) {
  case 1:
    return static_cast<std::int16_t>(bits);
  case 2:
    return static_cast<std::int32_t>(bits);
  case 4:
    return std::bit_cast<float>(static_cast<std::uint32_t>(bits));
  default:
    return std::bit_cast<double>(bits);
  }
}

struct StyleCase {
  const char* Name;
  ShotLook Look;
};

std::vector<StyleCase> InstrumentStyles() {
  std::vector<StyleCase> cases;
  ShotLook a; // little-endian floats, NUL terminators, LF lines
  a.Samples = 4000;
  cases.push_back({"little-endian floats", a});
  ShotLook b; // big-endian 32-bit counts, two-byte terminators, CR LF, padding
  b.Look.Order = ByteOrder::BigEndian;
  b.Look.StringTerminator = std::string("\0\0", 2);
  b.Look.LineTerminator = "\r\n";
  b.Look.StringAlign = 4;
  b.Look.SparePointers = 40;
  b.FormatCode = 2;
  b.Channels = 48;
  b.Interval = "0.000125";
  b.Samples = 2000;
  b.NoteLines = 30;
  cases.push_back({"big-endian 32-bit integers", b});
  ShotLook c; // 16-bit counts, lower case, tabs, no closing zero pointer
  c.FormatCode = 1;
  c.LowerCase = true;
  c.Gap = "\t  ";
  c.Interval = "1.0E-3";
  c.Samples = 2000;
  c.Look.ZeroPointerAtEnd = false;
  c.Look.LineTerminator = "";
  c.Elevations = true;
  cases.push_back({"16-bit integers, lower case", c});
  ShotLook d; // doubles, CR terminator
  d.FormatCode = 5;
  d.Look.Order = ByteOrder::BigEndian;
  d.Look.StringTerminator = "\r";
  d.Look.LineTerminator = "\n";
  d.Interval = "0.0005";
  d.Samples = 1000;
  cases.push_back({"big-endian doubles", d});
  return cases;
}

TEST(Seg2File, ReadsEveryInstrumentStyle) {
  for (const StyleCase& style : InstrumentStyles()) {
    SCOPED_TRACE(style.Name);
    const FileSpec spec = Shot(style.Look);
    const Written w = WriteSeg2(spec);
    Seg2File file;
    ASSERT_EQ(Read(w, file).Status, Seg2Status::Read);
    EXPECT_EQ(file.Order, style.Look.Look.Order);
    EXPECT_EQ(file.Revision, 1);
    EXPECT_EQ(file.StringTerminator, style.Look.Look.StringTerminator);
    EXPECT_EQ(file.LineTerminator, style.Look.Look.LineTerminator);
    ASSERT_EQ(file.Traces.size(), static_cast<std::size_t>(style.Look.Channels));
    EXPECT_EQ(file.Keys.AcquisitionDate, "24/OCT/2026");
    EXPECT_EQ(file.Keys.AcquisitionTime, "14:03:27");
    EXPECT_EQ(file.Keys.Units, "METERS");
    EXPECT_EQ(file.Keys.Instrument, "FIELD RECORDER 24 SN 1187");
    // Without a line terminator a NOTE is one line, its line ends kept as they are.
    EXPECT_EQ(file.Keys.Note.size(), style.Look.Look.LineTerminator.empty()
                                         ? 1u
                                         : static_cast<std::size_t>(style.Look.NoteLines));
    EXPECT_EQ(file.Keys.Note.back().substr(0, 27), "LINE 4 SPREAD A, STACKED HA");
    ASSERT_EQ(file.Strings.size(), spec.Strings.size());
    EXPECT_EQ(file.Strings[2].Keyword, "CLIENT");
    EXPECT_EQ(file.Strings[2].Value, "COUNTY ROADS");
    EXPECT_EQ(file.Strings[2].Text, spec.Strings[2]);
    EXPECT_EQ(file.Strings[0].Offset, w.FileStrings);

    for (std::size_t t = 0; t < file.Traces.size(); ++t) {
      const Seg2Trace& trace = file.Traces[t];
      const testing::TraceSpec& written = spec.Traces[t];
      EXPECT_EQ(trace.BlockOffset, w.TraceBlocks[t]);
      EXPECT_EQ(trace.DataOffset, w.DataBlocks[t]);
      EXPECT_EQ(trace.FormatCode, style.Look.FormatCode);
      ASSERT_EQ(trace.SampleCount, written.Samples.size());
      EXPECT_EQ(trace.Keys.ChannelNumber, static_cast<std::int64_t>(t + 1));
      EXPECT_EQ(trace.Keys.ShotSequenceNumber, 1001);
      EXPECT_EQ(trace.Keys.Stack, 4);
      EXPECT_EQ(trace.Keys.SampleInterval, ParseDecimal(style.Look.Interval));
      EXPECT_EQ(trace.Keys.Delay, ParseDecimal("0"));
      EXPECT_EQ(trace.Keys.ReceiverStationNumber, ParseDecimal(std::to_string(101 + t)));
      ASSERT_EQ(trace.Keys.ReceiverLocation.size(), style.Look.Elevations ? 3u : 1u);
      EXPECT_EQ(trace.Keys.ReceiverLocation[0].Value, 2.0 * static_cast<double>(t));
      EXPECT_EQ(trace.Keys.SourceLocation[0], *ParseDecimal("-1.00"));
      EXPECT_EQ(trace.Strings.back().Keyword, "FIXED_GAIN");
      EXPECT_EQ(trace.Strings.back().Value, "24 DB");

      std::vector<double> samples(trace.SampleCount);
      DecodeSamples(trace, file.Order, w.Bytes, samples);
      for (std::size_t i = 0; i < samples.size(); ++i) {
        const double expected =
            Decoded(trace.FormatCode, file.Order,
                    w.Bytes.data() + trace.DataOffset +
                        i * static_cast<std::size_t>(testing::FormatWidth(trace.FormatCode)));
        ASSERT_EQ(std::bit_cast<std::uint64_t>(samples[i]), std::bit_cast<std::uint64_t>(expected))
            << "trace " << t << " sample " << i;
      }
      // The writer's values come back: integers exactly, floats as their single.
      const double first = written.Samples[written.Samples.size() / 2];
      EXPECT_EQ(samples[samples.size() / 2],
                trace.FormatCode == 4 ? static_cast<double>(static_cast<float>(first)) : first);
    }
  }
}

TEST(Seg2File, KeepsFieldHabitsAsTheStandardAllows) {
  ShotLook look;
  look.Channels = 2;
  look.Samples = 10;
  FileSpec spec = Shot(look);
  spec.Look.StringAlign = 8;
  spec.Strings.push_back("Instrument_Specific_GAIN_MODE\t\tAUTO  ");
  spec.Strings.push_back("note  SECOND NOTE\nSTILL SECOND");
  spec.Traces[1].Strings.push_back("SAMPLE_INTERVAL 2.50E-4"); // the same value again
  spec.Traces[1].ExtraDataBytes = 6;                           // a padded data block
  const Written w = WriteSeg2(spec);
  Seg2File file;
  ASSERT_EQ(Read(w, file).Status, Seg2Status::Read);
  EXPECT_EQ(file.Strings[10].Keyword, "INSTRUMENT_SPECIFIC_GAIN_MODE");
  EXPECT_EQ(file.Strings[10].Value, "AUTO");
  ASSERT_EQ(file.Keys.Note.size(), 5u);
  EXPECT_EQ(file.Keys.Note[3], "SECOND NOTE");
  EXPECT_EQ(file.Keys.Note[4], "STILL SECOND");
  EXPECT_EQ(file.Traces[1].DataSize, 10u * 4 + 6);
}

TEST(Seg2File, ReadsAFileWithoutTraces) {
  FileSpec spec;
  spec.Strings = {"NOTE EMPTY"};
  Seg2File file;
  ASSERT_EQ(Read(WriteSeg2(spec), file).Status, Seg2Status::Read);
  EXPECT_TRUE(file.Traces.empty());
  EXPECT_EQ(file.Keys.Note, std::vector<std::string>{"EMPTY"});
}

void Put16(std::vector<unsigned char>& b, std::int64_t at, unsigned v) {
  b[static_cast<std::size_t>(at)] = static_cast<unsigned char>(v);
  b[static_cast<std::size_t>(at) + 1] = static_cast<unsigned char>(v >> 8);
}
void Put32(std::vector<unsigned char>& b, std::int64_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) {
    b[static_cast<std::size_t>(at + i)] = static_cast<unsigned char>(v >> (8 * i));
  }
}

TEST(Seg2File, RefusesWhatItCannotReadNamingByteAndField) {
  ShotLook look;
  look.Channels = 3;
  look.Samples = 16;
  const FileSpec base = Shot(look);
  const Written good = WriteSeg2(base);
  const std::int64_t t1 = good.TraceBlocks[1];
  const std::int64_t t2 = good.TraceBlocks[2];
  struct Case {
    const char* Name;
    std::function<void(std::vector<unsigned char>&, FileSpec&)> Spoil;
    Seg2Problem Problem;
    std::int64_t Byte;
    int Trace;
    const char* Says;
  };
  const std::vector<Case> cases = {
      {"wrong block id",
       [](auto& b, auto&) {
         b[0] = 0x55;
         b[1] = 0x3B;
       },
       Seg2Problem::WrongBlockId, 0, -1, "file descriptor block id: 0x3B55"},
      {"short file", [](auto& b, auto&) { b.resize(20); }, Seg2Problem::ShortFile, 20, -1,
       "fewer than the 32"},
      {"unknown revision", [](auto& b, auto&) { Put16(b, 2, 3); }, Seg2Problem::UnknownRevision, 2,
       -1, "revision number: 3"},
      {"terminator size", [](auto& b, auto&) { b[8] = 3; }, Seg2Problem::BadTerminatorSize, 8, -1,
       "string terminator size: 3 bytes"},
      {"pointer block too small", [](auto& b, auto&) { Put16(b, 4, 8); },
       Seg2Problem::PointerBlockTooSmall, 4, -1, "pointers of 3 traces"},
      {"pointer past the end", [](auto& b, auto&) { Put32(b, 36, 1u << 30); },
       Seg2Problem::TracePointerOutside, 36, 1, "trace pointer: 1073741824"},
      {"pointer into the header", [](auto& b, auto&) { Put32(b, 32, 20); },
       Seg2Problem::TracePointerOutside, 32, 0, "lies outside"},
      {"wrong trace block id", [t1](auto& b, auto&) { Put16(b, t1, 0x4423); },
       Seg2Problem::WrongTraceBlockId, t1, 1, "0x4423, not 0x4422"},
      {"trace block too small", [t1](auto& b, auto&) { Put16(b, t1 + 2, 16); },
       Seg2Problem::TraceBlockTooSmall, t1 + 2, 1, "16 bytes"},
      {"data block cut short", [](auto& b, auto&) { b.resize(b.size() - 1); },
       Seg2Problem::DataBlockCutShort, 0, 2,
       "size of the data block: 64 bytes, but the file has 63"},
      {"trace block cut short",
       [t2](auto& b, auto&) { b.resize(static_cast<std::size_t>(t2) + 20); },
       Seg2Problem::TraceBlockCutShort, t2, 2, "ends 20 bytes into"},
      {"unknown format", [t1](auto& b, auto&) { b[static_cast<std::size_t>(t1) + 12] = 7; },
       Seg2Problem::UnknownFormatCode, t1 + 12, 1, "data format code: 7 is not"},
      {"20-bit packed", [t1](auto& b, auto&) { b[static_cast<std::size_t>(t1) + 12] = 3; },
       Seg2Problem::UnreadFormat, t1 + 12, 1, "3 (20-bit packed floating point) is not read"},
      {"samples beyond data", [t1](auto& b, auto&) { Put32(b, t1 + 8, 17); },
       Seg2Problem::SamplesExceedData, t1 + 8, 1,
       "17 samples of 4 bytes do not fit the data size of 64"},
      {"overlapping blocks", [t1](auto& b, auto&) { Put32(b, 40, static_cast<std::uint32_t>(t1)); },
       Seg2Problem::BlocksOverlap, t1, 2, "overlaps the data of trace 1"},
      {"string past its block", [t1](auto& b, auto&) { Put16(b, t1 + 32, 0x7000); },
       Seg2Problem::StringOutsideBlock, t1 + 32, 1, "string pointer"},
      {"unterminated string", [](auto&, FileSpec& s) { s.Look.StringTerminator = "\r"; },
       Seg2Problem::StringUnterminated, 0, 0, "no string terminator"},
      {"bad number",
       [](auto&, FileSpec& s) { s.Traces[2].Strings[7] = "RECEIVER_STATION_NUMBER 1O1"; },
       Seg2Problem::BadNumber, 0, 2, "RECEIVER_STATION_NUMBER: \"1O1\" is not"},
      {"bad location",
       [](auto&, FileSpec& s) { s.Traces[0].Strings[6] = "RECEIVER_LOCATION 1 2 3 4"; },
       Seg2Problem::BadNumber, 0, 0, "RECEIVER_LOCATION"},
      {"keyword twice", [](auto&, FileSpec& s) { s.Traces[1].Strings.push_back("STACK 5"); },
       Seg2Problem::KeywordTwice, 0, 1, "STACK: given again as \"5\""},
      {"no interval", [](auto&, FileSpec& s) { s.Traces[1].Strings[8] = "SAMPLE_INTERVALS 1"; },
       Seg2Problem::NoSampleInterval, 0, 1, "SAMPLE_INTERVAL: the trace descriptor block has none"},
      {"zero interval", [](auto&, FileSpec& s) { s.Traces[1].Strings[8] = "SAMPLE_INTERVAL 0.0"; },
       Seg2Problem::BadSampleInterval, 0, 1, "above zero"},
      {"differing intervals",
       [](auto&, FileSpec& s) { s.Traces[2].Strings[8] = "SAMPLE_INTERVAL 0.0005"; },
       Seg2Problem::DifferingIntervals, 0, 2, "0.0005 s, but trace 0 has 0.000250 s"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    FileSpec spec = base;
    std::vector<unsigned char> bytes = good.Bytes;
    const std::vector<unsigned char> before = bytes;
    c.Spoil(bytes, spec);
    if (bytes == before) {
      // The fault lies in the FileSpec the writer was given, not in bytes patched afterwards.
      bytes = WriteSeg2(spec).Bytes;
      if (c.Problem == Seg2Problem::StringUnterminated) {
        bytes[8] = 1; // the file still declares NUL, which no string carries
        bytes[9] = 0;
      }
    }
    Seg2File file;
    file.Revision = 99; // a sentinel: nothing is written on a refusal
    const Seg2Outcome outcome = ReadSeg2(std::span<const unsigned char>(bytes), file);
    ASSERT_EQ(outcome.Status, Seg2Status::Refused);
    EXPECT_EQ(outcome.Refusal.Problem, c.Problem);
    if (c.Byte != 0) {
      EXPECT_EQ(outcome.Refusal.Byte, c.Byte);
    }
    EXPECT_EQ(outcome.Refusal.Trace, c.Trace);
    EXPECT_EQ(file.Revision, 99);
    const std::string text = RefusalText("1001.dat", outcome.Refusal);
    EXPECT_EQ(text.rfind("1001.dat: byte " + std::to_string(outcome.Refusal.Byte), 0), 0u) << text;
    EXPECT_NE(text.find(c.Says), std::string::npos) << text;
    if (c.Trace >= 0) {
      EXPECT_NE(text.find("(trace " + std::to_string(c.Trace) + ")"), std::string::npos) << text;
    }
  }
}

TEST(Seg2File, ReadsTheBlockIdInEitherOrderOnly) {
  const unsigned char little[] = {0x55, 0x3A};
  const unsigned char big[] = {0x3A, 0x55};
  const unsigned char neither[] = {0x3A, 0x3A};
  EXPECT_EQ(FileByteOrder(little), ByteOrder::LittleEndian);
  EXPECT_EQ(FileByteOrder(big), ByteOrder::BigEndian);
  EXPECT_EQ(FileByteOrder(neither), std::nullopt);
  EXPECT_EQ(FileByteOrder(std::span<const unsigned char>(little, 1)), std::nullopt);
}

} // namespace
} // namespace seg2
