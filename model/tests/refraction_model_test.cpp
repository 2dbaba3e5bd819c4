// refraction-model as a program, on models and picks written here; veltab beside it for its words.

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "converter/testing/model_text.h"
#include "model/testing/flat_model_text.h"
#include "model/tests/binary_model_text.h"
#include "model/tests/program_run.h"
#include "picking/pick_files.h"

namespace model {
namespace {

using converter::testing::BlockText;
using model_test::BinaryOf;
using model_test::ProgramRun;
using model_test::RunIn;
using model_test::RunSubcommand;
using model_test::Scratch;

ProgramRun Times(const Scratch& scratch, const std::vector<std::string>& arguments) {
  return RunSubcommand(scratch, "times", arguments);
}

// Two flat layers over 0..100 m: 500 m/s down to 10 m, 2000 m/s to 30 m (m and m/s), or the
// same in km and km/s.
std::string TwoLayerText(double scale = 1.0) {
  return testing::FlatModelText({0, 10 * scale, 30 * scale}, {500 * scale, 2000 * scale},
                                100 * scale);
}

double TwoLayerTime(double offset) {
  const double x = std::fabs(offset);
  return std::min(x / 500, x / 2000 + 2 * 10 * std::sqrt(1 / 500.0 / 500 - 1 / 2000.0 / 2000));
}

// Two shots at x0 and x0 + 96 m into receivers every 8 m, picked 1 ms late; trace 3 of the
// first shot unpicked. Positions shifted by x0 from the model's axis.
std::vector<picking::ShotPicks> Shots(double x0) {
  std::vector<picking::ShotPicks> shots;
  for (const double source : {0.0, 96.0}) {
    picking::ShotPicks shot;
    shot.File = "shot" + std::to_string(static_cast<int>(source)) + ".sgy";
    for (int r = 0; r <= 12; ++r) {
      const double receiver = 8.0 * r;
      shot.Geometry.push_back({source + x0, receiver + x0, receiver - source});
      shot.Picks.push_back(
          {!(source == 0 && r == 3), TwoLayerTime(receiver - source) + 0.001, 1.0f});
    }
    shots.push_back(shot);
  }
  return shots;
}

// The number after `label` in the summary, or NaN.
double SummaryNumber(const std::string& out, const std::string& label) {
  const auto at = out.find(label);
  return at == std::string::npos ? std::nan("") : std::stod(out.substr(at + label.size()));
}

std::vector<std::vector<std::string>> CsvRows(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    std::vector<std::string> cells;
    std::istringstream cut(line);
    for (std::string cell; std::getline(cut, cell, ',');)
      cells.push_back(cell);
    rows.push_back(cells);
  }
  return rows;
}

TEST(RefractionModelTimes, WritesARowAPickWithTheModelledTimeAndResidual) {
  const Scratch scratch;
  scratch.Write("v.in", TwoLayerText());
  scratch.Write("v.bin", BinaryOf(TwoLayerText()));
  scratch.Write("picks.csv", picking::WritePicksCsv(Shots(0)));
  scratch.Write("picks.sgt", picking::WritePicksSgt(Shots(0)));

  const ProgramRun run = Times(scratch, {"v.in", "picks.csv", "-o", "times.csv"});
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Err, "");
  // Every pick is 1 ms late; the network's times are a microsecond or so slow.
  EXPECT_NEAR(SummaryNumber(run.Out, "25 picks, RMS misfit "), 1.0, 0.005) << run.Out;
  EXPECT_NEAR(SummaryNumber(run.Out, "ms, largest residual "), 1.0, 0.005) << run.Out;
  EXPECT_NE(run.Out.find("shift 0 m (no position is negative)"), std::string::npos) << run.Out;
  const std::string times = scratch.Read("times.csv");
  const auto rows = CsvRows(times);
  ASSERT_EQ(rows.size(), 26u);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"source_x", "receiver_x", "offset", "picked",
                                               "modelled", "residual"}));
  for (std::size_t i = 1; i < rows.size(); ++i) {
    ASSERT_EQ(rows[i].size(), 6u);
    const double offset = std::stod(rows[i][2]);
    EXPECT_NEAR(std::stod(rows[i][4]), TwoLayerTime(offset), 0.05e-3) << times;
    EXPECT_DOUBLE_EQ(std::stod(rows[i][5]), std::stod(rows[i][3]) - std::stod(rows[i][4]));
  }
  EXPECT_EQ(rows[3][1], "16"); // the unpicked trace 3 has no row

  // The binary model and the .sgt picks give the same times.
  ASSERT_EQ(Times(scratch, {"v.bin", "picks.sgt", "-o", "times_bin.csv"}).Status, 0);
  const auto binaryRows = CsvRows(scratch.Read("times_bin.csv"));
  ASSERT_EQ(binaryRows.size(), rows.size());
  for (std::size_t i = 1; i < rows.size(); ++i)
    EXPECT_EQ(binaryRows[i], rows[i]);
}

TEST(RefractionModelTimes, KilometresAndTheShiftPlaceTheSurveyOnTheModel) {
  const Scratch scratch;
  scratch.Write("km.in", TwoLayerText(0.001));
  scratch.Write("picks.csv", picking::WritePicksCsv(Shots(-20)));
  const ProgramRun chosen = Times(scratch, {"km.in", "picks.csv", "--units", "km", "-o", "a.csv"});
  ASSERT_EQ(chosen.Status, 0) << chosen.Err;
  EXPECT_NEAR(SummaryNumber(chosen.Out, "RMS misfit "), 1.0, 0.005) << chosen.Out;
  EXPECT_NE(chosen.Out.find("shift 20 m (chosen: the leftmost position goes to 0)"),
            std::string::npos)
      << chosen.Out;
  EXPECT_EQ(CsvRows(scratch.Read("a.csv"))[1][0], "-20"); // positions as the picks give them

  const ProgramRun given =
      Times(scratch, {"km.in", "picks.csv", "--units=km", "--shift", "20", "-o", "b.csv"});
  ASSERT_EQ(given.Status, 0) << given.Err;
  EXPECT_NE(given.Out.find("shift 20 m (given)"), std::string::npos) << given.Out;
  EXPECT_EQ(scratch.Read("a.csv"), scratch.Read("b.csv"));
}

// Survey coordinates against a model's own axis: timed, but told, and every number written out.
TEST(RefractionModelTimes, ASurveyWhollyBesideTheModelIsToldOf) {
  const Scratch scratch;
  scratch.Write("v.in", TwoLayerText());
  scratch.Write("picks.csv", picking::WritePicksCsv(Shots(500000)));
  const std::string beside = "refraction-model: warning: every source and receiver lies beyond "
                             "the model's nodes (x = 0 to 100 m), where the model goes on as its "
                             "end nodes are: is the shift right?\n";
  const ProgramRun off = Times(scratch, {"v.in", "picks.csv", "-o", "a.csv"});
  ASSERT_EQ(off.Status, 0) << off.Err;
  EXPECT_NE(off.Out.find("ms (source 500000 m, receiver 5000"), std::string::npos) << off.Out;
  EXPECT_TRUE(off.Out.ends_with("shift 0 m (no position is negative)\n" + beside)) << off.Out;

  const ProgramRun on = Times(scratch, {"v.in", "picks.csv", "--shift=-500000", "-o", "b.csv"});
  ASSERT_EQ(on.Status, 0) << on.Err;
  EXPECT_TRUE(on.Out.ends_with("shift -500000 m (given)\n")) << on.Out;
  EXPECT_NEAR(SummaryNumber(on.Out, "RMS misfit "), 1.0, 0.005) << on.Out;
}

TEST(RefractionModelTimes, RefusesAModelInVeltabsOwnWords) {
  const std::string good = TwoLayerText();
  struct Case {
    std::string Name, Text;
  } cases[] = {
      {"a bad field", " 1   0.00 2.0.00\n" + good.substr(good.find('\n') + 1)},
      {"no node at the right end", BlockText(1, {0, 100}, {0, 0}) + BlockText(1, {0, 100}, {5, 5}) +
                                       BlockText(1, {0, 100}, {6, 6}) +
                                       BlockText(2, {0, 90}, {10, 10}, false)},
      {"an end inside a velocity block", BlockText(1, {0, 100}, {0, 0}) + " 1   0.00 100.00\n"},
      {"more boundaries than veltab holds", converter::testing::LargestModelText(32)},
  };
  for (const Case& c : cases) {
    const Scratch scratch;
    scratch.Write("v.in", c.Text);
    scratch.Write("picks.csv", picking::WritePicksCsv(Shots(0)));
    const ProgramRun veltab = RunIn(scratch, VELTAB, {}, "0\n");
    // veltab reports on standard error, or the end of the file on standard output.
    std::string words = veltab.Err.empty() ? veltab.Out : veltab.Err;
    words = words.substr(words.find_first_not_of(' '));
    if (words.starts_with("veltab: "))
      words = words.substr(8);
    ASSERT_FALSE(words.empty()) << c.Name;
    std::filesystem::remove(scratch / "v.bin");

    const ProgramRun run = Times(scratch, {"v.in", "picks.csv", "-o", "times.csv"});
    EXPECT_EQ(run.Status, 1) << c.Name;
    EXPECT_EQ(run.Err, "refraction-model: v.in: " + words) << c.Name;
    EXPECT_EQ(run.Out, "") << c.Name;
    EXPECT_EQ(scratch.Names(), (std::vector<std::string>{"picks.csv", "v.in"})) << c.Name;
  }
}

TEST(RefractionModelTimes, RefusalsAndUsageNameTheFaultAndWriteNothing) {
  const std::string binary = BinaryOf(TwoLayerText());
  struct Case {
    std::string Name;
    std::vector<std::string> Arguments;
    int Status;
    std::string Said; // on standard error
  } cases[] = {
      {"no model file",
       {"none.in", "picks.csv", "-o", "t.csv"},
       1,
       "refraction-model: none.in: cannot open \"none.in\" for reading: No such file or directory"},
      {"a short v.bin",
       {"short.bin", "picks.csv", "-o", "t.csv"},
       1,
       "refraction-model: short.bin: byte 48: the file ends where the depth of boundary 2 is due"},
      {"v.bin with bytes after it",
       {"long.bin", "picks.csv", "-o", "t.csv"},
       1,
       "byte " + std::to_string(binary.size()) + ": 2 bytes follow the end of the model"},
      {"no picks file",
       {"v.in", "none.csv", "-o", "t.csv"},
       1,
       "refraction-model: none.csv cannot be opened: No such file or directory"},
      {"a bad picks line",
       {"v.in", "bad.csv", "-o", "t.csv"},
       1,
       "refraction-model: bad.csv line 2 holds a field"},
      {"no picked trace",
       {"v.in", "empty.csv", "-o", "t.csv"},
       1,
       "empty.csv holds no picked trace"},
      {"no output", {"v.in", "picks.csv"}, 2, "no output file given"},
      {"unknown option",
       {"v.in", "picks.csv", "-o", "t.csv", "--fast"},
       2,
       "unknown option --fast"},
      {"bad units",
       {"v.in", "picks.csv", "-o", "t.csv", "--units", "cm"},
       2,
       "--units takes m or km"},
      {"bad shift",
       {"v.in", "picks.csv", "-o", "t.csv", "--shift", "1e999"},
       2,
       "--shift needs a number"},
      {"a shift that rounds the positions",
       {"v.in", "picks.csv", "-o", "t.csv", "--shift", "1e30"},
       1,
       "refraction-model: picks.csv: its positions shifted by 1e+30 m are no longer kept to the "
       "millimetre by the precision of numbers (is --shift too large?); nothing written\n"},
      {"output over an input",
       {"v.in", "picks.csv", "-o", "picks.csv"},
       2,
       "would replace an input"},
      {"three files", {"v.in", "picks.csv", "x", "-o", "t.csv"}, 2, "not 3 files"},
      {"an absent output ending in /",
       {"v.in", "picks.csv", "-o", "t.csv/"},
       1,
       "refraction-model: t.csv/ cannot be created: a name that ends with / names a folder, not a "
       "file; nothing written"},
  };
  for (const Case& c : cases) {
    const Scratch scratch;
    scratch.Write("v.in", TwoLayerText());
    scratch.Write("short.bin", binary.substr(0, 50));
    scratch.Write("long.bin", binary + "xy");
    scratch.Write("picks.csv", picking::WritePicksCsv(Shots(0)));
    scratch.Write("bad.csv", std::string(picking::PicksCsvHeader) + "\na.sgy,0,0,x,0,0.1,1\n");
    scratch.Write("empty.csv", std::string(picking::PicksCsvHeader) + "\na.sgy,0,0,8,8,,\n");
    const auto before = scratch.Names();
    const ProgramRun run = Times(scratch, c.Arguments);
    EXPECT_EQ(run.Status, c.Status) << c.Name << ": " << run.Err;
    EXPECT_NE(run.Err.find(c.Said), std::string::npos) << c.Name << ": " << run.Err;
    EXPECT_EQ(run.Out, "") << c.Name;
    EXPECT_EQ(scratch.Names(), before) << c.Name;
  }
}

// A report that cannot be shown fails the run, and says what the run wrote before it.
TEST(RefractionModel, AFullStandardOutputIsToldWithTheFileWrittenBeforeIt) {
  const Scratch scratch;
  scratch.Write("v.in", TwoLayerText());
  scratch.Write("picks.sgt", picking::WritePicksSgt(Shots(0)));
  const std::string full = "refraction-model: standard output cannot be written: No space left "
                           "on device";
  const struct {
    std::vector<std::string> Arguments;
    std::string Err;
  } cases[] = {
      {{"--version"}, full + "\n"},
      {{"times", "--help"}, full + "\n"},
      {{"times", "v.in", "picks.sgt", "-o", "t.csv"}, full + "; t.csv was written completely\n"},
      {{"invert", "picks.sgt", "-o", "m.v.in"}, full + "; m.v.in was written completely\n"},
  };
  for (const auto& c : cases) {
    const ProgramRun run = RunIn(scratch, REFRACTION_MODEL, c.Arguments, "", "/dev/full");
    EXPECT_EQ(run.Status, 1) << c.Err;
    EXPECT_EQ(run.Err, c.Err);
  }
  EXPECT_EQ(CsvRows(scratch.Read("t.csv")).size(), 26u);
  EXPECT_NE(scratch.Read("m.v.in").find("    0.00"), std::string::npos);
}

TEST(RefractionModel, HelpVersionAndSubcommands) {
  const Scratch scratch;
  struct Case {
    std::vector<std::string> Arguments;
    int Status;
    std::string Out, Err;
  } cases[] = {
      {{"--version"}, 0, "refraction-model 1.0.0.0\n", ""},
      {{"times", "-V"}, 0, "refraction-model 1.0.0.0\n", ""},
      {{"--help"}, 0, "Usage: refraction-model times MODEL PICKS -o TIMES.csv", ""},
      {{"times", "--help"}, 0, "  --shift METRES", ""},
      {{}, 2, "", "refraction-model: no subcommand given\nUsage:"},
      {{"timed"}, 2, "", "refraction-model: unknown subcommand timed\n"},
  };
  for (const Case& c : cases) {
    const ProgramRun run = RunIn(scratch, REFRACTION_MODEL, c.Arguments);
    EXPECT_EQ(run.Status, c.Status);
    EXPECT_NE(run.Out.find(c.Out), std::string::npos) << run.Out;
    if (c.Out.empty()) {
      EXPECT_EQ(run.Out, "");
    }
    EXPECT_NE(run.Err.find(c.Err), std::string::npos) << run.Err;
    if (c.Err.empty()) {
      EXPECT_EQ(run.Err, "");
    }
  }
}

} // namespace
} // namespace model
