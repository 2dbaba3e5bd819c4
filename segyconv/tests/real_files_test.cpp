// segy-to-pc on files as real writers leave them: cropped surveys with stale trace-header
// counts, revision 0 files that count extended textual headers anyway, little-endian IBM
// floats under code 1, Seismic Unix files, traces of differing lengths, and the overrides.
// Each output sample is checked against a decoding written here, independent of segy/; and
// --info must say what the conversion does.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "segy/trace_loader.h"
#include "segyconv/convert_file.h"
#include "segyconv/tests/segy_to_pc_run.h"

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
      Put(at + static_cast<std::size_t>(first - 3201), segy_testing::FieldWidth(first, revision), value);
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
  const std::vector<int> lengths = {50, 61, 40, 61};
  const Scratch scratch;
  RawFile file(ByteOrder::BigEndian);
  file.Text(true).Binary(BinaryFields(50, 1));
  std::vector<std::int64_t> stored;
  for (std::size_t t = 0; t < lengths.size(); ++t) {
    file.Add({lengths[t], lengths[t], Words(static_cast<int>(t), lengths[t], Encoding::Ibm)});
    stored.push_back(lengths[t]);
  }
  file.Write(scratch.File("in.sgy"));
  const ProgramRun refused = ConvertAndAgree(scratch, {});
  EXPECT_EQ(refused.Status, 1);
  EXPECT_NE(refused.Err.find("its traces have differing lengths: samples in this trace (bytes "
                             "115-116) runs from 40 to 61, and only these counts make the "
                             "records fill the file; --pad pads every trace with zeros to the "
                             "longest"),
            std::string::npos)
      << refused.Err;

  const ProgramRun padded = ConvertAndAgree(scratch, {"--pad"});
  ASSERT_EQ(padded.Status, 0) << padded.Err;
  EXPECT_NE(padded.Out.find("4 traces of 61 samples"), std::string::npos) << padded.Out;
  EXPECT_NE(padded.Out.find("traces of 40 to 61 samples padded with zeros to 61 (32 samples "
                            "added)"),
            std::string::npos)
      << padded.Out;
  CheckOutput(scratch.File("in.sgy"), scratch.File("out.sgy"),
              {ByteOrder::BigEndian, true, 3600, stored, 61});
}

TEST(RealFiles, Revision0CountsOfExtendedTextualHeaders) {
  struct Case {
    const char* what;
    int count;    // bytes 3505-3506
    int blocks;   // extended headers really written
    bool endText; // the last one opens with the stanza
    bool honoured;
    const char* warning; // when ignored
  };
  const Case cases[] = {
      {"counted", 2, 2, false, true, ""},
      {"-1 with the stanza", -1, 2, true, true, ""},
      {"counted but absent", 1, 0, false, false, "the bytes where they would lie are not text"},
      {"-1 without a stanza", -1, 0, false, false, "no text header with ((SEG: EndText)) follows"},
      {"more than the file holds", 9, 0, false, false,
       "the file ends before the headers it counts"},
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
      file.Text(k % 2 == 1, c.endText && k == c.blocks - 1 ? "((SEG: ENDTEXT))"
                                                           : "((SEG: LOCATION DATA VERSION 1.0))");
    }
    const std::int64_t first = 3600 + 3200 * std::int64_t{c.blocks};
    for (int t = 0; t < 10; ++t) {
      file.Add({60, 60, Words(t, 60, Encoding::Ibm)});
    }
    file.Write(scratch.File("in.sgy"));
    const ProgramRun run = ConvertAndAgree(scratch, {});
    ASSERT_EQ(run.Status, 0) << run.Err;
    if (c.honoured) {
      EXPECT_NE(run.Out.find(std::to_string(c.blocks) + " extended textual headers dropped; "),
                std::string::npos)
          << run.Out;
      EXPECT_EQ(run.Err, "");
    } else {
      EXPECT_NE(run.Err.find("says revision 0 but counts " + std::to_string(c.count) +
                             " extended textual headers (bytes 3505-3506); the count is ignored: " +
                             c.warning),
                std::string::npos)
          << run.Err;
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
                           "IEEE data looks like that with probability below 1e-300)"),
              std::string::npos)
        << run.Out;
    CheckOutput(scratch.File("in.sgy"), scratch.File("out.sgy"),
                {ByteOrder::LittleEndian, true, 3600, Repeat(30, 500), 500});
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
  const std::vector<Stay> stays = {
      {"IEEE singles", Survey(ByteOrder::LittleEndian, 500, 500, 500, 30, Encoding::Ieee),
       "not normalised as IBM floats always are"},
      {"integers stored as floats",
       Survey(ByteOrder::LittleEndian, 500, 500, 500, 30, Encoding::QuantisedIeee),
       "not normalised as IBM floats always are"},
      {"short traces", Survey(ByteOrder::LittleEndian, 6, 6, 6, 3, Encoding::Ibm),
       "(18 distinct non-zero values in 3 traces, all normalised IBM floats; IEEE data looks "
       "like that with probability 0.31, above the 1e-09 allowed)"},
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
  };
  for (const auto& [args, message] : usage) {
    const ProgramRun run = RunProgram(scratch, args);
    EXPECT_EQ(run.Status, 2) << message;
    EXPECT_NE(run.Err.find(message), std::string::npos) << run.Err;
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
  // One JSON object, as a JSON reader takes it, the path's quote escaped.
  const std::string odd = scratch.File("a \"quoted\" name.sgy");
  std::filesystem::rename(scratch.File("in.sgy"), odd);
  const ProgramRun json = RunProgram(scratch, {"--info", "--json", odd});
  EXPECT_EQ(json.Status, 0);
  std::ofstream(scratch.File("info.json")) << json.Out;
  const std::string command = "/usr/bin/python3 -c 'import json,sys; d=json.load(sys.stdin); "
                              "print(d[\"file\"], d[\"samples\"], d[\"traces\"])' <" +
                              Quote(scratch.File("info.json")) + " >" +
                              Quote(scratch.File("parsed.txt"));
  ASSERT_EQ(std::system(command.c_str()), 0) << json.Out;
  EXPECT_EQ(ReadText(scratch.File("parsed.txt")), odd + " 75 3\n") << json.Out;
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
