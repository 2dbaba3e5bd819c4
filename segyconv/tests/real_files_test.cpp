// segy-to-pc on files as real writers leave them: cropped surveys with stale trace-header
// counts, revision 0 files that count extended textual headers anyway, little-endian IBM
// floats under code 1, Seismic Unix files, traces of differing lengths, and the overrides.
// Each output sample is checked against a decoding written here, independent of segy/; and
// --info must say what the conversion does.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "segy/trace_loader.h"
#include "segyconv/command_line.h"
#include "segyconv/convert_file.h"
#include "segyconv/tests/segy_to_pc_run.h"
#include "segyconv/tests/strict_json.h"

namespace {

using namespace segyconv_test;
using segy_standard::ByteOrder;

// ---- an independent decoding ----

std::uint32_t Word(const unsigned char* p, ByteOrder order) {
  return order == ByteOrder::BigEndian ? (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) |
                                             (std::uint32_t{p[2]} << 8) | p[3]
                                       : (std::uint32_t{p[3]} << 24) | (std::uint32_t{p[2]} << 16) |
                                             (std::uint32_t{p[1]} << 8) | p[0];
}

// IBM: sign, excess-64 power of 16, 24-bit fraction; exact in long double, rounded once.
float DecodeIbm(std::uint32_t w) {
  const long double fraction = static_cast<long double>(w & 0xFFFFFF) / 16777216.0L;
  const long double value = std::ldexp(fraction, 4 * (static_cast<int>((w >> 24) & 0x7F) - 64));
  return static_cast<float>((w >> 31) != 0 ? -value : value);
}

// A float made of the IBM number nearest to v (for writing fixtures).
std::uint32_t EncodeIbm(double v) {
  if (v == 0.0) {
    return 0;
  }
  const std::uint32_t sign = v < 0 ? 0x80000000u : 0;
  v = std::fabs(v);
  int exponent = 64;
  while (v >= 1.0) {
    v /= 16.0, ++exponent;
  }
  while (v < 1.0 / 16.0) {
    v *= 16.0, --exponent;
  }
  auto fraction = static_cast<std::uint32_t>(std::lround(v * 16777216.0));
  if (fraction >= 0x1000000u) {
    fraction >>= 4, ++exponent;
  }
  return sign | (static_cast<std::uint32_t>(exponent) << 24) | fraction;
}

// Samples of a recorded shot: a decaying wavelet with noise, amplitudes over decades.
std::vector<double> Signal(int trace, int count) {
  std::vector<double> s(static_cast<std::size_t>(count));
  std::uint32_t seed = 2463534242u + static_cast<std::uint32_t>(trace) * 7919u;
  for (int i = 0; i < count; ++i) {
    seed ^= seed << 13, seed ^= seed >> 17, seed ^= seed << 5;
    const double noise = (static_cast<double>(seed % 20001) - 10000.0) / 10000.0;
    s[static_cast<std::size_t>(i)] =
        4000.0 * std::exp(-0.02 * i) * std::sin(0.37 * i + trace) + 3.0 * noise;
  }
  return s;
}

// ---- fixtures, byte by byte ----

struct Trace {
  int Count;                        // samples stored
  int HeaderCount;                  // bytes 115-116
  std::vector<std::uint32_t> Words; // stored as 4-byte words in the file's order
};

// A file as a writer lays it out: optional 3200-byte text, optional binary header, traces.
class RawFile {
public:
  explicit RawFile(ByteOrder order) : order_(order) {}
  RawFile& Text(bool ebcdic, const std::string& first = "C 1 CLIENT  SURVEY LINE 7") {
    std::string text = first;
    text.resize(3200, ' ');
    for (char& c : text) {
      const auto u = static_cast<unsigned char>(c);
      bytes_.push_back(!ebcdic           ? u
                       : c == ' '        ? 0x40
                       : std::isdigit(u) ? static_cast<unsigned char>(0xF0 + (c - '0'))
                       : std::isupper(u) ? static_cast<unsigned char>(c <= 'I'   ? 0xC1 + (c - 'A')
                                                                      : c <= 'R' ? 0xD1 + (c - 'J')
                                                                                 : 0xE2 + (c - 'S'))
                       : c == '('        ? 0x4D
                       : c == ')'        ? 0x5D
                       : c == ':'        ? 0x7A
                                         : 0x4B); // '.'
    }
    return *this;
  }
  RawFile& Binary(const Fields& fields, int revision = 1) {
    const std::size_t at = bytes_.size();
    bytes_.resize(at + 400, 0);
    for (const auto& [first, value] : fields) {
      Put(at + static_cast<std::size_t>(first - 3201), segy_testing::FieldWidth(first, revision),
          value);
    }
    return *this;
  }
  RawFile& Add(const Trace& t, const Fields& fields = {}) {
    const std::size_t at = bytes_.size();
    bytes_.resize(at + 240 + 4 * static_cast<std::size_t>(t.Count), 0);
    Put(at + 28, 2, 1);
    Put(at + 114, 2, t.HeaderCount);
    Put(at + 116, 2, 1000);
    Put(at + 4, 4, static_cast<std::int64_t>(traces_) + 1);         // sequence number in the file
    Put(at + 36, 4, 100 * static_cast<std::int64_t>(traces_) + 50); // offset
    for (const auto& [first, value] : fields) {
      Put(at + static_cast<std::size_t>(first - 1), segy_testing::FieldWidth(first, 1), value);
    }
    for (std::size_t i = 0; i < t.Words.size(); ++i) {
      Put(at + 240 + 4 * i, 4, t.Words[i]);
    }
    ++traces_;
    return *this;
  }
  std::vector<unsigned char>& Bytes() { return bytes_; }
  void Write(const std::string& path) const { WriteBytes(path, bytes_); }

private:
  void Put(std::size_t at, int width, std::int64_t value) {
    segy_standard::StoreUnsigned(bytes_.data() + at, width, order_,
                                 static_cast<std::uint64_t>(value));
  }
  ByteOrder order_;
  std::size_t traces_ = 0;
  std::vector<unsigned char> bytes_;
};

enum class Encoding { Ibm, Ieee, QuantisedIeee };

std::vector<std::uint32_t> Words(int trace, int count, Encoding encoding) {
  std::vector<std::uint32_t> words;
  for (const double v : Signal(trace, count)) {
    words.push_back(encoding == Encoding::Ibm ? EncodeIbm(v)
                    : encoding == Encoding::Ieee
                        ? std::bit_cast<std::uint32_t>(static_cast<float>(v))
                        : std::bit_cast<std::uint32_t>(std::round(static_cast<float>(v))));
  }
  return words;
}

Fields BinaryFields(int samples, int format) {
  return {{3217, 1000}, {3221, samples}, {3225, format}, {3501, 0x100}};
}

// A whole survey of `traces` records of `count` samples.
RawFile Survey(ByteOrder order, int binaryCount, int headerCount, int count, int traces,
               Encoding encoding, int format = 1) {
  RawFile file(order);
  file.Text(order == ByteOrder::BigEndian).Binary(BinaryFields(binaryCount, format));
  for (int t = 0; t < traces; ++t) {
    file.Add({count, headerCount, Words(t, count, encoding)});
  }
  return file;
}

// Where trace `t`'s samples lie in INPUT, for the decoding.
struct Expect {
  ByteOrder Order;
  bool Ibm;
  std::int64_t First;               // first record in INPUT
  std::vector<std::int64_t> Stored; // samples stored per trace
  int Count;                        // samples per output trace
  int Interval = 1000;
};

// Every output sample against the decoding of INPUT; trace headers kept (bytes 5-8 and
// 37-40 in the output's little-endian order); the viewer loads the first trace.
void CheckOutput(const std::string& in, const std::string& out, const Expect& e) {
  const std::vector<unsigned char> src = ReadBytes(in);
  const std::vector<unsigned char> dst = ReadBytes(out);
  const std::size_t record = 240 + 4 * static_cast<std::size_t>(e.Count);
  ASSERT_EQ(dst.size(), 3600 + e.Stored.size() * record);
  EXPECT_EQ(segy_standard::LoadUnsigned(dst.data() + 3220, 2, ByteOrder::LittleEndian),
            static_cast<std::uint64_t>(e.Count));
  EXPECT_EQ(segy_standard::LoadUnsigned(dst.data() + 3216, 2, ByteOrder::LittleEndian),
            static_cast<std::uint64_t>(e.Interval));
  EXPECT_EQ(segy_standard::LoadUnsigned(dst.data() + 3224, 2, ByteOrder::LittleEndian), 1U);
  std::size_t at = static_cast<std::size_t>(e.First);
  for (std::size_t t = 0; t < e.Stored.size(); ++t) {
    const unsigned char* from = src.data() + at;
    const unsigned char* to = dst.data() + 3600 + t * record;
    for (const int field : {4, 36}) {
      ASSERT_EQ(Word(to + field, ByteOrder::LittleEndian), Word(from + field, e.Order)) << t;
    }
    for (std::size_t i = 0; i < static_cast<std::size_t>(e.Count); ++i) {
      const std::uint32_t got = Word(to + 240 + 4 * i, ByteOrder::LittleEndian);
      std::uint32_t want = 0;
      if (i < static_cast<std::size_t>(e.Stored[t])) {
        const std::uint32_t w = Word(from + 240 + 4 * i, e.Order);
        want = e.Ibm ? std::bit_cast<std::uint32_t>(DecodeIbm(w)) : w;
      }
      ASSERT_EQ(got, want) << "trace " << t << " sample " << i;
    }
    at += 240 + 4 * static_cast<std::size_t>(e.Stored[t]);
  }
  LoadedTrace loaded;
  ASSERT_EQ(TraceLoader::Load(out, 0, 0, 0, DeadTraceCheck::Skip, loaded), LoadStatus::Loaded);
  EXPECT_EQ(loaded.SampleCount, e.Count);
}

// The number after "key": in a flat JSON object.
std::string JsonValue(const std::string& json, const std::string& key) {
  const std::string tag = "\"" + key + "\": ";
  const std::size_t at = json.find(tag);
  if (at == std::string::npos) {
    return "";
  }
  std::size_t from = at + tag.size();
  if (json[from] == '"') {
    return json.substr(from + 1, json.find('"', from + 1) - from - 1);
  }
  return json.substr(from, json.find_first_of(",}", from) - from);
}

// Converts, and checks --info --json said the same: the same verdict, and when converted
// the same traces, samples, interval and output size.
ProgramRun ConvertAndAgree(const Scratch& scratch, const std::vector<std::string>& options) {
  std::vector<std::string> info = {"--info", "--json"};
  info.insert(info.end(), options.begin(), options.end());
  info.push_back(scratch.File("in.sgy"));
  const ProgramRun shown = RunProgram(scratch, info);
  EXPECT_EQ(StrictJson::Check(shown.Out), "") << shown.Out;
  std::vector<std::string> convert = options;
  convert.push_back(scratch.File("in.sgy"));
  convert.push_back(scratch.File("out.sgy"));
  ProgramRun run = RunProgram(scratch, convert);
  EXPECT_EQ(shown.Status, run.Status) << shown.Out << run.Err;
  const std::string conversion = JsonValue(shown.Out, "conversion");
  if (run.Status == 0) {
    EXPECT_NE(run.Out.find(": " + JsonValue(shown.Out, "traces") + " traces of " +
                           JsonValue(shown.Out, "samples") + " samples at " +
                           JsonValue(shown.Out, "interval_us") + " us"),
              std::string::npos)
        << shown.Out << run.Out;
    EXPECT_EQ(conversion.rfind("would write " +
                                   std::to_string(ReadBytes(scratch.File("out.sgy")).size()) +
                                   " bytes",
                               0),
              0U)
        << conversion;
  } else {
    const std::string prefix = "would refuse: ";
    EXPECT_EQ(conversion.rfind(prefix, 0), 0U) << shown.Out;
    EXPECT_NE(run.Err.find(conversion.substr(prefix.size())), std::string::npos) << run.Err << "\n"
                                                                                 << conversion;
    EXPECT_FALSE(std::filesystem::exists(scratch.File("out.sgy")));
  }
  return run;
}

std::vector<std::int64_t> Repeat(std::size_t traces, std::int64_t count) {
  return std::vector<std::int64_t>(traces, count);
}

// ---- the classes ----

TEST(RealFiles, CroppedSurveysTakeTheCountTheFileSizeAgreesWith) {
  {
    SCOPED_TRACE("stale trace headers: 462 where 75 samples remain");
    const Scratch scratch;
    Survey(ByteOrder::BigEndian, 75, 462, 75, 12, Encoding::Ibm).Write(scratch.File("in.sgy"));
    const ProgramRun run = ConvertAndAgree(scratch, {});
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_NE(run.Out.find("12 traces give another sample count in bytes 115-116 (traces 0, 1, 2, "
                           "3, 4, ...), but the file size agrees with 75"),
              std::string::npos)
        << run.Out;
    CheckOutput(scratch.File("in.sgy"), scratch.File("out.sgy"),
                {ByteOrder::BigEndian, true, 3600, Repeat(12, 75), 75});
  }
  {
    SCOPED_TRACE("a binary header that does not fit, a first trace that does");
    const Scratch scratch;
    Survey(ByteOrder::BigEndian, 80, 75, 75, 6, Encoding::Ibm).Write(scratch.File("in.sgy"));
    const ProgramRun run = ConvertAndAgree(scratch, {});
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_NE(run.Err.find("warning: " + scratch.File("in.sgy") +
                           ": the binary header's 80 samples per trace (bytes 3221-3222) do not "
                           "fill the file exactly, the first trace header's 75 (bytes 115-116) "
                           "do; 75 taken"),
              std::string::npos)
        << run.Err;
    CheckOutput(scratch.File("in.sgy"), scratch.File("out.sgy"),
                {ByteOrder::BigEndian, true, 3600, Repeat(6, 75), 75});
  }
}

TEST(RealFiles, VariableLengthTracesAreRefusedUnlessPadded) {
  struct Case {
    const char* what;
    int binaryCount;
    std::vector<int> lengths;
  };
  // Where a uniform count also fills the file (10 * 41 records), the traces' own counts win:
  // they chain exactly to the end, a grid of 10 would read samples as headers.
  const Case cases[] = {
      {"counts from 40 to 61", 50, {50, 61, 40, 61}},
      {"a short first trace, the binary header's count", 500, {10, 500, 500, 500, 500, 500}},
      {"a short first trace, its count in the binary header", 10, {10, 500, 500, 500, 500, 500}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Scratch scratch;
    RawFile file(ByteOrder::BigEndian);
    file.Text(true).Binary(BinaryFields(c.binaryCount, 1));
    std::vector<std::int64_t> stored;
    for (std::size_t t = 0; t < c.lengths.size(); ++t) {
      file.Add(
          {c.lengths[t], c.lengths[t], Words(static_cast<int>(t), c.lengths[t], Encoding::Ibm)});
      stored.push_back(c.lengths[t]);
    }
    file.Write(scratch.File("in.sgy"));
    const int shortest = *std::min_element(c.lengths.begin(), c.lengths.end());
    const int longest = *std::max_element(c.lengths.begin(), c.lengths.end());
    const ProgramRun refused = ConvertAndAgree(scratch, {});
    EXPECT_EQ(refused.Status, 1);
    EXPECT_NE(refused.Err.find("its traces have differing lengths: samples in this trace (bytes "
                               "115-116) runs from " +
                               std::to_string(shortest) + " to " + std::to_string(longest) +
                               ", and only these counts make the records fill the file; --pad "
                               "pads every trace with zeros to the longest"),
              std::string::npos)
        << refused.Err;

    for (const std::vector<std::string>& options :
         {std::vector<std::string>{"--pad"},
          std::vector<std::string>{"--pad", "--samples", std::to_string(longest)}}) {
      std::filesystem::remove(scratch.File("out.sgy"));
      const ProgramRun padded = ConvertAndAgree(scratch, options);
      ASSERT_EQ(padded.Status, 0) << padded.Err;
      EXPECT_EQ(padded.Err, "");
      EXPECT_NE(padded.Out.find(std::to_string(c.lengths.size()) + " traces of " +
                                std::to_string(longest) + " samples"),
                std::string::npos)
          << padded.Out;
      EXPECT_NE(padded.Out.find("traces of " + std::to_string(shortest) + " to " +
                                std::to_string(longest) + " samples padded with zeros to " +
                                std::to_string(longest)),
                std::string::npos)
          << padded.Out;
      CheckOutput(scratch.File("in.sgy"), scratch.File("out.sgy"),
                  {ByteOrder::BigEndian, true, 3600, stored, longest});
      // Each padded record says the length it has now.
      const std::vector<unsigned char> out = ReadBytes(scratch.File("out.sgy"));
      for (std::size_t t = 0; t < c.lengths.size(); ++t) {
        EXPECT_EQ(segy_standard::LoadUnsigned(
                      out.data() + 3600 + t * (240 + 4 * static_cast<std::size_t>(longest)) + 114,
                      2, ByteOrder::LittleEndian),
                  static_cast<std::uint64_t>(longest));
      }
    }
    std::filesystem::remove(scratch.File("out.sgy"));
    const ProgramRun below = ConvertAndAgree(scratch, {"--pad", "--samples", "9"});
    EXPECT_NE(below.Err.find("its traces have differing lengths up to " + std::to_string(longest) +
                             " samples, more than the 9 that --samples gives for --pad"),
              std::string::npos)
        << below.Err;
  }
}

TEST(RealFiles, HeadersOfPaddedTracesFollowTheirChain) {
  const Scratch scratch;
  RawFile file(ByteOrder::BigEndian);
  file.Text(true).Binary(BinaryFields(500, 1));
  for (int t = 0; t < 8; ++t) {
    const int length = t % 2 == 0 ? 500 : 400;
    file.Add({length, length, Words(t, length, Encoding::Ibm)});
  }
  file.Write(scratch.File("in.sgy"));
  const ProgramRun refused =
      RunProgram(scratch, {"--headers", scratch.File("h.csv"), scratch.File("in.sgy")});
  EXPECT_EQ(refused.Status, 1);
  EXPECT_NE(refused.Err.find("--pad pads every trace"), std::string::npos) << refused.Err;
  EXPECT_FALSE(std::filesystem::exists(scratch.File("h.csv")));
  const ProgramRun run =
      RunProgram(scratch, {"--headers", scratch.File("h.csv"), "--pad", scratch.File("in.sgy")});
  ASSERT_EQ(run.Status, 0) << run.Err;
  // Column 3: the trace sequence number within the file, 1 ... 8 as written.
  std::istringstream rows(ReadText(scratch.File("h.csv")));
  std::string row;
  std::getline(rows, row);
  for (int t = 0; t < 8; ++t) {
    ASSERT_TRUE(std::getline(rows, row));
    EXPECT_EQ(row.rfind(std::to_string(t) + ",0," + std::to_string(t + 1) + ",", 0), 0U) << row;
  }
  EXPECT_FALSE(std::getline(rows, row));
}

TEST(RealFiles, Revision0CountsOfExtendedTextualHeaders) {
  enum Blocks { Text, BinaryUnderStanza };
  struct Case {
    const char* what;
    int count;    // bytes 3505-3506
    int blocks;   // extended headers really written
    bool endText; // the last one opens with the stanza
    Blocks as;
    const char* warning; // when ignored or counted on a doubt
    const char* refusal; // when refused
  };
  const Case cases[] = {
      {"counted", 2, 2, false, Text, "", ""},
      {"-1 with the stanza", -1, 2, true, Text, "", ""},
      {"counted but absent", 1, 0, false, Text,
       "the count is ignored: the bytes where they would lie are not text", ""},
      {"-1 without a stanza", -1, 0, false, Text,
       "the count is ignored: no text header with ((SEG: EndText)) follows", ""},
      {"more than the file holds", 9, 0, false, Text,
       "the count is ignored: the file ends before the headers it counts", ""},
      {"binary data under a stanza, only the count fills the file", 2, 2, false, BinaryUnderStanza,
       "says revision 0 and counts 2 extended textual headers (bytes 3505-3506) that are not "
       "plain text (binary data under a stanza, as later revisions allow); they are counted",
       ""},
      // 9600 bytes are 20 records too: the stanzas tell.
      {"binary data under a stanza, both fill the file", 3, 3, false, BinaryUnderStanza,
       "says revision 0 and counts 3 extended textual headers (bytes 3505-3506) that are not "
       "plain text (binary data under a stanza, as later revisions allow); they are counted",
       ""},
      {"two counted, one there", 2, 1, false, Text, "",
       "the binary header counts 2 extended textual headers (bytes 3505-3506, revision 0), but "
       "only the first 1 of the blocks from byte 3600 on are text, and with them counted the "
       "traces do not fill the file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Scratch scratch;
    RawFile file(ByteOrder::BigEndian);
    Fields binary = BinaryFields(60, 1);
    binary[3505] = c.count;
    binary[3501] = 0;
    file.Text(true).Binary(binary, 0);
    for (int k = 0; k < c.blocks; ++k) {
      if (c.as == BinaryUnderStanza) {
        // A stanza line, then the bytes of a binary payload (content type given above it).
        std::vector<unsigned char>& bytes = file.Bytes();
        const std::string stanza =
            "((SEG: ProprietaryData ver 1.0))Content-Type: application/octet-stream";
        const std::size_t at = bytes.size();
        bytes.resize(at + 3200);
        std::memcpy(bytes.data() + at, stanza.data(), stanza.size());
        for (std::size_t i = stanza.size(); i < 3200; ++i) {
          bytes[at + i] =
              static_cast<unsigned char>((i * 2654435761u + static_cast<std::size_t>(k)) >> 11);
        }
      } else {
        file.Text(k % 2 == 1, c.endText && k == c.blocks - 1
                                  ? "((SEG: ENDTEXT))"
                                  : "((SEG: LOCATION DATA VERSION 1.0))");
      }
    }
    const std::int64_t first = 3600 + 3200 * std::int64_t{c.blocks};
    for (int t = 0; t < 10; ++t) {
      file.Add({60, 60, Words(t, 60, Encoding::Ibm)});
    }
    file.Write(scratch.File("in.sgy"));
    const ProgramRun run = ConvertAndAgree(scratch, {});
    if (*c.refusal != '\0') {
      EXPECT_EQ(run.Status, 1);
      EXPECT_NE(run.Err.find(c.refusal), std::string::npos) << run.Err;
      continue;
    }
    ASSERT_EQ(run.Status, 0) << run.Err;
    if (*c.warning == '\0') {
      EXPECT_EQ(run.Err, "");
    } else {
      EXPECT_NE(run.Err.find(c.warning), std::string::npos) << run.Err;
    }
    if (first != 3600) {
      EXPECT_NE(run.Out.find(std::to_string(c.blocks) + " extended textual headers dropped; "),
                std::string::npos)
          << run.Out;
    }
    CheckOutput(scratch.File("in.sgy"), scratch.File("out.sgy"),
                {ByteOrder::BigEndian, true, first, Repeat(10, 60), 60});
  }
}

TEST(RealFiles, LittleEndianIbmConvertsOnlyOnOverwhelmingEvidence) {
  {
    SCOPED_TRACE("IBM floats written little-endian");
    const Scratch scratch;
    Survey(ByteOrder::LittleEndian, 500, 500, 500, 30, Encoding::Ibm).Write(scratch.File("in.sgy"));
    const ProgramRun run = ConvertAndAgree(scratch, {});
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_NE(run.Out.find(" distinct non-zero values in 30 traces, all normalised IBM floats; "
                           "IEEE data would look like that under a share "),
              std::string::npos)
        << run.Out;
    CheckOutput(scratch.File("in.sgy"), scratch.File("out.sgy"),
                {ByteOrder::LittleEndian, true, 3600, Repeat(30, 500), 500});
    const ProgramRun json = RunProgram(scratch, {"--info", "--json", scratch.File("in.sgy")});
    const std::string chance = JsonValue(json.Out, "ibm_test_ieee_chance");
    ASSERT_FALSE(chance.empty()) << json.Out;
    EXPECT_EQ(json.Out.find("\"ibm_test_ieee_chance\": \""), std::string::npos) << json.Out;
    EXPECT_LE(std::stod(chance), segy_standard::IbmErrorRate) << json.Out;
  }
  struct Stay {
    const char* what;
    RawFile file;
    const char* figures;
  };
  RawFile zeros(ByteOrder::LittleEndian);
  zeros.Text(false).Binary(BinaryFields(400, 1));
  for (int t = 0; t < 8; ++t) {
    zeros.Add({400, 400, std::vector<std::uint32_t>(400, 0)});
  }
  // A few distinct integers whose IEEE patterns all pass as normalised IBM numbers.
  RawFile levels(ByteOrder::LittleEndian);
  levels.Text(false).Binary(BinaryFields(300, 1));
  const float steps[] = {3, 5, 6, 7, 10, 12, -3, -5, -6, -7};
  for (int t = 0; t < 8; ++t) {
    std::vector<std::uint32_t> w;
    for (int i = 0; i < 300; ++i) {
      w.push_back(std::bit_cast<std::uint32_t>(steps[(i * 7 + t) % 10]));
    }
    levels.Add({300, 300, w});
  }
  // IEEE singles that miss every band where an IEEE magnitude reads as an unnormalised IBM
  // number: velocities, offset data, narrow ranges. Read as IBM, 1500.0 becomes 48000.
  const auto ieee = [](int samples, const std::function<double(int, int)>& value) {
    RawFile file(ByteOrder::LittleEndian);
    file.Text(false).Binary(BinaryFields(samples, 1));
    for (int t = 0; t < 24; ++t) {
      std::vector<std::uint32_t> w;
      for (int i = 0; i < samples; ++i) {
        w.push_back(std::bit_cast<std::uint32_t>(static_cast<float>(value(t, i))));
      }
      file.Add({samples, samples, w});
    }
    return file;
  };
  const std::vector<Stay> stays = {
      {"a velocity model", ieee(500, [](int t, int i) { return 1500.0 + i + 0.5 * t; }),
       "of recording gains, above the 0.001 allowed"},
      {"a DC offset",
       ieee(500, [](int t, int i) { return 1000.0 + 350.0 * std::sin(0.05 * i + t); }),
       "of recording gains, above the 0.001 allowed"},
      {"values in [1, 2)",
       ieee(500, [](int t, int i) { return 1.5 + 0.49 * std::sin(0.37 * i + 0.11 * t); }),
       "of recording gains, above the 0.001 allowed"},
      {"values in [4, 8)",
       ieee(500, [](int t, int i) { return 6.0 + 1.99 * std::sin(0.37 * i + 0.11 * t); }),
       "of recording gains, above the 0.001 allowed"},
      {"322 distinct values in [1, 2)", ieee(322, [](int, int i) { return 1.0 + i / 322.0; }),
       "(322 distinct non-zero values in 24 traces, all normalised IBM floats; IEEE data would "
       "look like that under a share 0.42 of recording gains, above the 0.001 allowed)"},
      {"IEEE singles", Survey(ByteOrder::LittleEndian, 500, 500, 500, 30, Encoding::Ieee),
       "not normalised as IBM floats always are"},
      {"integers stored as floats",
       Survey(ByteOrder::LittleEndian, 500, 500, 500, 30, Encoding::QuantisedIeee),
       "not normalised as IBM floats always are"},
      {"short traces", Survey(ByteOrder::LittleEndian, 6, 6, 6, 3, Encoding::Ibm),
       "(18 distinct non-zero values in 3 traces, all normalised IBM floats; IEEE data would "
       "look like that under a share 0.23 of recording gains, but 322 values are needed to "
       "weigh)"},
      {"all-zero traces", zeros, "(0 distinct non-zero values in 8 traces"},
      {"quantised levels", levels, "(10 distinct non-zero values in 8 traces"},
  };
  for (const Stay& s : stays) {
    SCOPED_TRACE(s.what);
    const Scratch scratch;
    s.file.Write(scratch.File("in.sgy"));
    const std::vector<unsigned char> before = ReadBytes(scratch.File("in.sgy"));
    const ProgramRun run = ConvertAndAgree(scratch, {});
    EXPECT_EQ(run.Status, 1);
    EXPECT_NE(run.Err.find("already in PC format (little-endian, data sample format code 1"),
              std::string::npos)
        << run.Err;
    EXPECT_NE(run.Err.find(s.figures), std::string::npos) << run.Err;
    EXPECT_NE(run.Err.find(segyconv::IbmOverrideHint), std::string::npos);
    EXPECT_EQ(ReadBytes(scratch.File("in.sgy")), before);
  }
  {
    // Read as IBM, its revision 2 fields refuse the file: no layout to test the samples on.
    SCOPED_TRACE("code 1 whose binary header has no IBM reading");
    const Scratch scratch;
    Fields binary = BinaryFields(500, 1);
    binary[3501] = 0x2020; // ASCII spaces where the revision and extra headers would be
    binary[3507] = 0x2020;
    RawFile file(ByteOrder::LittleEndian);
    file.Text(false).Binary(binary, 2);
    for (int t = 0; t < 4; ++t) {
      file.Add({500, 500, Words(t, 500, Encoding::Ieee)});
    }
    file.Write(scratch.File("in.sgy"));
    const ProgramRun run = ConvertAndAgree(scratch, {});
    EXPECT_EQ(run.Status, 1);
    EXPECT_NE(run.Err.find("already in PC format (little-endian, data sample format code 1 at "
                           "bytes 3225-3226, no byte-order constant at bytes 3297-3300): "
                           "Wavoscan reads it as it is\n"),
              std::string::npos)
        << run.Err;
  }
  {
    SCOPED_TRACE("saying little-endian does not make IEEE data IBM");
    const Scratch scratch;
    Survey(ByteOrder::LittleEndian, 500, 500, 500, 4, Encoding::Ieee).Write(scratch.File("in.sgy"));
    const ProgramRun run = ConvertAndAgree(scratch, {"--byte-order", "little"});
    EXPECT_EQ(run.Status, 1);
    EXPECT_NE(run.Err.find("already in PC format"), std::string::npos) << run.Err;
  }
  {
    SCOPED_TRACE("the override converts what the test would not");
    const Scratch scratch;
    Survey(ByteOrder::LittleEndian, 6, 6, 6, 3, Encoding::Ibm).Write(scratch.File("in.sgy"));
    const ProgramRun run = ConvertAndAgree(scratch, {"--format", "ibm"});
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_NE(run.Out.find("; format from the command line"), std::string::npos) << run.Out;
    CheckOutput(scratch.File("in.sgy"), scratch.File("out.sgy"),
                {ByteOrder::LittleEndian, true, 3600, Repeat(3, 6), 6});
  }
}

TEST(RealFiles, SeismicUnixFilesInEitherOrder) {
  for (const ByteOrder order : {ByteOrder::LittleEndian, ByteOrder::BigEndian}) {
    SCOPED_TRACE(segy_standard::ByteOrderName(order));
    const Scratch scratch;
    RawFile file(order);
    for (int t = 0; t < 9; ++t) {
      file.Add({250, 250, Words(t, 250, Encoding::Ieee)}, {{117, 500}});
    }
    file.Write(scratch.File("in.sgy"));
    const ProgramRun run = ConvertAndAgree(scratch, {});
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_NE(run.Out.find("9 traces of 250 samples at 500 us, " +
                           std::string(segy_standard::ByteOrderName(order)) +
                           " (first trace header), format 5 (4-byte IEEE float)"),
              std::string::npos)
        << run.Out;
    CheckOutput(scratch.File("in.sgy"), scratch.File("out.sgy"),
                {order, false, 0, Repeat(9, 250), 250, 500});
    const std::vector<unsigned char> out = ReadBytes(scratch.File("out.sgy"));
    const std::string text(out.begin(), out.begin() + 160);
    EXPECT_NE(text.find("C1  SEISMIC UNIX FILE (NO TEXTUAL OR BINARY HEADER) CONVERTED BY "
                        "SEGY-TO-PC FROMC2  " +
                        scratch.File("in.sgy") + " "),
              std::string::npos)
        << text;
  }
  {
    SCOPED_TRACE("no interval in the trace headers: --interval gives it");
    const Scratch scratch;
    RawFile file(ByteOrder::LittleEndian);
    for (int t = 0; t < 5; ++t) {
      file.Add({128, 128, Words(t, 128, Encoding::Ieee)}, {{117, 0}});
    }
    file.Write(scratch.File("in.sgy"));
    const ProgramRun run = ConvertAndAgree(scratch, {"--interval", "250"});
    ASSERT_EQ(run.Status, 0) << run.Err;
    CheckOutput(scratch.File("in.sgy"), scratch.File("out.sgy"),
                {ByteOrder::LittleEndian, false, 0, Repeat(5, 128), 128, 250});
  }
  for (const ByteOrder order : {ByteOrder::LittleEndian, ByteOrder::BigEndian}) {
    SCOPED_TRACE("no interval in the trace headers, " +
                 std::string(segy_standard::ByteOrderName(order)));
    const Scratch scratch;
    RawFile file(order);
    for (int t = 0; t < 5; ++t) {
      file.Add({128, 128, Words(t, 128, Encoding::Ieee)}, {{117, 0}});
    }
    file.Write(scratch.File("in.sgy"));
    const ProgramRun refused = ConvertAndAgree(scratch, {});
    EXPECT_NE(refused.Err.find("it is a Seismic Unix file whose sample interval (bytes 117-118 of "
                               "the first trace) is 0 microseconds, not one from 1 to 32767; "
                               "--interval gives it"),
              std::string::npos)
        << refused.Err;
    const ProgramRun run = ConvertAndAgree(scratch, {"--interval", "250"});
    ASSERT_EQ(run.Status, 0) << run.Err;
    CheckOutput(scratch.File("in.sgy"), scratch.File("out.sgy"),
                {order, false, 0, Repeat(5, 128), 128, 250});
  }
  {
    SCOPED_TRACE("overrides that would make it another file");
    const Scratch scratch;
    RawFile file(ByteOrder::BigEndian);
    for (int t = 0; t < 24; ++t) {
      file.Add({500, 500, Words(t, 500, Encoding::Ieee)}, {{117, 1000}});
    }
    file.Write(scratch.File("in.sgy"));
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{"--format", "ibm"},
         "it is a Seismic Unix file, whose samples are always 4-byte IEEE floats (format 5); "
         "--format 1 does not apply to it"},
        {{"--byte-order", "little"},
         "the overrides change the kind of file, which none of them names: without them it reads "
         "as a big-endian Seismic Unix file of 500 samples (4-byte IEEE float) at 1000 us, with "
         "them as neither a SEG-Y nor a Seismic Unix file"},
    };
    for (const auto& [options, message] : cases) {
      const ProgramRun run = ConvertAndAgree(scratch, options);
      EXPECT_EQ(run.Status, 1);
      EXPECT_NE(run.Err.find(message), std::string::npos) << run.Err;
    }
    // --headers reads it as the conversion does: in its own order, whatever is restated.
    ASSERT_EQ(
        RunProgram(scratch, {"--headers", scratch.File("own.csv"), scratch.File("in.sgy")}).Status,
        0);
    const ProgramRun restated =
        RunProgram(scratch, {"--headers", scratch.File("given.csv"), "--samples", "500",
                             "--interval", "1000", scratch.File("in.sgy")});
    ASSERT_EQ(restated.Status, 0) << restated.Err;
    EXPECT_EQ(ReadText(scratch.File("given.csv")), ReadText(scratch.File("own.csv")));
  }
  {
    SCOPED_TRACE("neither SEG-Y nor Seismic Unix");
    const Scratch scratch;
    std::vector<unsigned char> noise(5000);
    for (std::size_t i = 0; i < noise.size(); ++i) {
      noise[i] = static_cast<unsigned char>((i * 2654435761u) >> 13);
    }
    noise[3224] = noise[3225] = 0x0D;
    WriteBytes(scratch.File("in.sgy"), noise);
    const ProgramRun run = ConvertAndAgree(scratch, {});
    EXPECT_EQ(run.Status, 1);
    EXPECT_NE(run.Err.find("its byte order cannot be determined: the data sample format code "
                           "(bytes 3225-3226) reads 3341 big-endian"),
              std::string::npos)
        << run.Err;
    EXPECT_NE(run.Err.find("; nor is it a Seismic Unix file: its first 240 bytes read as a trace "
                           "header give"),
              std::string::npos)
        << run.Err;
  }
}

TEST(RealFiles, OverridesAndTheirContradictions) {
  struct Case {
    const char* what;
    std::vector<std::string> options;
    const char* message; // in the summary when converted, else in the refusal
    bool converts;
  };
  const Case cases[] = {
      {"interval", {"--interval", "250"}, "traces of 40 samples at 250 us", true},
      {"samples that fit", {"--samples", "40"}, "; sample count from the command line", true},
      {"byte order that fits", {"--byte-order=big"}, "big-endian (command line)", true},
      {"samples against the size",
       {"--samples", "39"},
       "the overrides give records of 396 bytes (39 samples of 4 bytes and a 240-byte header), "
       "but the 2000 bytes after the headers are not a whole number of them (5 records and 20 "
       "bytes)",
       false},
      {"format against the size",
       {"--format", "int16"},
       "the overrides give records of 320 bytes (40 samples of 2 bytes and a 240-byte header), "
       "but the 2000 bytes after the headers are not a whole number of them (6 records and 80 "
       "bytes)",
       false},
      {"byte order against the size",
       {"--byte-order", "little", "--format", "1", "--interval", "1000"},
       "the overrides give records of 41200 bytes (10240 samples of 4 bytes",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Scratch scratch;
    Survey(ByteOrder::BigEndian, 40, 40, 40, 5, Encoding::Ibm).Write(scratch.File("in.sgy"));
    const ProgramRun run = ConvertAndAgree(scratch, c.options);
    ASSERT_EQ(run.Status, c.converts ? 0 : 1) << run.Err;
    EXPECT_NE((c.converts ? run.Out : run.Err).find(c.message), std::string::npos)
        << run.Out << run.Err;
    if (c.converts) {
      CheckOutput(scratch.File("in.sgy"), scratch.File("out.sgy"),
                  {ByteOrder::BigEndian, true, 3600, Repeat(5, 40), 40,
                   c.options[0] == "--interval" ? 250 : 1000});
    }
  }
  const Scratch scratch;
  const std::vector<std::pair<std::vector<std::string>, const char*>> usage = {
      {{"--format", "ibm32", "a", "b"}, "--format takes a data sample format code"},
      {{"--format", "4x", "a", "b"}, "--format takes"},
      {{"--samples", "0", "a", "b"}, "--samples takes a whole number from 1 to 32767, not 0"},
      {{"--interval", "40000", "a", "b"}, "--interval takes whole microseconds"},
      {{"--byte-order", "middle", "a", "b"}, "--byte-order takes big or little, not middle"},
      {{"a", "b", "--samples"}, "--samples needs a value"},
      {{"--json", "a", "b"}, "--json goes with --info"},
      {{"--info", "a", "b"}, "--info takes one file"},
      {{"--pad=1", "a", "b"}, "unknown option --pad=1"},
      {{"--info", "--headers", "h.csv", "a"}, "--info and --headers do not go together"},
      {{"--headers", "h.csv", "--info", "a"}, "--info and --headers do not go together"},
      {{"--samples", "5", "--samples=6", "a", "b"}, "--samples given twice"},
      {{"-f", "--force", "a", "b"}, "--force given twice"},
      {{"--pad", "--pad", "a", "b"}, "--pad given twice"},
  };
  for (const auto& [args, message] : usage) {
    const ProgramRun run = RunProgram(scratch, args);
    EXPECT_EQ(run.Status, 2) << message;
    EXPECT_NE(run.Err.find(message), std::string::npos) << run.Err;
  }
}

// Overrides that restate what a file says, alone and in pairs, on every kind of file: the
// same output bytes as without them. An override replaces only the value it names.
TEST(RealFiles, OverridesThatRestateTheFileChangeNothing) {
  struct Kind {
    const char* what;
    RawFile file;
    const char* order;
    const char* format;
    int samples;
    int interval;
    bool pad = false;
  };
  RawFile littleIeee(ByteOrder::LittleEndian);
  {
    Fields binary = BinaryFields(120, 5);
    binary[3297] = 0x01020304;
    littleIeee.Text(false).Binary(binary, 2);
    for (int t = 0; t < 6; ++t) {
      littleIeee.Add({120, 120, Words(t, 120, Encoding::Ieee)});
    }
  }
  const auto seismicUnix = [](ByteOrder order) {
    RawFile file(order);
    for (int t = 0; t < 9; ++t) {
      file.Add({250, 250, Words(t, 250, Encoding::Ieee)}, {{117, 500}});
    }
    return file;
  };
  RawFile chained(ByteOrder::BigEndian);
  chained.Text(true).Binary(BinaryFields(500, 1));
  for (int t = 0; t < 6; ++t) {
    const int length = t == 0 ? 10 : 500;
    chained.Add({length, length, Words(t, length, Encoding::Ibm)});
  }
  RawFile rev0(ByteOrder::BigEndian);
  {
    Fields binary = BinaryFields(60, 1);
    binary[3501] = 0;
    binary[3505] = 1;
    rev0.Text(true).Binary(binary, 0).Text(true, "((SEG: LOCATION DATA VERSION 1.0))");
    for (int t = 0; t < 7; ++t) {
      rev0.Add({60, 60, Words(t, 60, Encoding::Ibm)});
    }
  }
  const std::vector<Kind> kinds = {
      {"big-endian IBM", Survey(ByteOrder::BigEndian, 40, 40, 40, 5, Encoding::Ibm), "big", "1", 40,
       1000},
      {"revision 0 counting an extended header", rev0, "big", "ibm", 60, 1000},
      {"little-endian IEEE with the constant", littleIeee, "little", "5", 120, 1000},
      {"little-endian IBM told by its samples",
       Survey(ByteOrder::LittleEndian, 500, 500, 500, 30, Encoding::Ibm), "little", "1", 500, 1000},
      {"cropped survey", Survey(ByteOrder::BigEndian, 75, 462, 75, 12, Encoding::Ibm), "big", "1",
       75, 1000},
      {"Seismic Unix, big-endian", seismicUnix(ByteOrder::BigEndian), "big", "5", 250, 500},
      {"Seismic Unix, little-endian", seismicUnix(ByteOrder::LittleEndian), "little", "5", 250,
       500},
      {"chained lengths, padded", chained, "big", "1", 500, 1000, true},
  };
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.what);
    const Scratch scratch;
    k.file.Write(scratch.File("in.sgy"));
    const auto convert = [&](const segyconv::Overrides& given) {
      segyconv::ConvertOptions options;
      options.Replace = true;
      options.Given = given;
      options.Given.Pad = k.pad;
      const segyconv::ConvertOutcome outcome =
          segyconv::ConvertFile(scratch.File("in.sgy"), scratch.File("out.sgy"), options);
      EXPECT_EQ(outcome.Status, segyconv::ConvertStatus::Converted) << outcome.Message;
      return ReadBytes(scratch.File("out.sgy"));
    };
    const std::vector<unsigned char> own = convert({});
    ASSERT_GT(own.size(), 3600U);
    // Each override as the command line takes it.
    const std::vector<std::vector<std::string>> restated = {
        {"--byte-order", k.order},
        {"--format", k.format},
        {"--samples", std::to_string(k.samples)},
        {"--interval", std::to_string(k.interval)},
    };
    for (std::size_t i = 0; i < restated.size(); ++i) {
      for (std::size_t j = i; j < restated.size(); ++j) {
        std::vector<std::string> arguments = restated[i];
        if (j != i) {
          arguments.insert(arguments.end(), restated[j].begin(), restated[j].end());
        }
        arguments.insert(arguments.end(), {"in", "out"});
        const segyconv::CommandLine line = segyconv::ParseCommandLine(arguments);
        ASSERT_EQ(line.Do, segyconv::CommandLine::Action::Convert) << line.Error;
        EXPECT_EQ(convert(line.Given), own) << restated[i][0] << " " << restated[j][0];
      }
    }
  }
}

TEST(RealFiles, InfoNamesEachDeterminationAndWhereItCameFrom) {
  const Scratch scratch;
  Survey(ByteOrder::BigEndian, 75, 462, 75, 3, Encoding::Ibm).Write(scratch.File("in.sgy"));
  const ProgramRun run = RunProgram(scratch, {"--info", scratch.File("in.sgy")});
  EXPECT_EQ(run.Status, 0);
  for (const char* line :
       {"kind: SEG-Y\n", "byte order: big-endian\nbyte order from: format code\n", "revision: 1\n",
        "format: 1\nformat name: 4-byte IBM float\nformat from: binary header\n",
        "samples: 75\nsamples from: binary header\n", "first trace samples: 462\n",
        "interval us: 1000\ninterval from: binary header\n", "extended headers: 0\n", "traces: 3\n",
        "text encoding: EBCDIC\n", "disagreeing trace headers: 3\n",
        "first disagreeing traces: 0, 1, 2\n",
        "conversion: would write 5220 bytes: 3 traces of 75 samples at 1000 us as PC format 1 "
        "(4-byte IEEE float)\n"}) {
    EXPECT_NE(run.Out.find(line), std::string::npos) << line << run.Out;
  }
  EXPECT_EQ(scratch.Names(), std::vector<std::string>{"in.sgy"});
  // One JSON object, as a strict JSON reader takes it: the path's quote escaped, bytes of no
  // UTF-8 replaced, numbers as numbers, the trace list as an array.
  for (const std::string& name :
       {std::string("a \"quoted\" name.sgy"), std::string("\xFF\xFE raw bytes.sgy")}) {
    SCOPED_TRACE(name);
    const std::string odd = scratch.File(name);
    std::filesystem::rename(scratch.File("in.sgy"), odd);
    const ProgramRun json = RunProgram(scratch, {"--info", "--json", odd});
    EXPECT_EQ(json.Status, 0);
    EXPECT_EQ(StrictJson::Check(json.Out), "") << json.Out;
    std::ofstream(scratch.File("info.json")) << json.Out;
    const std::string command =
        "/usr/bin/python3 -c '"
        "import json,sys\n"
        "def pairs(p):\n"
        "  keys=[k for k,_ in p]\n"
        "  assert len(keys)==len(set(keys)), keys\n"
        "  return dict(p)\n"
        "def constant(c): raise ValueError(c)\n"
        "d=json.loads(sys.stdin.buffer.read().decode(\"utf-8\"), object_pairs_hook=pairs, "
        "parse_constant=constant)\n"
        "assert d[\"first_disagreeing_traces\"]==[0,1,2]\n"
        "sys.stdout.buffer.write((\"%s %d %d\\n\" % (d[\"file\"], d[\"samples\"], "
        "d[\"traces\"])).encode(\"utf-8\"))' <" +
        Quote(scratch.File("info.json")) + " >" + Quote(scratch.File("parsed.txt"));
    ASSERT_EQ(std::system(command.c_str()), 0) << json.Out;
    const std::string shown =
        name[0] == '\xFF' ? scratch.File("\xEF\xBF\xBD\xEF\xBF\xBD raw bytes.sgy") : odd;
    EXPECT_EQ(ReadText(scratch.File("parsed.txt")), shown + " 75 3\n") << json.Out;
    std::filesystem::rename(odd, scratch.File("in.sgy"));
  }
}

// The checker every --info --json output goes through rejects what strict readers reject.
TEST(RealFiles, TheStrictJsonCheckRejectsWhatStrictReadersDo) {
  EXPECT_EQ(
      StrictJson::Check("{\"a\": [0, 1, -2.5e+3], \"b\": \"\\u00e9\\ud83d\\ude00\xC3\xA9\"}\n"),
      "");
  for (const char* bad : {"{\"file\": \"\xFF\xFE\"}", "{\"a\": NaN}", "{\"a\": 1, \"a\": 2}",
                          "{\"a\": \"tab\there\"}", "{\"a\": 01}", "{\"a\": \"\\ud800\"}",
                          "{\"a\": 1,}", "{\"a\": 1} {}", "{\"a\": \"\xC0\xAF\"}"}) {
    EXPECT_NE(StrictJson::Check(bad), "") << bad;
  }
}

// What --info reads of files that hold no traces or are no files, and what a conversion
// says of an INPUT that grows or an OUTPUT that names a folder.
TEST(RealFiles, EmptyFilesNonFilesAndFilesThatChange) {
  {
    SCOPED_TRACE("headers and no trace, with overrides that restate them");
    const Scratch scratch;
    RawFile file(ByteOrder::BigEndian);
    file.Text(true).Binary(BinaryFields(500, 1));
    file.Write(scratch.File("in.sgy"));
    for (const std::vector<std::string>& options : {std::vector<std::string>{},
                                                    {"--format", "ibm"},
                                                    {"--samples", "500"},
                                                    {"--interval", "1000"},
                                                    {"--byte-order", "big", "--samples", "500"}}) {
      std::filesystem::remove(scratch.File("out.sgy"));
      const ProgramRun run = ConvertAndAgree(scratch, options);
      ASSERT_EQ(run.Status, 0) << run.Err;
      EXPECT_NE(run.Out.find(": 0 traces of 500 samples at 1000 us"), std::string::npos);
      EXPECT_EQ(ReadBytes(scratch.File("out.sgy")).size(), 3600U);
    }
  }
  {
    SCOPED_TRACE("no regular file: only the refusal");
    const Scratch scratch;
    const std::string fifo = scratch.File("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& input : {fifo, scratch.Path().string(), std::string("/dev/null")}) {
      const ProgramRun text = RunProgram(scratch, {"--info", input});
      EXPECT_EQ(text.Status, 1);
      EXPECT_EQ(text.Out, "file: " + input + "\nconversion: would refuse: not a regular file\n");
      const ProgramRun json = RunProgram(scratch, {"--info", "--json", input});
      EXPECT_EQ(StrictJson::Check(json.Out), "") << json.Out;
      EXPECT_EQ(json.Out.find("kind"), std::string::npos) << json.Out;
    }
  }
  {
    SCOPED_TRACE("an OUTPUT that ends with /");
    const Scratch scratch;
    Survey(ByteOrder::BigEndian, 40, 40, 40, 5, Encoding::Ibm).Write(scratch.File("in.sgy"));
    const ProgramRun run = RunProgram(scratch, {scratch.File("in.sgy"), scratch.File("o.sgy/")});
    EXPECT_EQ(run.Status, 1);
    EXPECT_NE(run.Err.find("cannot create " + scratch.File("o.sgy/") +
                           ": a name that ends with / names a folder, not a file"),
              std::string::npos)
        << run.Err;
    EXPECT_EQ(scratch.Names(), std::vector<std::string>{"in.sgy"});
  }
  {
    SCOPED_TRACE("an INPUT that grows while converted");
    const Scratch scratch;
    constexpr int Samples = 400;
    const std::string input = scratch.File("in.sgy");
    Survey(ByteOrder::BigEndian, Samples, Samples, Samples, 40, Encoding::Ibm).Write(input);
    const std::vector<unsigned char> before = ReadBytes(input);
    segyconv::ConvertOptions options;
    options.BufferBytes = 4 * (240 + 4 * Samples);
    options.OnProgress = [&](const segyconv::ConvertProgress& p) {
      if (p.TracesDone == 8) {
        std::ofstream(input, std::ios::app | std::ios::binary)
            .write(reinterpret_cast<const char*>(before.data() + 3600), 240 + 4 * Samples);
      }
    };
    const segyconv::ConvertOutcome outcome =
        segyconv::ConvertFile(input, scratch.File("out.sgy"), options);
    ASSERT_EQ(outcome.Status, segyconv::ConvertStatus::Converted) << outcome.Message;
    EXPECT_EQ(outcome.Summary.Facts.Traces, 40U);
    const std::vector<std::string> warnings = segyconv::ConversionWarnings(input, outcome.Summary);
    ASSERT_EQ(warnings.size(), 1U);
    EXPECT_EQ(warnings[0], input + " grew from " + std::to_string(before.size()) + " to " +
                               std::to_string(before.size() + 240 + 4 * Samples) +
                               " bytes while it was converted; only its first " +
                               std::to_string(before.size()) +
                               " bytes are converted (a file still being written?)");
  }
}

// A file cut short while converted, on a record boundary (where the next SEEK_DATA finds
// no data) or behind the read position, must not pass for a sparse one.
TEST(RealFiles, AnInputCutShortWhileReadFailsAndLeavesNoOutput) {
  for (const std::uint64_t cutAt : {std::uint64_t{4}, std::uint64_t{200}}) {
    SCOPED_TRACE(cutAt);
    const Scratch scratch;
    constexpr int Samples = 4000;
    constexpr std::int64_t Record = 240 + 4 * Samples;
    Survey(ByteOrder::BigEndian, Samples, Samples, Samples, 200, Encoding::Ibm)
        .Write(scratch.File("in.sgy"));
    segyconv::ConvertOptions options;
    options.BufferBytes = 4 * Record;
    const std::string input = scratch.File("in.sgy");
    options.OnProgress = [&](const segyconv::ConvertProgress& p) {
      if (p.TracesDone == cutAt) {
        ASSERT_EQ(::truncate(input.c_str(), 3600 + 64 * Record), 0);
      }
    };
    const segyconv::ConvertOutcome outcome =
        segyconv::ConvertFile(input, scratch.File("out.sgy"), options);
    EXPECT_EQ(outcome.Status, segyconv::ConvertStatus::Failed);
    EXPECT_NE(outcome.Message.find(segyconv::ChangedWhileRead), std::string::npos)
        << outcome.Message;
    EXPECT_EQ(scratch.Names(), std::vector<std::string>{"in.sgy"});
  }
}

} // namespace
