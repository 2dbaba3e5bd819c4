// segy-to-pc as a program: files written here in the standard's layout are converted, and
// the output is read back through the viewer's own TraceLoader.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "segy/trace_loader.h"
#include "segyconv/output_file.h"
#include "segyconv/tests/segy_to_pc_run.h"

namespace {

using namespace segyconv_test;
using segy_standard::ByteOrder;

constexpr std::uint64_t IbmOne = 0x41100000;
constexpr std::uint64_t IbmExample = 0xC276A000; // -118.625
constexpr std::uint64_t IbmHuge = 0x61100000;    // 2^128
constexpr std::uint64_t IbmTiny = 0x1B600000;    // 1.5 * 2^-150

std::uint32_t Bits(float v) {
  return std::bit_cast<std::uint32_t>(v);
}

std::unique_ptr<LoadedTrace> Load(const std::string& path, int trace) {
  auto loaded = std::make_unique<LoadedTrace>();
  const LoadStatus status = TraceLoader::Load(path, trace, 0, 0, DeadTraceCheck::Skip, *loaded);
  EXPECT_EQ(status, LoadStatus::Loaded) << path << " trace " << trace;
  return loaded;
}

TEST(SegyToPc, BigEndianIbmFileLoadsInTheViewerWithEveryHeaderFieldKept) {
  const Scratch scratch;
  SegyWriter file(Standard(ByteOrder::BigEndian, 1, 5, 2000));
  const std::vector<std::uint64_t> samples = {IbmOne, IbmExample, IbmHuge, 0x80000000, IbmTiny};
  // Delays with the time scalar: 100 ms, -50 × 10 ms, 125 / 10 ms (12.5, to even: 12).
  file.Add({{109, 100}, {189, 0x01020304}, {71, -100}, {5, 1}}, samples)
      .Add({{109, -50}, {215, 10}, {29, 2}, {233, 0}}, samples)
      .Add({{109, 125}, {215, -10}, {213, 7}, {225, -123456789}}, samples)
      .Write(scratch.File("in.sgy"));
  const std::vector<unsigned char> source = ReadBytes(scratch.File("in.sgy"));

  const ProgramRun run = RunProgram(scratch, {scratch.File("in.sgy"), scratch.File("out.sgy")});
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Err, ""); // no progress bar on a pipe, nothing to warn about
  EXPECT_NE(run.Out.find("3 traces of 5 samples at 2000 us, big-endian (format code), format 1 "
                         "(4-byte IBM float) to PC format 1 (4-byte IEEE float); 6 values changed "
                         "(3 to infinity, 0 to zero, 3 rounded); 1 dead traces; 2 traces had "
                         "other values in bytes 213-216"),
            std::string::npos)
      << run.Out;
  EXPECT_NE(run.Out.find("1 delays rounded"), std::string::npos) << run.Out;
  EXPECT_NE(run.Out.find("EBCDIC text written as ASCII"), std::string::npos) << run.Out;

  const std::string out = scratch.File("out.sgy");
  const std::vector<unsigned char> bytes = ReadBytes(out);
  ASSERT_EQ(bytes.size(), 3600U + 3 * (240 + 5 * 4));
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 3200), std::string(3200, ' '));
  const double delays[] = {0.1, -0.5, 0.012};
  for (int t = 0; t < 3; ++t) {
    const auto trace = Load(out, t);
    EXPECT_EQ(trace->SampleCount, 5);
    EXPECT_DOUBLE_EQ(trace->SampleInterval, 0.002);
    EXPECT_EQ(trace->FormatCode, 1);
    EXPECT_DOUBLE_EQ(trace->FirstSampleTime, delays[t]);
    EXPECT_EQ(Bits(trace->Samples[0]), Bits(1.0F));
    EXPECT_EQ(Bits(trace->Samples[1]), Bits(-118.625F));
    EXPECT_EQ(Bits(trace->Samples[2]), Bits(std::numeric_limits<float>::infinity()));
    EXPECT_EQ(Bits(trace->Samples[3]), Bits(-0.0F));
    EXPECT_EQ(Bits(trace->Samples[4]), 1U);
  }

  // Every other field of every trace header holds the source's value, little-endian.
  for (int t = 0; t < 3; ++t) {
    const unsigned char* in = source.data() + 3600 + t * 260;
    const unsigned char* o = bytes.data() + 3600 + t * 260;
    for (const segy_standard::HeaderField& f : segy_standard::TraceHeaderFields) {
      if (!segy_standard::ReadInRevision(f, 1) || f.First == 213 || f.First == 215) {
        continue;
      }
      const int at = f.First - 1;
      if (!segy_standard::IsNumber(f.Kind)) {
        EXPECT_EQ(std::memcmp(in + at, o + at, static_cast<std::size_t>(f.Width)), 0) << f.Name;
      } else {
        EXPECT_EQ(segy_standard::LoadUnsigned(in + at, f.Width, ByteOrder::BigEndian),
                  segy_standard::LoadUnsigned(o + at, f.Width, ByteOrder::LittleEndian))
            << "trace " << t << ": " << f.Name;
      }
    }
  }
  // The binary header claims no revision and no byte-order constant any more.
  const unsigned char* binary = bytes.data() + 3200;
  EXPECT_EQ(segy_standard::LoadUnsigned(binary + 300, 2, ByteOrder::LittleEndian), 0U);
  EXPECT_EQ(segy_standard::LoadUnsigned(binary + 16, 2, ByteOrder::LittleEndian), 2000U);
  EXPECT_EQ(ReadBytes(scratch.File("in.sgy")), source);
  EXPECT_EQ(scratch.Names().size(), 2U);

  // The output is PC format, and known as such.
  const ProgramRun again = RunProgram(scratch, {out, scratch.File("again.sgy")});
  EXPECT_EQ(again.Status, 1);
  EXPECT_NE(again.Err.find("it is already in PC format (little-endian, data sample format code 1"),
            std::string::npos)
      << again.Err;
}

struct FormatCase {
  ByteOrder order;
  int code;
  std::vector<std::uint64_t> raw;
  std::vector<float> expected;
  int outputCode;
  int revision = 1;
  bool constant = false; // the revision 2 byte-order constant
};

TEST(SegyToPc, EverySampleFormatLoadsInTheViewer) {
  const float inf = std::numeric_limits<float>::infinity();
  const std::vector<FormatCase> cases = {
      {ByteOrder::BigEndian,
       2,
       {0xFFFFFFFF, 0x7FFFFFFF, 16777216},
       {-1, 2147483648.0F, 16777216},
       1},
      {ByteOrder::BigEndian, 3, {0x8000, 0x7FFF, 0xFFFE}, {-32768, 32767, -2}, 3},
      {ByteOrder::BigEndian, 5, {0x3FC00000, 0xFF800000, 0x00000001}, {1.5F, -inf, 1.4e-45F}, 1},
      {ByteOrder::BigEndian, 8, {0x80, 0x7F, 0xFF}, {-128, 127, -1}, 3},
      {ByteOrder::BigEndian,
       6,
       {std::bit_cast<std::uint64_t>(0.25), std::bit_cast<std::uint64_t>(1e300), 0},
       {0.25F, inf, 0},
       1,
       2},
      {ByteOrder::BigEndian, 16, {0xFF, 0, 1}, {255, 0, 1}, 3, 2},
      {ByteOrder::BigEndian, 11, {0xFFFF, 0, 1}, {65535, 0, 1}, 1, 2},
      {ByteOrder::BigEndian, 7, {0x800000, 0x7FFFFF, 1}, {-8388608, 8388607, 1}, 1, 2},
      {ByteOrder::LittleEndian, 5, {0x3FC00000, 0x7FC00001, 0}, {1.5F, 0, 0}, 1, 2, true},
      {ByteOrder::LittleEndian, 1, {IbmOne, IbmExample, 0}, {1.0F, -118.625F, 0}, 1, 2, true},
      {ByteOrder::LittleEndian, 2, {0xFFFFFFFF, 7, 0}, {-1, 7, 0}, 1},
      {ByteOrder::BigEndian,
       9,
       {0xFFFFFFFFFFFFFFFF, 1ULL << 40, 3},
       {-1, 1099511627776.0F, 3},
       1,
       2,
       true},
      {ByteOrder::BigEndian, 12, {0xFFFFFFFFFFFFFFFF, 0, 3}, {18446744073709551616.0F, 0, 3}, 1, 2},
  };
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "format " << c.code << " " << segy_standard::ByteOrderName(c.order));
    const Scratch scratch;
    SegyWriter file(Standard(c.order, c.code, 3, 1000, c.revision));
    if (c.constant) {
      file.SetBinary(3297, segy_standard::ByteOrderConstant);
    }
    file.Add({}, c.raw).Add({{109, 7}}, c.raw).Write(scratch.File("in.sgy"));
    const ProgramRun run =
        RunProgram(scratch, {"-q", scratch.File("in.sgy"), scratch.File("out.sgy")});
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Out, "");
    for (int t = 0; t < 2; ++t) {
      const auto trace = Load(scratch.File("out.sgy"), t);
      EXPECT_EQ(trace->FormatCode, c.outputCode);
      EXPECT_DOUBLE_EQ(trace->FirstSampleTime, t * 0.007);
      for (std::size_t i = 0; i < 3; ++i) {
        if (c.code == 5 && i == 1 && c.order == ByteOrder::LittleEndian) {
          EXPECT_EQ(Bits(trace->Samples[i]), 0x7FC00001U); // the NaN's payload is kept
        } else {
          EXPECT_EQ(Bits(trace->Samples[i]), Bits(c.expected[i])) << "sample " << i;
        }
      }
    }
  }
}

struct Refusal {
  const char* what;
  std::function<void(SegyWriter&)> change; // applied before the traces are added
  std::function<void(std::vector<unsigned char>&)> edit;
  const char* message;
};

TEST(SegyToPc, RefusalsNameTheFileAndFieldAndLeaveNoOutput) {
  const auto none = [](SegyWriter&) {};
  const auto keep = [](std::vector<unsigned char>&) {};
  const std::vector<Refusal> refusals = {
      {"already PC format", none, [](std::vector<unsigned char>& b) { b[3224] = 1, b[3225] = 0; },
       "already in PC format (little-endian, data sample format code 1"},
      {"order unknown", [](SegyWriter& f) { f.SetBinary(3225, 0x0D0D); }, keep,
       "byte order cannot be determined: the data sample format code (bytes 3225-3226) reads "
       "3341 big-endian and 3341 little-endian"},
      {"fixed point", [](SegyWriter& f) { f.SetBinary(3225, 4); }, keep,
       "data sample format code 4 (4-byte fixed point with gain, bytes 3225-3226) cannot be "
       "converted"},
      {"no sample count", [](SegyWriter& f) { f.SetBinary(3221, 0); }, keep,
       "no sample count: the binary header (bytes 3221-3222) holds 0 and the first trace header "
       "(bytes 115-116) holds 0"},
      {"too many samples", [](SegyWriter& f) { f.SetBinary(3221, 40000); }, keep,
       "the samples per data trace (bytes 3221-3222) is 40000, above the 32767"},
      {"no interval", [](SegyWriter& f) { f.SetBinary(3217, 0); }, keep,
       "no sample interval: the binary header (bytes 3217-3218) holds 0"},
      {"interval too long", [](SegyWriter& f) { f.SetBinary(3217, 32768); }, keep,
       "the sample interval (bytes 3217-3218) is 32768 microseconds, above the 32767"},
      // The size fits no count, so the second trace cannot be a stale header.
      {"differing lengths", none,
       [](std::vector<unsigned char>& b) { b[3600 + 260 + 115] = 4, b.push_back(0); },
       "trace 1 (at byte 3860): samples in this trace (bytes 115-116) is 4, but the file's "
       "traces have 5, and neither that count nor the traces' own counts lead exactly to the end "
       "of the file (so --pad cannot pad them either)"},
      {"short file", none, [](std::vector<unsigned char>& b) { b.resize(3599); },
       "the file is shorter than its headers: 3599 bytes, where the textual and binary headers "
       "alone take 3600"},
      {"extended headers missing", [](SegyWriter& f) { f.SetBinary(3505, 2); }, keep,
       "shorter than its headers: 4120 bytes, where the headers with 2 extended textual headers "
       "take 10000"},
      {"additional trace headers", [](SegyWriter& f) { f.Bytes()[3500] = 2, f.Bytes()[3509] = 1; },
       keep, "every trace has 1 additional trace headers (bytes 3507-3510)"},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.what);
    const Scratch scratch;
    SegyWriter file(Standard(ByteOrder::BigEndian, 1, 5, 1000));
    r.change(file);
    file.Add({}, {IbmOne}).Add({}, {IbmOne});
    std::vector<unsigned char> bytes = file.Bytes();
    r.edit(bytes);
    WriteBytes(scratch.File("in.sgy"), bytes);
    const ProgramRun run = RunProgram(scratch, {scratch.File("in.sgy"), scratch.File("out.sgy")});
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Err.rfind("segy-to-pc: " + scratch.File("in.sgy") + ": ", 0), 0U) << run.Err;
    EXPECT_NE(run.Err.find(r.message), std::string::npos) << run.Err;
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(scratch.Names(), std::vector<std::string>{"in.sgy"});
  }
}

TEST(SegyToPc, AnIncompleteLastRecordIsLeftOutAndReported) {
  const Scratch scratch;
  SegyWriter file(Standard(ByteOrder::BigEndian, 3, 4, 1000));
  file.Add({}, {1, 2, 3, 4}).Add({}, {5, 6, 7, 8});
  file.Bytes().resize(file.Bytes().size() - 3);
  file.Write(scratch.File("in.sgy"));
  const ProgramRun run = RunProgram(scratch, {scratch.File("in.sgy"), scratch.File("out.sgy")});
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_NE(run.Err.find("warning: " + scratch.File("in.sgy") +
                         " ends with an incomplete record of 245 bytes (a whole one has 248); "
                         "it is left out"),
            std::string::npos)
      << run.Err;
  EXPECT_NE(run.Out.find(": 1 traces of 4 samples"), std::string::npos) << run.Out;
  EXPECT_EQ(ReadBytes(scratch.File("out.sgy")).size(), 3600U + 248);
}

// A count of -1: the extended textual headers end with the one that opens with the
// EndText stanza, here in EBCDIC after one in ASCII.
TEST(SegyToPc, AVariableNumberOfExtendedTextualHeadersEndsAtTheEndTextStanza) {
  const Scratch scratch;
  SegyWriter file(Standard(ByteOrder::BigEndian, 1, 2, 1000, 2));
  file.SetBinary(3505, -1);
  std::vector<unsigned char>& bytes = file.Bytes();
  std::string first = "((SEG: SomeStanza))";
  first.resize(3200, ' ');
  bytes.insert(bytes.end(), first.begin(), first.end());
  // "  ((seg: endtext))" in EBCDIC, then EBCDIC spaces.
  const unsigned char stanza[] = {0x40, 0x40, 0x4D, 0x4D, 0xA2, 0x85, 0x87, 0x7A, 0x40,
                                  0x85, 0x95, 0x84, 0xA3, 0x85, 0xA7, 0xA3, 0x5D, 0x5D};
  bytes.insert(bytes.end(), std::begin(stanza), std::end(stanza));
  bytes.resize(bytes.size() + 3200 - sizeof stanza, 0x40);
  file.Add({{109, 9}}, {IbmOne, IbmExample}).Write(scratch.File("in.sgy"));

  ProgramRun run = RunProgram(scratch, {scratch.File("in.sgy"), scratch.File("out.sgy")});
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_NE(run.Out.find("1 traces of 2 samples"), std::string::npos) << run.Out;
  EXPECT_NE(run.Out.find("2 extended textual headers dropped"), std::string::npos) << run.Out;
  const auto trace = Load(scratch.File("out.sgy"), 0);
  EXPECT_EQ(trace->Samples[1], -118.625F);
  EXPECT_DOUBLE_EQ(trace->FirstSampleTime, 0.009);
  EXPECT_EQ(ReadBytes(scratch.File("out.sgy")).size(), 3600U + 248);

  // Without the stanza, the file is refused.
  bytes[3600 + 3200 + 2] = 0x40;
  file.Write(scratch.File("in.sgy"));
  run = RunProgram(scratch, {"-f", scratch.File("in.sgy"), scratch.File("out.sgy")});
  EXPECT_EQ(run.Status, 1);
  EXPECT_NE(run.Err.find("is -1 (variable), but none of the 2 that follow opens with ((SEG: "
                         "EndText))"),
            std::string::npos)
      << run.Err;
}

void WriteSmallFile(const std::string& path, std::uint64_t sample) {
  SegyWriter file(Standard(ByteOrder::BigEndian, 1, 3, 1000));
  file.Add({}, {sample, sample, sample}).Write(path);
}

TEST(SegyToPc, AnExistingOutputIsReplacedOnlyWithForce) {
  const Scratch scratch;
  WriteSmallFile(scratch.File("in.sgy"), IbmOne);
  std::ofstream(scratch.File("out.sgy")) << "keep me";
  ProgramRun run = RunProgram(scratch, {scratch.File("in.sgy"), scratch.File("out.sgy")});
  EXPECT_EQ(run.Status, 1);
  EXPECT_EQ(run.Err, "segy-to-pc: " + scratch.File("out.sgy") +
                         " exists already; it is left as it is (--force replaces it)\n");
  EXPECT_EQ(ReadText(scratch.File("out.sgy")), "keep me");

  run = RunProgram(scratch, {"--force", scratch.File("in.sgy"), scratch.File("out.sgy")});
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(Load(scratch.File("out.sgy"), 0)->Samples[0], 1.0F);
  EXPECT_EQ(scratch.Names().size(), 2U);

  // A dangling symbolic link is an existing name as well.
  std::filesystem::create_symlink(scratch.File("nowhere"), scratch.File("link.sgy"));
  run = RunProgram(scratch, {scratch.File("in.sgy"), scratch.File("link.sgy")});
  EXPECT_EQ(run.Status, 1);
  EXPECT_NE(run.Err.find("link.sgy exists already"), std::string::npos) << run.Err;
  EXPECT_TRUE(std::filesystem::is_symlink(scratch.File("link.sgy")));
}

TEST(SegyToPc, AnOutputThatIsNoRegularFileIsNeverReplaced) {
  const Scratch scratch;
  WriteSmallFile(scratch.File("in.sgy"), IbmOne);
  ASSERT_EQ(::mkfifo(scratch.File("fifo").c_str(), 0644), 0);
  std::filesystem::create_symlink("/dev/null", scratch.File("null"));
  for (const char* name : {"fifo", "null"}) {
    for (const bool force : {false, true}) {
      SCOPED_TRACE(std::string(name) + (force ? " --force" : ""));
      std::vector<std::string> arguments = {scratch.File("in.sgy"), scratch.File(name)};
      if (force) {
        arguments.insert(arguments.begin(), "--force");
      }
      const ProgramRun run = RunProgram(scratch, arguments);
      EXPECT_EQ(run.Status, 1);
      EXPECT_EQ(run.Err, "segy-to-pc: " + segyconv::NotRegularOutput(scratch.File(name)) + "\n");
    }
  }
  EXPECT_TRUE(std::filesystem::is_fifo(scratch.File("fifo")));
  EXPECT_TRUE(std::filesystem::is_symlink(scratch.File("null")));
  EXPECT_EQ(scratch.Names().size(), 3U);
}

// Runs segy-to-pc with standard output set up by `setup` in the child; status and stderr.
ProgramRun RunWithOutput(const std::vector<std::string>& arguments,
                         const std::function<void()>& setup) {
  int errors[2];
  EXPECT_EQ(::pipe(errors), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(errors[1], 2);
    ::close(errors[0]);
    ::close(errors[1]);
    setup();
    std::vector<char*> argv = {const_cast<char*>(SEGY_TO_PC)};
    for (const std::string& a : arguments) {
      argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    ::execv(SEGY_TO_PC, argv.data());
    ::_exit(127);
  }
  ::close(errors[1]);
  ProgramRun run;
  char buffer[512];
  for (ssize_t n; (n = ::read(errors[0], buffer, sizeof buffer)) > 0;) {
    run.Err.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(errors[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return run;
}

TEST(SegyToPc, StandardOutputThatCannotBeWrittenFailsTheRun) {
  const std::pair<const char*, std::function<void()>> outputs[] = {
      {"No space left on device",
       [] {
         const int full = ::open("/dev/full", O_WRONLY);
         ::dup2(full, 1);
       }},
      {"Bad file descriptor", [] { ::close(1); }},
      {"Broken pipe",
       [] {
         int pipe[2];
         (void)::pipe(pipe);
         ::dup2(pipe[1], 1);
         ::close(pipe[0]);
         ::signal(SIGPIPE, SIG_DFL);
       }},
  };
  const Scratch scratch;
  WriteSmallFile(scratch.File("in.sgy"), IbmOne);
  const std::string out = scratch.File("out.sgy");
  for (const auto& [reason, setup] : outputs) {
    SCOPED_TRACE(reason);
    const ProgramRun run = RunWithOutput({"-f", scratch.File("in.sgy"), out}, setup);
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Err, std::string("segy-to-pc: cannot write to standard output: ") + reason +
                           "; " + out + " was written completely\n");
    EXPECT_EQ(Load(out, 0)->Samples[0], 1.0F);
    EXPECT_EQ(scratch.Names().size(), 2U);
    const ProgramRun help = RunWithOutput({"--help"}, setup);
    EXPECT_EQ(help.Status, 1);
    EXPECT_EQ(help.Err,
              std::string("segy-to-pc: cannot write to standard output: ") + reason + "\n");
  }
}

TEST(SegyToPc, TheInputIsNeverTheOutputThroughAnyName) {
  const Scratch scratch;
  const std::string in = scratch.File("in.sgy");
  WriteSmallFile(in, IbmOne);
  const std::vector<unsigned char> before = ReadBytes(in);
  std::filesystem::create_hard_link(in, scratch.File("hard.sgy"));
  std::filesystem::create_symlink(in, scratch.File("soft.sgy"));
  for (const std::string& name : {in, scratch.File("hard.sgy"), scratch.File("soft.sgy"),
                                  scratch.Path().string() + "/./in.sgy"}) {
    SCOPED_TRACE(name);
    const ProgramRun run = RunProgram(scratch, {"--force", in, name});
    EXPECT_EQ(run.Status, 1);
    EXPECT_NE(run.Err.find(" is the same file as " + in), std::string::npos) << run.Err;
    EXPECT_EQ(ReadBytes(in), before);
  }
  EXPECT_EQ(scratch.Names().size(), 3U);
}

// With -d an output may be an INPUT named beside it (or later), and one file may be named
// twice: an input is never written over, and a file is converted once.
TEST(SegyToPc, AFolderRunNeverWritesOverAnInputAndConvertsAFileNamedTwiceOnce) {
  const Scratch scratch;
  const auto file = [&scratch](const std::string& name) { return scratch.File(name); };
  WriteSmallFile(file("in.sgy"), IbmOne);
  std::filesystem::create_directory(file("pc"));
  WriteSmallFile(file("pc/in.sgy"), IbmExample);
  std::filesystem::create_hard_link(file("in.sgy"), file("hard.sgy"));
  std::filesystem::create_symlink(file("in.sgy"), file("soft.sgy"));
  std::filesystem::create_symlink(file("pc/in.sgy"), file("there.sgy"));
  const std::vector<unsigned char> in = ReadBytes(file("in.sgy"));
  const std::vector<unsigned char> there = ReadBytes(file("pc/in.sgy"));
  const std::string dot = scratch.Path().string() + "/./in.sgy";
  const std::string overInput = "segy-to-pc: " + file("in.sgy") + ": its output " +
                                file("pc/in.sgy") + " is the same file as the input ";
  const std::string again = ", given before it; not converted again\n";
  const struct {
    std::vector<std::string> Arguments;
    int Status;
    std::string Err;
    std::vector<std::string> Fresh; // what the folder "fresh" holds afterwards
  } cases[] = {
      {{"-q", "-f", "-d", file("pc"), file("in.sgy"), file("pc/in.sgy")},
       1,
       overInput + file("pc/in.sgy") + "; not converted\nsegy-to-pc: " + file("pc/in.sgy") +
           " is the same file as " + file("pc/in.sgy") + "; the input is never changed\n",
       {}},
      {{"-q", "-f", "-d", file("pc"), file("in.sgy"), file("there.sgy")},
       1,
       overInput + file("there.sgy") + "; not converted\n",
       {}},
      {{"-q", "-d", file("fresh"), file("in.sgy"), dot, file("hard.sgy"), file("soft.sgy")},
       0,
       "segy-to-pc: warning: " + dot + " is the same file as " + file("in.sgy") + again +
           "segy-to-pc: warning: " + file("hard.sgy") + " is the same file as " + file("in.sgy") +
           again + "segy-to-pc: warning: " + file("soft.sgy") + " is the same file as " +
           file("in.sgy") + again,
       {"in.sgy"}},
  };
  for (const auto& c : cases) {
    const ProgramRun run = RunProgram(scratch, c.Arguments);
    EXPECT_EQ(run.Status, c.Status) << c.Arguments[3];
    EXPECT_EQ(run.Err, c.Err);
    EXPECT_EQ(ReadBytes(file("in.sgy")), in);
    EXPECT_EQ(ReadBytes(file("pc/in.sgy")), there);
    if (!c.Fresh.empty()) {
      std::vector<std::string> names;
      for (const auto& entry : std::filesystem::directory_iterator(file("fresh"))) {
        names.push_back(entry.path().filename().string());
      }
      EXPECT_EQ(names, c.Fresh);
      EXPECT_EQ(Load(file("fresh/in.sgy"), 0)->Samples[0], 1.0F);
    }
  }
}

TEST(SegyToPc, AFailedWriteLeavesNoPartialOutput) {
  const Scratch scratch;
  SegyWriter file(Standard(ByteOrder::BigEndian, 1, 1000, 1000));
  for (int t = 0; t < 40; ++t) {
    file.Add({}, std::vector<std::uint64_t>(1000, IbmOne));
  }
  file.Write(scratch.File("in.sgy"));
  // 64 blocks of 512 bytes: a limit the output crosses, as a full disk would.
  ProgramRun run =
      RunProgram(scratch, {scratch.File("in.sgy"), scratch.File("out.sgy")}, "ulimit -f 64; ");
  EXPECT_EQ(run.Status, 1);
  EXPECT_NE(run.Err.find("cannot write " + scratch.File("out.sgy") + ": File too large"),
            std::string::npos)
      << run.Err;
  EXPECT_EQ(scratch.Names(), std::vector<std::string>{"in.sgy"});

  std::ofstream(scratch.File("out.sgy")) << "keep me";
  run = RunProgram(scratch, {"-f", scratch.File("in.sgy"), scratch.File("out.sgy")},
                   "ulimit -f 64; ");
  EXPECT_EQ(run.Status, 1);
  EXPECT_EQ(ReadText(scratch.File("out.sgy")), "keep me");
  EXPECT_EQ(scratch.Names().size(), 2U);
}

TEST(SegyToPc, SparseFilesBeyondFourGibibytesConvertQuicklyAndStaySparse) {
  const Scratch scratch;
  constexpr int Samples = 32767;
  constexpr std::int64_t Record = 240 + Samples * 4;
  constexpr std::int64_t Traces = 40000; // about 5.2 GB
  SegyWriter head(Standard(ByteOrder::BigEndian, 1, Samples, 500));
  head.Add({{109, 3}}, std::vector<std::uint64_t>(Samples, IbmExample));
  const std::string in = scratch.File("in.sgy");
  head.Write(in);
  {
    const int fd = ::open(in.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, 3600 + Traces * Record), 0);
    // The last trace, far beyond 4 GiB, holds data too.
    const std::vector<unsigned char> record(head.Bytes().begin() + 3600, head.Bytes().end());
    ASSERT_EQ(::pwrite(fd, record.data(), record.size(), 3600 + (Traces - 1) * Record),
              static_cast<ssize_t>(record.size()));
    ::close(fd);
  }
  const ProgramRun run = RunProgram(scratch, {in, scratch.File("out.sgy")});
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_NE(run.Out.find(": 40000 traces of 32767 samples"), std::string::npos) << run.Out;
  struct stat st {};
  ASSERT_EQ(::stat(scratch.File("out.sgy").c_str(), &st), 0);
  EXPECT_EQ(st.st_size, 3600 + Traces * Record);
  EXPECT_LT(st.st_blocks * 512, 16 * Record); // the holes stay holes
  for (const int t : {0, static_cast<int>(Traces) - 1}) {
    const auto trace = Load(scratch.File("out.sgy"), t);
    EXPECT_EQ(trace->Samples[Samples - 1], -118.625F) << t;
    EXPECT_DOUBLE_EQ(trace->FirstSampleTime, 0.003);
  }
  const auto hole = Load(scratch.File("out.sgy"), 20000);
  EXPECT_EQ(hole->Samples[0], 0.0F);
}

TEST(SegyToPc, CommandLine) {
  const Scratch scratch;
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* out;
    const char* err;
  };
  const std::vector<Case> cases = {
      {{"--help"}, 0, "Usage: segy-to-pc [options] INPUT OUTPUT\n", ""},
      {{"--version"}, 0, "segy-to-pc 1.0.0.0\n", ""},
      {{}, 2, "", "segy-to-pc: INPUT and OUTPUT are needed\nUsage: segy-to-pc"},
      {{"a", "b", "c"}, 2, "", "segy-to-pc: too many files given\n"},
      {{"--fast", "a", "b"}, 2, "", "segy-to-pc: unknown option --fast\n"},
      {{scratch.File("missing.sgy"), scratch.File("out.sgy")}, 1, "", "segy-to-pc: cannot open "},
      {{scratch.Path().string(), scratch.File("out.sgy")}, 1, "", "not a regular file"},
  };
  for (const Case& c : cases) {
    const ProgramRun run = RunProgram(scratch, c.args);
    EXPECT_EQ(run.Status, c.status) << c.err;
    EXPECT_EQ(run.Out.substr(0, std::string(c.out).size()), c.out);
    EXPECT_NE(run.Err.find(c.err), std::string::npos) << run.Err;
  }
  EXPECT_TRUE(scratch.Names().empty());
}

} // namespace
