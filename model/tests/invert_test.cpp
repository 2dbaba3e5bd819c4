// refraction-model invert as a program: a generated line in, "v.in" out, and the model
// taken on by veltab and by refraction-model times.

#include <gtest/gtest.h>

#include <numbers>
#include <regex>
#include <string>
#include <vector>

#include "model/invert_run.h"
#include "model/testing/refraction_line.h"
#include "model/tests/program_run.h"
#include "picking/pick_files.h"

namespace model {
namespace {

using model_test::ProgramRun;
using model_test::RunIn;
using model_test::RunSubcommand;
using model_test::Scratch;

ProgramRun Invert(const Scratch& scratch, const std::vector<std::string>& arguments) {
  return RunSubcommand(scratch, "invert", arguments);
}

// A dipping refractor under a hilly surface, from x = -60 m (so the model is shifted).
std::vector<picking::ShotPicks> HillyLine(std::vector<double> sources) {
  testing::LineModel truth;
  truth.V1 = 650.0;
  truth.V2 = 2400.0;
  truth.Surface = [](double x) { return -2.0 * std::sin(2.0 * std::numbers::pi * x / 180.0); };
  truth.Refractor = [](double x) { return 11.0 + 0.03 * x; };
  testing::LineLayout layout;
  layout.Receivers = testing::EvenPositions(-60.0, 5.0, 48);
  layout.Sources = std::move(sources);
  layout.Elevations = true;
  return testing::MakeLine(truth, layout);
}

std::string RmsOf(const std::string& out) {
  std::smatch m;
  const std::regex rms("RMS misfit ([0-9.]+) ms");
  return std::regex_search(out, m, rms) ? m[1].str() : std::string();
}

// The whole loop: picks to "v.in", which veltab converts and times measures as invert did.
TEST(Invert, WritesAModelVeltabConvertsAndTimesMeasures) {
  Scratch scratch;
  scratch.Write("line.sgt", picking::WritePicksSgt(HillyLine({-60.0, 0.0, 60.0, 115.0, 175.0})));
  for (const char* units : {"m", "km"}) {
    const ProgramRun run = Invert(scratch, {"line.sgt", "-o", "line.v.in", "--units", units});
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Err, "");
    EXPECT_NE(run.Out.find("wrote line.v.in (2 layers, 48 nodes"), std::string::npos) << run.Out;
    EXPECT_NE(run.Out.find("shift 60 m (chosen: the leftmost position goes to 0)"),
              std::string::npos)
        << run.Out;
    EXPECT_NE(run.Out.find("surface: the sensors' elevations"), std::string::npos) << run.Out;
    const std::string rms = RmsOf(run.Out);
    ASSERT_FALSE(rms.empty()) << run.Out;
    EXPECT_LT(std::stod(rms), 1.0) << run.Out;

    const ProgramRun times =
        RunIn(scratch, REFRACTION_MODEL,
              {"times", "line.v.in", "line.sgt", "-o", "t.csv", "--units", units});
    ASSERT_EQ(times.Status, 0) << times.Err;
    EXPECT_EQ(RmsOf(times.Out), rms) << times.Out;

    Scratch veltab;
    veltab.Write("v.in", scratch.Read("line.v.in"));
    const ProgramRun converted = RunIn(veltab, VELTAB, {}, "0\n");
    EXPECT_EQ(converted.Status, 0) << converted.Out << converted.Err;
    EXPECT_NE(converted.Out.find("Stop - Program terminated."), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(veltab.Path() / "v.bin"));
  }
}

// Refusals and usage errors write nothing and leave an earlier model as it was.
TEST(Invert, RefusalsAndUsageErrorsWriteNothing) {
  Scratch scratch;
  scratch.Write("line.sgt", picking::WritePicksSgt(HillyLine({-60.0, 60.0, 175.0})));
  scratch.Write("one.sgt", picking::WritePicksSgt(HillyLine({-60.0})));
  std::vector<picking::ShotPicks> flat = HillyLine({-60.0, 175.0});
  flat[1].File = "second.sgy";
  for (picking::TraceGeometry& g : flat[1].Geometry)
    g = {};
  scratch.Write("nowhere.csv", picking::WritePicksCsv(flat));
  scratch.Write("broken.csv", "file,trace\n");
  const struct {
    std::vector<std::string> Arguments;
    int Status;
    const char* Says;
  } cases[] = {
      {{"one.sgt", "-o", "m.v.in"}, 1, "one.sgt: the picks come from one shot position only"},
      {{"one.sgt", "-o", "m.v.in"}, 1, "intercept-time model under the shot at -60 m"},
      {{"one.sgt", "-o", "m.v.in", "--units", "km"},
       1,
       "intercept-time model under the shot at -0.06 km"},
      {{"one.sgt", "-o", "m.v.in", "--units", "km"}, 1, " km/s, top 0.0"},
      {{"nowhere.csv", "-o", "m.v.in"},
       1,
       "nowhere.csv: shot 2 has every picked trace at its source"},
      {{"broken.csv", "-o", "m.v.in"}, 1, "broken.csv line 1 "},
      {{"missing.sgt", "-o", "m.v.in"}, 1, "missing.sgt cannot be opened"},
      {{"line.sgt"}, 2, "no output file given"},
      {{"line.sgt", "-o", "m.v.in", "--layers", "4"}, 2, "--layers takes 2 or 3, not 4"},
      {{"line.sgt", "-o", "m.v.in", "--smoothing", "-1"}, 2, "--smoothing needs a weight"},
      {{"line.sgt", "-o", "m.v.in", "--units", "ft"}, 2, "--units takes m or km"},
      {{"line.sgt", "-o", "line.sgt"}, 2, "would replace the picks"},
      {{"line.sgt", "-o", "m.v.in", "--shift", "3"}, 2, "unknown option --shift"},
      {{"line.sgt", "-o", "m.v.in/"},
       1,
       "m.v.in/ cannot be created: a name that ends with / names a folder, not a file"},
  };
  for (const auto& c : cases) {
    scratch.Write("m.v.in", "earlier");
    const ProgramRun run = Invert(scratch, c.Arguments);
    EXPECT_EQ(run.Status, c.Status) << c.Says;
    EXPECT_NE(run.Err.find(c.Says), std::string::npos) << run.Err;
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(scratch.Read("m.v.in"), "earlier") << c.Says;
  }
  const ProgramRun help = Invert(scratch, {"--help"});
  EXPECT_EQ(help.Status, 0);
  EXPECT_EQ(help.Out, InvertUsage);
}

} // namespace
} // namespace model
