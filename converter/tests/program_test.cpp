// Runs the built programs as a user would: in a fresh folder holding "v.in", with the typed
// input piped to standard input, and checks the console lines, the status and "v.bin".
#include "converter/testing/model_text.h"
#include "converter/tests/program_run.h"
#include "files/testing/scratch_folder.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <fcntl.h>
#include <functional>
#include <string>
#include <vector>

namespace converter {
namespace {

using files::testing::ScratchFolder;
using testing::ProgramRun;
using testing::RunIn;

const std::string Veltab = VELTAB_PATH;
const std::string VeltabLegacy = VELTAB_LEGACY_PATH;
const std::filesystem::path Fixtures = FIXTURES_DIR;
const std::filesystem::path Examples = EXAMPLES_DIR;

const std::string Notes = " Please note: Do not use negative model distance!\n"
                          " Enter a number to add to the model distance axis\n";
const std::string EndLine = "Stop - Program terminated.\n";
const std::string UnexpectedEnd = " Unexpected end-of-file from Quarde\n";

std::string FileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << path;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string Fixture(const std::string& name) {
  return FileText(Fixtures / name);
}

std::string Words(std::initializer_list<std::uint32_t> words) {
  std::string bytes;
  for (std::uint32_t w : words)
    for (int s = 0; s < 32; s += 8)
      bytes.push_back(static_cast<char>(w >> s));
  return bytes;
}
std::uint32_t F(float v) {
  return std::bit_cast<std::uint32_t>(v);
}

// The worked example's "v.bin" for a given shift.
std::string WorkedExampleBytes(float shift) {
  return Words({2,
                3,
                2,
                F(0 + shift),
                F(50 + shift),
                F(100 + shift),
                F(0 + shift),
                F(100 + shift),
                F(0),
                F(0),
                F(0),
                F(10),
                F(12),
                1,
                2,
                1,
                F(0 + shift),
                F(100 + shift),
                F(5),
                F(5),
                F(100 + shift),
                F(6)});
}

TEST(Veltab, WorkedExampleRun) {
  ScratchFolder folder;
  folder.Write("v.in", Fixture("worked_example.v.in"));
  const ProgramRun run = RunIn(folder, Veltab, "0\n");
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Out, Notes + EndLine);
  EXPECT_EQ(run.Err, "");
  const std::string bytes = folder.Read("v.bin");
  ASSERT_EQ(bytes.size(), 88u);
  EXPECT_EQ(bytes, WorkedExampleBytes(0));
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"v.bin", "v.in"}));
}

TEST(Veltab, TypedShift) {
  const std::pair<std::string, float> dialogues[] = {
      {"20\n", 20.0f},   {"12 34\n", 12.0f},  {"/\n", 0.0f},     {",\n", 0.0f},
      {"\n\n7\n", 7.0f}, {"1.5e2\n", 150.0f}, {"-5.5\n", -5.5f}, {"2.5+1", 25.0f},
  };
  for (const auto& [typed, shift] : dialogues) {
    ScratchFolder folder;
    folder.Write("v.in", Fixture("worked_example.v.in"));
    folder.Write("v.bin", std::string(500, 'x')); // replaced by the shorter new contents
    const ProgramRun run = RunIn(folder, Veltab, typed);
    EXPECT_EQ(run.Status, 0) << typed << run.Err;
    EXPECT_EQ(run.Out, Notes + EndLine) << typed;
    EXPECT_EQ(folder.Read("v.bin"), WorkedExampleBytes(shift)) << typed;
  }
}

TEST(Veltab, BadTypedInputWritesNothing) {
  for (const std::string typed : {"abc\n", "", "\n\n"}) {
    ScratchFolder folder;
    folder.Write("v.in", Fixture("worked_example.v.in"));
    ProgramRun run = RunIn(folder, Veltab, typed);
    EXPECT_NE(run.Status, 0) << typed;
    EXPECT_EQ(run.Out, Notes) << typed;
    EXPECT_NE(run.Err.find("veltab: input error"), std::string::npos) << run.Err;
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"v.in"}) << typed;

    folder.Write("v.bin", "earlier");
    run = RunIn(folder, Veltab, typed);
    EXPECT_NE(run.Status, 0);
    EXPECT_EQ(folder.Read("v.bin"), "earlier");
  }
}

TEST(Veltab, ModelThatEndsEarlyLeavesAnEarlierOutputAlone) {
  ScratchFolder folder;
  folder.Write("v.in", Fixture("ends_in_velocity_block.v.in"));
  folder.Write("v.bin", "earlier");
  const ProgramRun run = RunIn(folder, Veltab, "5\n");
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Out, UnexpectedEnd);
  EXPECT_EQ(run.Err, "");
  EXPECT_EQ(folder.Read("v.bin"), "earlier");
}

TEST(Veltab, InputErrorsAreReportedAndWriteNothing) {
  struct Case {
    std::string Name;
    std::function<void(const ScratchFolder&)> Prepare;
    std::string Report; // a part of the report on standard error
  };
  const std::string garbage("\x7f"
                            "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0\x03\0>\0\x01\0\0\0",
                            24);
  const Case cases[] = {
      {"no v.in", [](const ScratchFolder&) {}, "cannot open \"v.in\" for reading"},
      {"v.in a directory",
       [](const ScratchFolder& f) { std::filesystem::create_directory(f / "v.in"); }, "directory"},
      {"bad field", [](const ScratchFolder& f) { f.Write("v.in", Fixture("bad_field.v.in")); },
       "v.in line 5, columns 11-17 (value line): the real field \"  2.0.0\""},
      {"binary garbage", [&](const ScratchFolder& f) { f.Write("v.in", garbage); },
       "v.in line 1, columns 1-2"},
      {"block short of the right end",
       [](const ScratchFolder& f) { f.Write("v.in", Fixture("short_boundary.v.in")); },
       "boundary 2 has no node at the right end x = 100"},
  };
  for (const Case& c : cases) {
    ScratchFolder folder;
    c.Prepare(folder);
    folder.Write("v.bin", "earlier");
    const ProgramRun run = RunIn(folder, Veltab, "0\n");
    EXPECT_EQ(run.Status, 1) << c.Name;
    EXPECT_EQ(run.Out, "") << c.Name << ": neither note is printed";
    EXPECT_NE(run.Err.find(c.Report), std::string::npos) << c.Name << ": " << run.Err;
    EXPECT_EQ(folder.Read("v.bin"), "earlier") << c.Name;
  }
}

TEST(Veltab, OutputThatCannotBeCreated) {
  ScratchFolder folder;
  folder.Write("v.in", Fixture("worked_example.v.in"));
  std::filesystem::create_directory(folder / "v.bin");
  const ProgramRun run = RunIn(folder, Veltab, "0\n");
  EXPECT_EQ(run.Status, 1);
  EXPECT_EQ(run.Out, Notes);
  EXPECT_NE(run.Err.find("\"v.bin\""), std::string::npos) << run.Err;
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"v.bin", "v.in"}));
}

TEST(VeltabLegacy, EchoLinesAndPositionsAsRead) {
  ScratchFolder folder;
  folder.Write("v.in", Fixture("legacy_two_layers.v.in"));
  const ProgramRun run = RunIn(folder, VeltabLegacy, "");
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Out, " layer:           1\n"
                     " control:           0\n"
                     " layer:           2\n"
                     " control:           0\n"
                     " layer:           3\n"
                     " control:           0\n" +
                         EndLine);
  // Right end 140 whatever boundary 1 holds; -0.0 stays -0.0; nothing is added.
  EXPECT_EQ(folder.Read("v.bin"),
            Words({3,    2,    2,      2,      F(-0.0f), F(140), F(0), F(140), F(0),  F(140),
                   F(0), F(0), F(1),   F(2),   F(3),     F(4),   2,    2,      1,     1,
                   0,    F(0), F(140), F(140), F(1.5),   F(2),   F(3), F(140), F(2.5)}));
}

TEST(VeltabLegacy, SecondRunFailsAndLeavesTheFirstOutput) {
  ScratchFolder folder;
  folder.Write("v.in", Fixture("legacy_two_layers.v.in"));
  ASSERT_EQ(RunIn(folder, VeltabLegacy, "").Status, 0);
  const std::string first = folder.Read("v.bin");
  const ProgramRun second = RunIn(folder, VeltabLegacy, "");
  EXPECT_EQ(second.Status, 1);
  EXPECT_EQ(second.Out.find(EndLine), std::string::npos) << "no end line after a failure";
  EXPECT_NE(second.Err.find("veltab-legacy: cannot create \"v.bin\""), std::string::npos)
      << second.Err;
  EXPECT_EQ(folder.Read("v.bin"), first);
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"v.bin", "v.in"}));
}

TEST(VeltabLegacy, EarlyEndShowsTheEchoLinesSoFar) {
  ScratchFolder folder;
  folder.Write("v.in", Fixture("ends_in_boundary_block.v.in"));
  const ProgramRun run = RunIn(folder, VeltabLegacy, "");
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Out, " layer:           1\n"
                     " control:           1\n"
                     " layer:           1\n" +
                         UnexpectedEnd);
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"v.in"});
}

TEST(VeltabLegacy, ModelThatStopsShortOf140IsRefused) {
  ScratchFolder folder;
  folder.Write("v.in", Fixture("worked_example.v.in"));
  const ProgramRun run = RunIn(folder, VeltabLegacy, "");
  EXPECT_EQ(run.Status, 1);
  EXPECT_NE(run.Err.find("boundary 1 has no node at the right end x = 140"), std::string::npos)
      << run.Err;
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"v.in"});
}

// Asking for help or the version converts nothing; any other command line is not read.
TEST(Programs, LoneHelpOrVersionIsAnsweredAndConvertsNothing) {
  for (const std::string& program : {Veltab, VeltabLegacy}) {
    const std::string name = std::filesystem::path(program).filename().string();
    struct Case {
      std::vector<std::string> Arguments;
      std::string OutStart; // empty: converts as without arguments
    };
    const Case cases[] = {
        {{"--help"}, "Usage: " + name + "\n"},
        {{"--version"}, name + " 1."},
        {{"--help", "--version"}, ""},
        {{"-h"}, ""},
    };
    for (const Case& c : cases) {
      ScratchFolder folder;
      folder.Write("v.in", FileText(Examples / "v.in"));
      const ProgramRun run = testing::Child(folder, program, "0\n", {}, c.Arguments).Finish();
      EXPECT_EQ(run.Status, 0) << name << " " << c.Arguments[0] << run.Err;
      EXPECT_TRUE(run.Out.starts_with(c.OutStart)) << name << " " << run.Out;
      const bool converted = c.OutStart.empty();
      EXPECT_EQ(run.Out.ends_with(EndLine), converted) << name << " " << c.Arguments[0];
      EXPECT_EQ(folder.Names().size(), converted ? 2u : 1u) << name << " " << c.Arguments[0];
    }
    ScratchFolder folder;
    const ProgramRun full =
        testing::Child(folder, program, "", [] { ::dup2(::open("/dev/full", O_WRONLY), 1); },
                       {"--version"})
            .Finish();
    EXPECT_EQ(full.Status, 1) << name;
    EXPECT_TRUE(full.Err.find("standard output") != std::string::npos) << full.Err;
  }
}

TEST(Examples, SampleModelConvertsWithBothPrograms) {
  for (const std::string& program : {Veltab, VeltabLegacy}) {
    ScratchFolder folder;
    folder.Write("v.in", FileText(Examples / "v.in"));
    const ProgramRun run = RunIn(folder, program, "0\n");
    EXPECT_EQ(run.Status, 0) << program << run.Err;
    EXPECT_TRUE(run.Out.ends_with(EndLine)) << program;
    EXPECT_EQ(folder.Read("v.bin").size(), 344u) << program;
  }
}

} // namespace
} // namespace converter
