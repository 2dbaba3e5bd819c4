// segy-to-pc on SEG-2 shots written in the styles of the instruments: every converted sample
// against a decoding of the shot's bytes written here, every header field against the string
// it comes from, the refusals, and the program's -d, --info and --headers.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <map>

#include "seg2/testing/seg2_writer.h"
#include "segyconv/seg2_conversion.h"
#include "segyconv/tests/segy_to_pc_run.h"
#include "segyconv/tests/strict_json.h"

namespace {

using seg2::ByteOrder;
using seg2::testing::FileSpec;
using seg2::testing::ShotLook;
using segyconv_test::ProgramRun;
using segyconv_test::ReadText;
using segyconv_test::RunProgram;
using segyconv_test::Scratch;
using segyconv_test::StrictJson;

void WriteShot(const std::string& path, const FileSpec& spec) {
  const std::vector<unsigned char> bytes = seg2::testing::WriteSeg2(spec).Bytes;
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

std::vector<unsigned char> Bytes(const std::string& path) {
  const std::string text = ReadText(path);
  return {text.begin(), text.end()};
}

std::int64_t Le(const std::vector<unsigned char>& b, std::size_t at, int width) {
  std::uint64_t v = 0;
  for (int i = width - 1; i >= 0; --i) {
    v = (v << 8) | b[at + static_cast<std::size_t>(i)];
  }
  const std::uint64_t sign = std::uint64_t{1} << (8 * width - 1);
  return static_cast<std::int64_t>(v ^ sign) - static_cast<std::int64_t>(sign);
}

// The value of a keyword in a trace's strings, found as an instrument writes it.
std::string ValueOf(const std::vector<std::string>& strings, const std::string& keyword) {
  for (const std::string& s : strings) {
    std::string upper = s;
    for (char& c : upper) {
      c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    if (upper.rfind(keyword, 0) == 0 &&
        (upper.size() == keyword.size() || upper[keyword.size()] == ' ' ||
         upper[keyword.size()] == '\t')) {
      const std::size_t value = s.find_first_not_of(" \t", keyword.size());
      return value == std::string::npos ? "" : s.substr(value);
    }
  }
  return {};
}

// "12.25" as hundredths, by moving the point: no floating-point arithmetic.
std::int64_t Hundredths(const std::string& text) {
  const std::size_t point = text.find('.');
  std::string digits = text.substr(0, point);
  std::string fraction = point == std::string::npos ? "" : text.substr(point + 1);
  fraction.resize(2, '0');
  return std::stoll(digits + fraction);
}

// A sample of the shot by the standard's definition of its format, from its bytes.
double ShotSample(const std::vector<unsigned char>& b, std::size_t at, int code, ByteOrder order) {
  const int width = seg2::testing::FormatWidth(code);
  std::uint64_t bits = 0;
  for (int i = 0; i < width; ++i) {
    const std::size_t k = order == ByteOrder::LittleEndian
                              ? at + static_cast<std::size_t>(width - 1 - i)
                              : at + static_cast<std::size_t>(i);
    bits = (bits << 8) | b[k];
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

struct Style {
  const char* Name;
  ShotLook Look;
  bool Descale;
};

std::vector<Style> Styles() {
  std::vector<Style> styles;
  ShotLook a; // 24 channels, 0.25 ms, 2 s, floats, NUL terminators
  styles.push_back({"little-endian floats", a, false});
  ShotLook b; // 48 channels, 0.125 ms, 4 s, 32-bit counts, two-byte terminators, CR LF
  b.Look.Order = ByteOrder::BigEndian;
  b.Look.StringTerminator = std::string("\0\0", 2);
  b.Look.LineTerminator = "\r\n";
  b.Look.StringAlign = 4;
  b.Look.SparePointers = 16;
  b.FormatCode = 2;
  b.Channels = 48;
  b.Interval = "0.000125";
  b.Samples = 32000;
  b.NoteLines = 12;
  b.Delay = "-0.010";
  styles.push_back({"big-endian 32-bit integers", b, true});
  ShotLook c; // 16-bit counts, 1 ms, 3 s, lower case, tabs, elevations, one-byte CR
  c.FormatCode = 1;
  c.LowerCase = true;
  c.Gap = "\t ";
  c.Interval = "0.001";
  c.Samples = 3000;
  c.Elevations = true;
  c.Look.StringTerminator = "\r";
  c.Look.ZeroPointerAtEnd = false;
  c.SourceX = 47.5;
  styles.push_back({"16-bit integers, lower case", c, false});
  ShotLook d; // doubles, 0.5 ms, 2 s, descaled
  d.FormatCode = 5;
  d.Interval = "5.0E-4";
  d.Samples = 4000;
  d.Look.Order = ByteOrder::BigEndian;
  styles.push_back({"big-endian doubles", d, true});
  return styles;
}

TEST(Seg2Conversion, EverySampleAndFieldAsTheShotSaysIt) {
  for (const Style& style : Styles()) {
    SCOPED_TRACE(style.Name);
    Scratch scratch;
    FileSpec spec = seg2::testing::Shot(style.Look);
    spec.Traces[3].Strings.push_back(style.Look.LowerCase ? "trace_type dead" : "TRACE_TYPE DEAD");
    const seg2::testing::Written shot = seg2::testing::WriteSeg2(spec);
    WriteShot(scratch.File("1001.dat"), spec);
    segyconv::Seg2ConvertOptions options;
    options.Descale = style.Descale;
    const segyconv::Seg2ConvertOutcome outcome =
        segyconv::ConvertSeg2File(scratch.File("1001.dat"), scratch.File("1001.sgy"), options);
    ASSERT_EQ(outcome.Status, segyconv::ConvertStatus::Converted) << outcome.Message;
    const std::vector<unsigned char> pc = Bytes(scratch.File("1001.sgy"));
    const auto samples = static_cast<std::size_t>(style.Look.Samples);
    const std::size_t record = 240 + 4 * samples;
    ASSERT_EQ(pc.size(), 3600 + spec.Traces.size() * record);
    const std::int64_t us = std::llround(std::stod(style.Look.Interval) * 1e6);
    EXPECT_EQ(Le(pc, 3216, 2), us);
    EXPECT_EQ(Le(pc, 3220, 2), style.Look.Samples);
    EXPECT_EQ(Le(pc, 3224, 2), 1);
    EXPECT_EQ(Le(pc, 3212, 2), style.Look.Channels);
    EXPECT_EQ(Le(pc, 3254, 2), 1); // UNITS METERS

    std::uint64_t changed = 0;
    for (std::size_t t = 0; t < spec.Traces.size(); ++t) {
      SCOPED_TRACE("trace " + std::to_string(t));
      const std::vector<std::string>& s = spec.Traces[t].Strings;
      const std::size_t h = 3600 + t * record;
      EXPECT_EQ(Le(pc, h + 0, 4), static_cast<std::int64_t>(t + 1));
      EXPECT_EQ(Le(pc, h + 8, 4), std::stoll(ValueOf(s, "SHOT_SEQUENCE_NUMBER")));
      EXPECT_EQ(Le(pc, h + 12, 4), std::stoll(ValueOf(s, "CHANNEL_NUMBER")));
      EXPECT_EQ(Le(pc, h + 16, 4), std::stoll(ValueOf(s, "SOURCE_STATION_NUMBER")));
      const std::string type = ValueOf(s, "TRACE_TYPE");
      EXPECT_EQ(Le(pc, h + 28, 2), type == "DEAD" || type == "dead" ? 2 : 1);
      EXPECT_EQ(Le(pc, h + 30, 2), std::stoll(ValueOf(s, "STACK")));
      const std::vector<std::string> receiver = [&] {
        std::vector<std::string> words;
        std::istringstream in(ValueOf(s, "RECEIVER_LOCATION"));
        for (std::string w; in >> w;)
          words.push_back(w);
        return words;
      }();
      const std::string source =
          ValueOf(s, "SOURCE_LOCATION").substr(0, ValueOf(s, "SOURCE_LOCATION").find(' '));
      EXPECT_EQ(Le(pc, h + 70, 2), -100);
      EXPECT_EQ(Le(pc, h + 68, 2), -100);
      EXPECT_EQ(Le(pc, h + 80, 4), Hundredths(receiver[0]));
      EXPECT_EQ(Le(pc, h + 72, 4), Hundredths(source));
      EXPECT_EQ(Le(pc, h + 88, 2), 1);
      const std::int64_t offset = Hundredths(receiver[0]) - Hundredths(source);
      EXPECT_EQ(Le(pc, h + 36, 4), offset % 100 == 0 ? offset / 100 : 0);
      if (style.Look.Elevations) {
        EXPECT_EQ(Le(pc, h + 40, 4), Hundredths(receiver[2]));
        EXPECT_EQ(Le(pc, h + 44, 4), 10050);
      } else {
        EXPECT_EQ(Le(pc, h + 40, 4), 0);
      }
      EXPECT_EQ(Le(pc, h + 108, 2), std::llround(std::stod(ValueOf(s, "DELAY")) * 1000));
      EXPECT_EQ(Le(pc, h + 114, 2), style.Look.Samples);
      EXPECT_EQ(Le(pc, h + 116, 2), us);
      EXPECT_EQ(Le(pc, h + 156, 2), 2026);
      EXPECT_EQ(Le(pc, h + 158, 2), 297); // 24 October
      EXPECT_EQ(Le(pc, h + 160, 2), 14);
      EXPECT_EQ(Le(pc, h + 164, 2), 27);
      EXPECT_EQ(Le(pc, h + 212, 4), 0);

      const double factor = style.Descale ? std::stod(ValueOf(s, "DESCALING_FACTOR")) : 1.0;
      const auto in = static_cast<std::size_t>(shot.DataBlocks[t]);
      const int width = seg2::testing::FormatWidth(style.Look.FormatCode);
      for (std::size_t i = 0; i < samples; ++i) {
        const std::size_t at = in + i * static_cast<std::size_t>(width);
        std::uint32_t expected;
        if (style.Look.FormatCode == 4 && !style.Descale) {
          expected = static_cast<std::uint32_t>(Le(shot.Bytes, at, 4)); // the same bits
        } else {
          const double value =
              ShotSample(shot.Bytes, at, style.Look.FormatCode, style.Look.Look.Order) * factor;
          expected = std::bit_cast<std::uint32_t>(static_cast<float>(value));
          changed += static_cast<double>(static_cast<float>(value)) != value ? 1 : 0;
        }
        const auto got = static_cast<std::uint32_t>(Le(pc, h + 240 + 4 * i, 4));
        ASSERT_EQ(got, expected) << "sample " << i;
      }
    }
    EXPECT_EQ(outcome.Summary.Notes.Changes.Total(), changed);
    const std::string summary =
        segyconv::Seg2SummaryLine(scratch.File("1001.dat"), outcome.Summary);
    EXPECT_NE(summary.find(style.Descale ? "samples descaled by DESCALING_FACTOR"
                                         : "samples as recorded (DESCALING_FACTOR not applied)"),
              std::string::npos)
        << summary;
  }
}

std::string Card(const std::vector<unsigned char>& pc, int card) {
  return std::string(reinterpret_cast<const char*>(pc.data()) + 80 * card, 80);
}

TEST(Seg2Conversion, TheTextualHeaderKeepsEveryStringWithoutAField) {
  Scratch scratch;
  ShotLook look;
  look.Channels = 3;
  look.Samples = 10;
  look.NoteLines = 2;
  FileSpec spec = seg2::testing::Shot(look);
  spec.Traces[1].Strings[1] = "DELAY 0.0125"; // not whole milliseconds
  spec.Traces[2].Strings.push_back("NOTE CHANNEL 3 NOISY");
  WriteShot(scratch.File("1001.dat"), spec);
  const segyconv::Seg2ConvertOutcome outcome =
      segyconv::ConvertSeg2File(scratch.File("1001.dat"), scratch.File("1001.sgy"), {});
  ASSERT_EQ(outcome.Status, segyconv::ConvertStatus::Converted) << outcome.Message;
  const std::vector<unsigned char> pc = Bytes(scratch.File("1001.sgy"));
  std::string text;
  for (int c = 0; c < 40; ++c) {
    const std::string card = Card(pc, c);
    EXPECT_EQ(card.substr(0, 4), (c < 9 ? "C " : "C") + std::to_string(c + 1) + " ");
    text += card.substr(4, card.find_last_not_of(' ') + 1 - 4) + "\n";
  }
  for (const char* line :
       {"ACQUISITION_DATE 24/OCT/2026\n", "INSTRUMENT FIELD RECORDER 24 SN 1187\n",
        "CLIENT COUNTY ROADS\n", "OBSERVER K. N.\n",
        "NOTE LINE 4 SPREAD A, STACKED HAMMER SHOTS, LINE 1 OF THE OBSERVER'S NOTES\n",
        "     LINE 4 SPREAD A, STACKED HAMMER SHOTS, LINE 2 OF THE OBSERVER'S NOTES\n",
        "DELAY BY TRACE FROM 0: 0; 0.0125; 0\n", "DESCALING_FACTOR 1 (EVERY TRACE)\n",
        "RECEIVER_STATION_NUMBER BY TRACE FROM 0: 101; 102; 103\n",
        "FIXED_GAIN 24 DB (EVERY TRACE)\n", "TRACE 2 NOTE CHANNEL 3 NOISY\n"}) {
    EXPECT_NE(text.find(line), std::string::npos) << line << "in\n" << text;
  }
  EXPECT_EQ(text.find("SAMPLE_INTERVAL"), std::string::npos) << "its field holds it";
  EXPECT_EQ(Le(pc, 3600 + 1 * (240 + 40) + 108, 2), 12); // 12.5 ms, ties to even
  const std::vector<std::string> warnings = segyconv::Seg2Warnings("1001.dat", outcome.Summary);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("not a whole number of milliseconds"), std::string::npos);

  // Lines beyond the 40 cards are counted in the last and warned about.
  spec.Strings.back() = "NOTE " + std::string(60, 'x');
  for (int i = 0; i < 50; ++i)
    spec.Strings.back() += "\nMORE NOTES " + std::to_string(i);
  WriteShot(scratch.File("long.dat"), spec);
  const segyconv::Seg2ConvertOutcome longer =
      segyconv::ConvertSeg2File(scratch.File("long.dat"), scratch.File("long.sgy"), {});
  ASSERT_EQ(longer.Status, segyconv::ConvertStatus::Converted);
  EXPECT_GT(longer.Summary.Notes.TextLinesLeftOut, 0);
  EXPECT_NE(Card(Bytes(scratch.File("long.sgy")), 39)
                .find(std::to_string(longer.Summary.Notes.TextLinesLeftOut) + " MORE LINES"),
            std::string::npos);
}

TEST(Seg2Conversion, RefusesWhatAFieldCannotHoldAndWritesNothing) {
  ShotLook look;
  look.Channels = 3;
  look.Samples = 10;
  struct Case {
    const char* Name;
    std::size_t Trace, String;
    const char* Text;
    const char* Says;
  };
  const Case cases[] = {
      {"stack", 1, 12, "STACK 40000",
       "(trace 1): STACK: \"40000\" is beyond the range of its header field (bytes 31-32 hold "
       "-32768 to 32767)"},
      {"channel", 2, 0, "CHANNEL_NUMBER 3000000000", "CHANNEL_NUMBER: \"3000000000\" is beyond"},
      {"shot number", 0, 9, "SHOT_SEQUENCE_NUMBER -2147483649", "SHOT_SEQUENCE_NUMBER"},
      {"location", 1, 6, "RECEIVER_LOCATION 30000000",
       "bytes 81-84 hold -2147483648 to 2147483647 at a scalar of -100"},
      {"too fine", 1, 10, "SOURCE_LOCATION 1.23456",
       "more decimals than a coordinate scalar keeps"},
      {"interval", 0, 8, "SAMPLE_INTERVAL 0.0000125", "not a whole number of microseconds"},
      {"long interval", 0, 8, "SAMPLE_INTERVAL 0.05", "more than the 32767 us"},
      {"delay", 2, 1, "DELAY 40", "DELAY: \"40\" is beyond"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Scratch scratch;
    FileSpec spec = seg2::testing::Shot(look);
    if (std::string(c.Name).find("interval") != std::string::npos) {
      for (auto& trace : spec.Traces)
        trace.Strings[c.String] = c.Text;
    } else {
      spec.Traces[c.Trace].Strings[c.String] = c.Text;
    }
    WriteShot(scratch.File("1001.dat"), spec);
    const segyconv::Seg2ConvertOutcome outcome =
        segyconv::ConvertSeg2File(scratch.File("1001.dat"), scratch.File("1001.sgy"), {});
    EXPECT_EQ(outcome.Status, segyconv::ConvertStatus::Refused);
    EXPECT_EQ(outcome.Message.rfind(scratch.File("1001.dat") + ": byte ", 0), 0u)
        << outcome.Message;
    EXPECT_NE(outcome.Message.find(c.Says), std::string::npos) << outcome.Message;
    EXPECT_EQ(scratch.Names().size(), 1u);
  }
  // Traces of differing lengths, and a reader's refusal, in the same words.
  Scratch scratch;
  FileSpec spec = seg2::testing::Shot(look);
  spec.Traces[2].Samples.resize(9);
  WriteShot(scratch.File("short.dat"), spec);
  segyconv::Seg2ConvertOutcome outcome =
      segyconv::ConvertSeg2File(scratch.File("short.dat"), scratch.File("short.sgy"), {});
  EXPECT_NE(outcome.Message.find("(trace 2): number of samples: 9, but trace 0 has 10"),
            std::string::npos)
      << outcome.Message;
  std::vector<unsigned char> cut = seg2::testing::WriteSeg2(seg2::testing::Shot(look)).Bytes;
  cut.resize(cut.size() - 2);
  std::ofstream(scratch.File("cut.dat"), std::ios::binary)
      .write(reinterpret_cast<const char*>(cut.data()), static_cast<std::streamsize>(cut.size()));
  outcome = segyconv::ConvertSeg2File(scratch.File("cut.dat"), scratch.File("cut.sgy"), {});
  EXPECT_EQ(outcome.Status, segyconv::ConvertStatus::Refused);
  EXPECT_NE(
      outcome.Message.find("(trace 2): size of the data block: 40 bytes, but the file has 38"),
      std::string::npos)
      << outcome.Message;
  EXPECT_EQ(scratch.Names().size(), 2u);
}

TEST(Seg2Conversion, TheProgramConvertsAFolderOfShotsPastARefusedOne) {
  Scratch scratch;
  ShotLook look;
  look.Channels = 24;
  look.Samples = 100;
  for (int shot : {1001, 1002, 1003}) {
    look.ShotNumber = shot;
    FileSpec spec = seg2::testing::Shot(look);
    if (shot == 1002)
      spec.Traces[5].Strings[8] = "SAMPLE_INTERVAL 0.0005";
    WriteShot(scratch.File(std::to_string(shot) + ".dat"), spec);
  }
  const std::string out = scratch.File("pc");
  ProgramRun run = RunProgram(scratch, {"-d", out, scratch.File("1001.dat"),
                                        scratch.File("1002.dat"), scratch.File("1003.dat")});
  EXPECT_EQ(run.Status, 1);
  EXPECT_NE(run.Err.find("segy-to-pc: " + scratch.File("1002.dat") + ": byte "), std::string::npos)
      << run.Err;
  EXPECT_NE(run.Err.find("(trace 5): SAMPLE_INTERVAL: 0.0005 s, but trace 0 has 0.000250 s"),
            std::string::npos)
      << run.Err;
  EXPECT_TRUE(std::filesystem::exists(out + "/1001.sgy"));
  EXPECT_FALSE(std::filesystem::exists(out + "/1002.sgy"));
  EXPECT_EQ(Le(Bytes(out + "/1003.sgy"), 3600 + 8, 4), 1003);
  EXPECT_NE(run.Out.find(scratch.File("1003.dat") + ": SEG-2, 24 traces of 100 samples at 250 us"),
            std::string::npos)
      << run.Out;

  // Again: the outputs exist, and only --force replaces them.
  run = RunProgram(scratch, {"-q", "-d", out, scratch.File("1001.dat")});
  EXPECT_EQ(run.Status, 1);
  EXPECT_NE(run.Err.find("exists already"), std::string::npos) << run.Err;
  run = RunProgram(scratch,
                   {"-q", "-f", "-d", out, scratch.File("1001.dat"), scratch.File("1003.dat")});
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Out, "");

  // Two shots of one name from two folders: the second is refused, not written over the first.
  std::filesystem::create_directory(scratch.File("again"));
  std::filesystem::copy_file(scratch.File("1003.dat"), scratch.File("again/1001.DAT"));
  run = RunProgram(scratch, {"-q", "-d", scratch.File("pc2"), scratch.File("1001.dat"),
                             scratch.File("again/1001.DAT")});
  EXPECT_EQ(run.Status, 1);
  EXPECT_EQ(run.Err, "segy-to-pc: " + scratch.File("again/1001.DAT") + ": its output " +
                         scratch.File("pc2/1001.sgy") + " is that of " + scratch.File("1001.dat") +
                         " too; not converted\n");
  EXPECT_EQ(Le(Bytes(scratch.File("pc2/1001.sgy")), 3600 + 8, 4), 1001);

  run = RunProgram(scratch, {"--info", scratch.File("1001.dat")});
  EXPECT_EQ(run.Status, 0);
  EXPECT_NE(run.Out.find("kind: SEG-2\n"), std::string::npos) << run.Out;
  run = RunProgram(scratch, {"--info", "--json", scratch.File("1002.dat")});
  EXPECT_EQ(run.Status, 1);
  EXPECT_NE(run.Out.find("\"kind\": \"SEG-2\""), std::string::npos) << run.Out;
  EXPECT_NE(run.Out.find("would refuse"), std::string::npos) << run.Out;

  run = RunProgram(scratch, {"--headers", scratch.File("h.csv"), scratch.File("1003.dat")});
  EXPECT_EQ(run.Status, 0) << run.Err;
  const std::string csv = ReadText(scratch.File("h.csv"));
  EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 25);
  EXPECT_NE(csv.find("\n5,6,6,1003,6,100,0,0,1,4,0,0,11,0,0,0,0,0,0,0,-100,-100,-1,0,10,0,1,"),
            std::string::npos)
      << csv.substr(0, 2000);

  run = RunProgram(scratch, {"--format", "ieee", scratch.File("1001.dat"), scratch.File("x.sgy")});
  EXPECT_EQ(run.Status, 1);
  EXPECT_NE(run.Err.find("do not apply to a SEG-2 file"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(scratch.File("x.sgy")));
}

// A folder the run made and converted nothing into is gone again; one that was there before
// stays, as empty as it was.
TEST(Seg2Conversion, AFolderMadeForInputsAllRefusedIsRemovedAgain) {
  Scratch scratch;
  ShotLook look;
  FileSpec spec = seg2::testing::Shot(look);
  spec.Traces[1].Strings[8] = "SAMPLE_INTERVAL 0.0005";
  WriteShot(scratch.File("refused.dat"), spec);
  scratch.Write("junk.sgy", std::string(4000, 'x'));
  std::filesystem::create_directory(scratch.File("there"));
  const struct {
    std::string Folder;
    std::vector<std::string> Inputs;
    bool Stays;
  } cases[] = {
      {"new", {"refused.dat", "junk.sgy", "missing.sgy"}, false},
      {"new/", {"refused.dat"}, false}, // a SEG-2 shot refused only when it lands
      {"new", {"junk.sgy"}, false},
      {"there", {"refused.dat", "junk.sgy"}, true},
  };
  for (const auto& c : cases) {
    std::vector<std::string> arguments{"-d", scratch.File(c.Folder)};
    for (const std::string& input : c.Inputs) {
      arguments.push_back(scratch.File(input));
    }
    const ProgramRun run = RunProgram(scratch, arguments);
    EXPECT_EQ(run.Status, 1) << c.Folder;
    for (const std::string& input : c.Inputs) {
      EXPECT_NE(run.Err.find(scratch.File(input)), std::string::npos) << run.Err;
    }
    EXPECT_EQ(std::filesystem::exists(scratch.File(c.Folder)), c.Stays) << c.Folder;
    EXPECT_EQ(scratch.Names(), (std::vector<std::string>{"junk.sgy", "refused.dat", "there"}))
        << c.Folder;
  }
  EXPECT_TRUE(std::filesystem::is_empty(scratch.File("there")));
}

// Summaries that cannot be shown fail the run, which says what it wrote all the same.
TEST(Seg2Conversion, AFolderRunToAFullStandardOutputCountsTheFilesItWrote) {
  Scratch scratch;
  ShotLook look;
  look.Samples = 100;
  for (int shot : {1001, 1002}) {
    look.ShotNumber = shot;
    WriteShot(scratch.File(std::to_string(shot) + ".dat"), seg2::testing::Shot(look));
  }
  scratch.Write("junk.sgy", std::string(4000, 'x'));
  const ProgramRun run = RunProgram(scratch,
                                    {"-d", scratch.File("pc"), scratch.File("1001.dat"),
                                     scratch.File("junk.sgy"), scratch.File("1002.dat")},
                                    "exec >/dev/full; ");
  EXPECT_EQ(run.Status, 1);
  EXPECT_TRUE(run.Err.ends_with("segy-to-pc: cannot write to standard output: No space left on "
                                "device; 2 files were written completely into " +
                                scratch.File("pc") + "\n"))
      << run.Err;
  EXPECT_TRUE(std::filesystem::exists(scratch.File("pc/1001.sgy")));
  EXPECT_TRUE(std::filesystem::exists(scratch.File("pc/1002.sgy")));
}

// The members of one flat JSON object, each value as written.
std::map<std::string, std::string> Members(const std::string& json) {
  std::map<std::string, std::string> members;
  std::size_t at = json.find('{') + 1;
  const auto text = [&](std::size_t from) { // a string's end, past its closing quote
    std::size_t end = from + 1;
    while (json[end] != '"') {
      end += json[end] == '\\' ? 2U : 1U;
    }
    return end + 1;
  };
  while (at < json.size() && json[at] != '}') {
    at = json.find('"', at);
    const std::size_t keyEnd = text(at);
    const std::string key = json.substr(at + 1, keyEnd - at - 2);
    std::size_t value = keyEnd + 2, end = value;
    if (json[value] == '"') {
      end = text(value);
    } else {
      end = json.find_first_of(",}", value);
    }
    members[key] = json.substr(value, end - value);
    at = end + (json[end] == ',' ? 2 : 0);
  }
  return members;
}

// A SEG-2 shot and a SEG-Y file of the same shape: what --info knows of both stands under one
// key with one value, and the shot's own facts under keys of their own; both strict JSON,
// whatever bytes the shot's strings and the file's name hold.
TEST(Seg2Conversion, InfoGivesTheFactsASegYFileSharesUnderItsKeys) {
  Scratch scratch;
  ShotLook look;
  look.Look.Order = ByteOrder::BigEndian;
  look.Samples = 100;
  FileSpec spec = seg2::testing::Shot(look);
  spec.Strings[4] = "INSTRUMENT R\xE9"
                    "CEPTEUR\x7F SN 7";
  const std::string shot = scratch.File("tir\xE9.dat");
  WriteShot(shot, spec);
  segy_testing::SegyWriter segy(
      segy_testing::Standard(segy_standard::ByteOrder::BigEndian, 5, 100, 250));
  for (int t = 0; t < 24; ++t) {
    segy.Add({});
  }
  segy.Write(scratch.File("line.sgy"));

  std::map<std::string, std::string> seen[2];
  for (int i = 0; i < 2; ++i) {
    const ProgramRun run =
        RunProgram(scratch, {"--info", "--json", i == 0 ? shot : scratch.File("line.sgy")});
    EXPECT_EQ(run.Status, 0) << run.Out;
    EXPECT_EQ(StrictJson::Check(run.Out), "") << run.Out;
    seen[i] = Members(run.Out);
  }
  const std::map<std::string, std::string>& ofShot = seen[0];
  const std::map<std::string, std::string>& ofSegy = seen[1];
  for (const char* same : {"byte_order", "samples", "interval_us", "traces"}) {
    ASSERT_TRUE(ofShot.contains(same) && ofSegy.contains(same)) << same;
    EXPECT_EQ(ofShot.at(same), ofSegy.at(same)) << same;
  }
  for (const char* both :
       {"file", "size", "kind", "byte_order_from", "revision", "format", "format_name",
        "format_from", "samples_from", "interval_from", "conversion"}) {
    EXPECT_TRUE(ofShot.contains(both) && ofSegy.contains(both)) << both;
  }
  EXPECT_EQ(ofShot.at("kind"), "\"SEG-2\"");
  EXPECT_EQ(ofShot.at("format"), "4");
  EXPECT_EQ(ofShot.at("file"), "\"" + scratch.File("tir\\ufffd.dat") + "\"");
  EXPECT_EQ(ofShot.at("instrument"), "\"R\\ufffdCEPTEUR\\u007f SN 7\"");
  EXPECT_EQ(ofShot.at("sample_interval_s"), "\"0.000250\"");
  for (const char* own : {"acquired", "units", "strings"}) {
    EXPECT_TRUE(ofShot.contains(own) && !ofSegy.contains(own)) << own;
  }
}

} // namespace
