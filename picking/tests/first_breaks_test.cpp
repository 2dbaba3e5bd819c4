// first-breaks as a program, on shot files written here.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "picking/first_breaks_run.h"
#include "picking/pick_files.h"
#include "picking/shot_file.h"
#include "picking/survey_picking.h"
#include "picking/testing/survey_gather.h"
#include "picking/testing/synthetic_gather.h"
#include "picking/tests/shot_file_writer.h"

namespace picking {
namespace {

using testing::Scratch;

struct ProgramRun {
  int Status = -1;
  std::string Out, Err;
};

std::string Quote(const std::string& s) {
  std::string q = "'";
  for (const char c : s)
    q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// stdoutTo: where standard output goes (a file of the scratch folder by default).
ProgramRun RunProgram(const Scratch& scratch, const std::vector<std::string>& arguments,
                      const std::string& stdoutTo = "") {
  std::string command = "exec " + Quote(FIRST_BREAKS);
  for (const std::string& a : arguments) {
    command += ' ';
    command += Quote(a);
  }
  const std::string out = stdoutTo.empty() ? scratch.File(".stdout") : stdoutTo;
  const std::string err = scratch.File(".stderr");
  command = "sh -c " + Quote(command) + " </dev/null >" + Quote(out) + " 2>" + Quote(err);
  ProgramRun run;
  const int status = std::system(command.c_str());
  run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  if (stdoutTo.empty()) {
    run.Out = testing::ReadText(out);
    std::filesystem::remove(out);
  }
  run.Err = testing::ReadText(err);
  std::filesystem::remove(err);
  return run;
}

testing::SyntheticGather Shot(testing::SourceAt at, std::uint64_t seed) {
  testing::GatherSpec spec;
  spec.Layers = {{400, 6}, {1800, 0}};
  spec.Traces = 24;
  spec.Spacing = 2.0;
  spec.Source = at;
  spec.Samples = 600;
  spec.Snr = 8.0;
  spec.DelaysDiffer = true;
  spec.DeadTraces = {7};
  spec.NoiseTraces = {15};
  spec.Seed = seed;
  return testing::MakeGather(spec);
}

// Coordinates in decimetres: receivers every 2 m from 100 m, the source 1 m before them, as
// the shots from the start have it.
testing::ShotHeaders Coordinates(std::size_t traces) {
  testing::ShotHeaders h;
  for (std::size_t t = 0; t < traces; ++t) {
    h.SourceX.push_back(990);
    h.GroupX.push_back(static_cast<std::int32_t>(1000 + 20 * t));
  }
  return h;
}

TEST(FirstBreaks, WritesTheLibrarysPicksForEveryFile) {
  const Scratch scratch;
  const std::string a = scratch.File("shot 1.sgy"), b = scratch.File("shot,2.sgy");
  const auto gatherA = Shot(testing::SourceAt::Start, 3);
  const auto gatherB = Shot(testing::SourceAt::End, 4);
  testing::WriteBytes(a, testing::ShotFileBytes(gatherA.Data, Coordinates(24)));
  testing::ShotHeaders offsets; // offsets only, with elevations
  for (std::int32_t t = 0; t < 24; ++t) {
    offsets.Offset.push_back(-50 + 2 * t);
    offsets.Elevation.push_back(300 + t);
  }
  testing::WriteBytes(b, testing::ShotFileBytes(gatherB.Data, offsets));

  const ProgramRun csv = RunProgram(scratch, {a, b, "-o", scratch.File("picks.csv")});
  ASSERT_EQ(csv.Status, 0) << csv.Err;
  EXPECT_EQ(csv.Err, "");
  EXPECT_NE(csv.Out.find("first-breaks: wrote " + scratch.File("picks.csv") + " (2 shots, "),
            std::string::npos)
      << csv.Out;
  std::vector<ShotPicks> shots;
  ASSERT_EQ(ReadPicksCsv(testing::ReadText(scratch.File("picks.csv")), shots), PickFileOutcome{});
  ASSERT_EQ(shots.size(), 2u);

  // The library over the same file, as the window's Auto runs it.
  for (std::size_t k = 0; k < 2; ++k) {
    ShotFile file;
    ASSERT_EQ(ReadShotFile(k == 0 ? a : b, file).Status, ShotFileStatus::Read);
    for (const TraceGeometry& g : shots[k].Geometry)
      file.Gather.Offset.push_back(g.Offset);
    EXPECT_EQ(shots[k].File, k == 0 ? a : b);
    EXPECT_EQ(shots[k].Picks, PickGather(file.Gather, PickerSettings{}));
    EXPECT_FALSE(shots[k].Picks[7].Picked) << "dead";
    EXPECT_GE(std::count_if(shots[k].Picks.begin(), shots[k].Picks.end(),
                            [](const Pick& p) { return p.Picked; }),
              20);
  }
  EXPECT_EQ(shots[0].Geometry[3], (TraceGeometry{99, 106, 7}));
  EXPECT_EQ(shots[1].Geometry[3], (TraceGeometry{0, -44, -44}));

  // The same picks as unified data, with the elevations the second file has.
  ASSERT_EQ(RunProgram(scratch, {"-q", a, b, "-o", scratch.File("picks.SGT")}).Status, 0);
  std::vector<ShotPicks> sgt;
  ASSERT_EQ(ReadPicksSgt(testing::ReadText(scratch.File("picks.SGT")), sgt), PickFileOutcome{});
  std::vector<double> written, read;
  for (const auto& s : shots)
    for (const Pick& p : s.Picks)
      if (p.Picked)
        written.push_back(p.Time);
  for (const auto& s : sgt)
    for (const Pick& p : s.Picks)
      read.push_back(p.Time);
  std::sort(written.begin(), written.end());
  std::sort(read.begin(), read.end());
  EXPECT_EQ(read, written);
}

TEST(FirstBreaks, WindowAndSpacing) {
  const Scratch scratch;
  const std::string shot = scratch.File("bare.sgy");
  const auto gather = Shot(testing::SourceAt::Middle, 5);
  testing::WriteBytes(shot, testing::ShotFileBytes(gather.Data, testing::ShotHeaders{}));

  const ProgramRun refused = RunProgram(scratch, {shot, "-o", scratch.File("p.csv")});
  EXPECT_EQ(refused.Status, 1);
  EXPECT_NE(refused.Err.find(shot + ": has no source or receiver positions"), std::string::npos)
      << refused.Err;

  ASSERT_EQ(RunProgram(scratch, {"--spacing", "2.5", "--window=0.01:0.03", shot, "-o",
                                 scratch.File("p.csv")})
                .Status,
            0);
  std::vector<ShotPicks> shots;
  ASSERT_EQ(ReadPicksCsv(testing::ReadText(scratch.File("p.csv")), shots), PickFileOutcome{});
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_EQ(shots[0].Geometry[4], (TraceGeometry{0, 10, 10}));
  std::size_t picked = 0;
  for (std::size_t t = 0; t < shots[0].Picks.size(); ++t) {
    const Pick& p = shots[0].Picks[t];
    if (!p.Picked)
      continue;
    ++picked;
    EXPECT_GE(p.Time, 0.01);
    EXPECT_LE(p.Time, 0.03);
  }
  EXPECT_GT(picked, 0u);
}

TEST(FirstBreaks, RefusesAFileAndWritesNothing) {
  const Scratch scratch;
  const std::string good = scratch.File("good.sgy");
  const auto gather = Shot(testing::SourceAt::Start, 6);
  testing::WriteBytes(good, testing::ShotFileBytes(gather.Data, Coordinates(24)));
  auto badFormat = testing::ShotFileBytes(gather.Data, Coordinates(24));
  badFormat[3200 + 24] = 5;
  testing::WriteBytes(scratch.File("format.sgy"), badFormat);
  testing::WriteBytes(scratch.File("short.sgy"), std::vector<unsigned char>(1000, ' '));
  auto headersOnly = badFormat;
  headersOnly.resize(3600 + 100);
  headersOnly[3200 + 24] = 1;
  testing::WriteBytes(scratch.File("empty.sgy"), headersOnly);
  const std::string output = scratch.File("picks.sgt");
  testing::WriteBytes(output, {'o', 'l', 'd'});

  struct Case {
    std::string File, Why;
  } const cases[] = {
      {scratch.File("missing.sgy"), "cannot be opened: No such file or directory"},
      {scratch.File("short.sgy"), "is shorter than the 3600 bytes"},
      {scratch.File("format.sgy"), "is not in the PC format"},
      {scratch.File("empty.sgy"), "holds no whole trace"},
      {scratch.File(""), "cannot be read: Is a directory"},
  };
  for (const Case& c : cases) {
    const ProgramRun run = RunProgram(scratch, {good, c.File, "-o", output});
    EXPECT_EQ(run.Status, 1) << c.File;
    EXPECT_NE(run.Err.find("first-breaks: " + c.File + ": " + c.Why), std::string::npos) << run.Err;
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(testing::ReadText(output), "old");
  }
  // An output that cannot take the picks.
  std::filesystem::create_directory(scratch.File("folder.csv"));
  const ProgramRun folder = RunProgram(scratch, {good, "-o", scratch.File("folder.csv")});
  EXPECT_EQ(folder.Status, 1);
  EXPECT_NE(folder.Err.find(scratch.File("folder.csv") + " is not a regular file"),
            std::string::npos)
      << folder.Err;
  std::filesystem::permissions(output, std::filesystem::perms::owner_read);
  const ProgramRun readOnly = RunProgram(scratch, {good, "-o", output});
  EXPECT_EQ(readOnly.Status, 1);
  EXPECT_NE(readOnly.Err.find(output + " is read-only; nothing written"), std::string::npos)
      << readOnly.Err;
  EXPECT_EQ(testing::ReadText(output), "old");
  std::filesystem::remove(scratch.File("folder.csv"));

  const auto names = scratch.Names(); // sorted
  EXPECT_EQ(names, (std::vector<std::string>{"empty.sgy", "format.sgy", "good.sgy", "picks.sgt",
                                             "short.sgy"}))
      << "no temporary left";
}

TEST(FirstBreaks, UsageHelpVersionAndAFailingStandardOutput) {
  const Scratch scratch;
  const std::string shot = scratch.File("s.sgy");
  testing::WriteBytes(
      shot, testing::ShotFileBytes(Shot(testing::SourceAt::Start, 7).Data, Coordinates(24)));
  const std::vector<std::vector<std::string>> usage = {
      {},
      {shot},
      {"-o", scratch.File("p.csv")},
      {shot, "-o", scratch.File("p.txt")},
      {shot, "-o"},
      {shot, "-o", "a.csv", "-o", "b.csv"},
      {shot, "-o", "p.csv", "--window", "0.2"},
      {shot, "-o", "p.csv", "--window", "0.2:0.1"},
      {shot, "-o", "p.csv", "--window", "0:nan"},
      {shot, "-o", "p.csv", "--spacing", "0"},
      {shot, "-o", "p.csv", "--spacing=-1"},
      {shot, "-o", "p.csv", "--frobnicate"},
      {shot, "-o", "p.csv", "--band", "100"},
      {shot, "-o", "p.csv", "--band", "200:100"},
      {shot, "-o", "p.csv", "--band", "-5:100"},
      {shot, "-o", "p.csv", "--band", "1e-300:100"},
      {shot, "-o", "p.csv", "--band", "0:0.001"},
      {shot, "-o", "p.csv", "--band=10:100", "--band=10:200"},
      {shot, "-o", "p.csv", "--agc", "0"},
      {shot, "-o", "p.csv", "--agc", "inf"},
      {shot, "-o", "p.csv", "--velocities", "0:8000"},
      {shot, "-o", "p.csv", "--velocities", "3000:2000"},
  };
  for (const auto& arguments : usage) {
    const ProgramRun run = RunProgram(scratch, arguments);
    EXPECT_EQ(run.Status, 2) << (arguments.empty() ? "" : arguments.back());
    EXPECT_NE(run.Err.find("Usage: first-breaks"), std::string::npos);
  }
  // A name ending in / names no picks file, whether or not such a folder exists: told as what
  // it is, not as a folder that may not be there.
  const ProgramRun slash = RunProgram(scratch, {shot, "-o", scratch.File("p.sgt/")});
  EXPECT_EQ(slash.Status, 2);
  EXPECT_NE(slash.Err.find("the output file must end in .csv or .sgt: " + scratch.File("p.sgt/")),
            std::string::npos)
      << slash.Err;
  EXPECT_EQ(slash.Err.find("folder"), std::string::npos) << slash.Err;
  const ProgramRun help = RunProgram(scratch, {"--help"});
  EXPECT_EQ(help.Status, 0);
  EXPECT_TRUE(help.Out.starts_with("Usage: first-breaks [options] FILE... -o PICKS.csv|PICKS.sgt"));
  EXPECT_EQ(RunProgram(scratch, {"-V"}).Out, "first-breaks 1.0.0.0\n");

  EXPECT_EQ(RunProgram(scratch, {"--version"}, "/dev/full").Status, 1);
  const ProgramRun full = RunProgram(scratch, {shot, "-o", scratch.File("p.csv")}, "/dev/full");
  EXPECT_EQ(full.Status, 1);
  EXPECT_NE(full.Err.find("standard output cannot be written: No space left on device; " +
                          scratch.File("p.csv") + " was written completely"),
            std::string::npos)
      << full.Err;
  std::vector<ShotPicks> written;
  EXPECT_EQ(ReadPicksCsv(testing::ReadText(scratch.File("p.csv")), written), PickFileOutcome{})
      << "as the message says";
  EXPECT_EQ(RunProgram(scratch, {"-q", shot, "-o", scratch.File("p.csv")}, "/dev/full").Status, 0)
      << "quiet writes nothing there";
}

TEST(FirstBreaks, AnOutputThatIsAShotFileIsRefusedUnderAnyName) {
  const Scratch scratch;
  // A SEG-Y file may carry any name, .csv among them.
  const std::string shot = scratch.File("shot.csv");
  const auto bytes =
      testing::ShotFileBytes(Shot(testing::SourceAt::Start, 8).Data, Coordinates(24));
  testing::WriteBytes(shot, bytes);
  std::filesystem::create_symlink(shot, scratch.File("link.sgt"));
  std::filesystem::create_hard_link(shot, scratch.File("hard.csv"));
  const std::string dotted = (std::filesystem::path(scratch.Path()) / "." / "shot.csv").string();
  for (const std::string& output :
       {shot, dotted, scratch.File("link.sgt"), scratch.File("hard.csv")}) {
    const ProgramRun run = RunProgram(scratch, {shot, "-o", output});
    EXPECT_EQ(run.Status, 1) << output;
    EXPECT_EQ(run.Err,
              "first-breaks: " + output + " is the shot file " + shot + "; nothing written\n");
    EXPECT_EQ(testing::ReadText(shot), std::string(bytes.begin(), bytes.end()));
  }
  EXPECT_TRUE(std::filesystem::is_symlink(scratch.File("link.sgt")));
}

TEST(FirstBreaks, AFileGivenTwiceIsPickedOnce) {
  const Scratch scratch;
  const std::string shot = scratch.File("s.sgy");
  testing::WriteBytes(
      shot, testing::ShotFileBytes(Shot(testing::SourceAt::Start, 9).Data, Coordinates(24)));
  const std::string again = (std::filesystem::path(scratch.Path()) / "." / "s.sgy").string();
  const ProgramRun run = RunProgram(scratch, {shot, again, shot, "-o", scratch.File("p.csv")});
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Err, "first-breaks: warning: " + again + " is the same file as " + shot +
                         "; picked once\n"
                         "first-breaks: warning: " +
                         shot + " is the same file as " + shot + "; picked once\n");
  std::vector<ShotPicks> shots;
  ASSERT_EQ(ReadPicksCsv(testing::ReadText(scratch.File("p.csv")), shots), PickFileOutcome{});
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_EQ(shots[0].Picks.size(), 24u);
  EXPECT_NE(run.Out.find("(1 shot, "), std::string::npos) << run.Out;
}

TEST(FirstBreaks, PositionsThatTellNothingGiveWayOrAreRefused) {
  const Scratch scratch;
  const auto gather = Shot(testing::SourceAt::Start, 10);
  // Source X the same on every trace, group X zero, offsets 5 to 120 m.
  testing::ShotHeaders degenerate;
  testing::ShotHeaders noOffsets, oneOffset;
  for (std::int32_t t = 0; t < 24; ++t) {
    degenerate.SourceX.push_back(115);
    degenerate.Offset.push_back(5 + 5 * t);
    noOffsets.SourceX.push_back(115);
    oneOffset.SourceX.push_back(115);
    oneOffset.Offset.push_back(30);
  }
  testing::WriteBytes(scratch.File("degenerate.sgy"),
                      testing::ShotFileBytes(gather.Data, degenerate));
  testing::WriteBytes(scratch.File("none.sgy"), testing::ShotFileBytes(gather.Data, noOffsets));
  testing::WriteBytes(scratch.File("one.sgy"), testing::ShotFileBytes(gather.Data, oneOffset));

  const ProgramRun run =
      RunProgram(scratch, {scratch.File("degenerate.sgy"), "-o", scratch.File("p.sgt")});
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_NE(run.Err.find("warning: " + scratch.File("degenerate.sgy") +
                         ": its group X puts every receiver at one place; the receivers are "
                         "placed by the offsets"),
            std::string::npos)
      << run.Err;
  std::vector<ShotPicks> sgt;
  ASSERT_EQ(ReadPicksSgt(testing::ReadText(scratch.File("p.sgt")), sgt), PickFileOutcome{});
  const std::string text = testing::ReadText(scratch.File("p.sgt"));
  EXPECT_TRUE(text.starts_with("25 # sensors\n#x y\n11.5 0\n16.5 0\n")) << text;

  for (const char* name : {"none.sgy", "one.sgy"}) {
    const ProgramRun refused =
        RunProgram(scratch, {scratch.File(name), "-o", scratch.File("q.csv")});
    EXPECT_EQ(refused.Status, 1) << name;
    EXPECT_NE(refused.Err.find(scratch.File(name) + ": has no source or receiver positions"),
              std::string::npos)
        << refused.Err;
    EXPECT_EQ(
        RunProgram(scratch, {"--spacing", "2", scratch.File(name), "-o", scratch.File("q.csv")})
            .Status,
        0);
  }
  // Positions past the range of numbers: refused, never written as inf.
  const ProgramRun huge = RunProgram(
      scratch, {"--spacing", "1e308", scratch.File("none.sgy"), "-o", scratch.File("huge.csv")});
  EXPECT_EQ(huge.Status, 1);
  EXPECT_NE(huge.Err.find(scratch.File("none.sgy") + ": has positions beyond the range of numbers"),
            std::string::npos)
      << huge.Err;
  EXPECT_FALSE(std::filesystem::exists(scratch.File("huge.csv")));
}

TEST(FirstBreaks, ElevationsOfAnEndOnShotGoToTheSgtWithTheSources) {
  const Scratch scratch;
  testing::ShotHeaders h = Coordinates(24); // the source off the spread
  for (std::int32_t t = 0; t < 24; ++t)
    h.Elevation.push_back(300 + t);
  h.SourceElevation = 299;
  testing::WriteBytes(scratch.File("s.sgy"),
                      testing::ShotFileBytes(Shot(testing::SourceAt::Start, 11).Data, h));
  ASSERT_EQ(RunProgram(scratch, {scratch.File("s.sgy"), "-o", scratch.File("p.sgt")}).Status, 0);
  const std::string text = testing::ReadText(scratch.File("p.sgt"));
  EXPECT_TRUE(text.starts_with("25 # sensors\n#x y z\n99 0 299\n100 0 300\n102 0 301\n")) << text;
}

TEST(FirstBreaks, ConditioningAndTheReciprocityOfASurvey) {
  const Scratch scratch;
  // Two shots at either end of one spread: the traces between the two source positions are
  // reciprocal pairs.
  testing::ShotHeaders forward, reverse;
  for (std::int32_t t = 0; t < 24; ++t) {
    forward.SourceX.push_back(0);
    forward.GroupX.push_back(20 * t);
    reverse.SourceX.push_back(460);
    reverse.GroupX.push_back(20 * t);
  }
  const auto a = Shot(testing::SourceAt::Start, 12);
  const auto b = Shot(testing::SourceAt::End, 13);
  testing::WriteBytes(scratch.File("a.sgy"), testing::ShotFileBytes(a.Data, forward));
  testing::WriteBytes(scratch.File("b.sgy"), testing::ShotFileBytes(b.Data, reverse));
  const ProgramRun run =
      RunProgram(scratch, {"--band", "20:1000", "--agc", "0.1", scratch.File("a.sgy"),
                           scratch.File("b.sgy"), "-o", scratch.File("p.csv")});
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_NE(run.Out.find("first-breaks: reciprocity: 1 pair, mean |misfit| "), std::string::npos)
      << run.Out;
  const ProgramRun nyquist =
      RunProgram(scratch, {"--band", "0:3000", scratch.File("a.sgy"), "-o", scratch.File("q.csv")});
  EXPECT_EQ(nyquist.Status, 1);
  EXPECT_NE(nyquist.Err.find(scratch.File("a.sgy") +
                             ": cannot be filtered by --band: its Nyquist frequency is 2000 Hz"),
            std::string::npos)
      << nyquist.Err;
  // Options that leave nothing to pick are still the user's, but the empty result is named.
  const ProgramRun hidden =
      RunProgram(scratch, {"--window", "0:1e-300", "--agc", "0.001", scratch.File("a.sgy"), "-o",
                           scratch.File("q.csv")});
  EXPECT_EQ(hidden.Status, 0);
  EXPECT_NE(hidden.Err.find("first-breaks: warning: " + scratch.File("a.sgy") +
                            ": no trace picked under --window 0:1e-300 --agc 0.001, which may "
                            "hide every arrival"),
            std::string::npos)
      << hidden.Err;
  EXPECT_EQ(run.Err.find("no trace picked"), std::string::npos) << run.Err;
}

// Five field-like shots over one spread, the head waves of two fading: first-breaks writes
// the survey's picks as the library makes them (every shot picked, then the survey together)
// and tells what the refractor lines moved; the counts are of the picks written.
TEST(FirstBreaks, TheSurveyTogetherAsTheLibraryPicksIt) {
  const Scratch scratch;
  testing::FieldSpec base;
  base.Layers = {{500, 8}, {4500, 0}};
  base.Seed = 223;
  const std::vector<double> sources = {-30.0, -2.5, 57.5, 117.5, 145.0};
  std::vector<testing::FieldSpec> specs = testing::SurveySpecs(base, sources);
  specs[1].HeadWaveFade = specs[3].HeadWaveFade = 2.0;
  const testing::FieldSurvey survey = testing::MakeFieldSurvey(specs);
  std::vector<std::string> arguments;
  for (std::size_t s = 0; s < specs.size(); ++s) {
    testing::ShotHeaders h; // decimetres
    for (std::size_t t = 0; t < 24; ++t) {
      h.SourceX.push_back(static_cast<std::int32_t>(std::lround(10 * sources[s])));
      h.GroupX.push_back(static_cast<std::int32_t>(50 * t));
    }
    arguments.push_back(scratch.File("shot" + std::to_string(s) + ".sgy"));
    testing::WriteBytes(arguments.back(), testing::ShotFileBytes(survey.Gathers[s].Data, h));
  }
  arguments.insert(arguments.end(), {"-o", scratch.File("p.csv")});
  const ProgramRun run = RunProgram(scratch, arguments);
  ASSERT_EQ(run.Status, 0) << run.Err;
  std::vector<ShotPicks> written;
  ASSERT_EQ(ReadPicksCsv(testing::ReadText(scratch.File("p.csv")), written), PickFileOutcome{});
  ASSERT_EQ(written.size(), specs.size());

  std::vector<ShotPicks> library = written;
  std::vector<ShotFile> files(specs.size());
  for (std::size_t s = 0; s < specs.size(); ++s) {
    ASSERT_EQ(ReadShotFile(arguments[s], files[s]).Status, ShotFileStatus::Read);
    for (const TraceGeometry& g : written[s].Geometry)
      files[s].Gather.Offset.push_back(g.Offset);
    library[s].Picks = PickGather(files[s].Gather, PickerSettings{});
  }
  const SurveyReconciliation done =
      ReconcileSurvey(library, [&](std::size_t s) { return &files[s].Gather; });
  ASSERT_GT(done.Refractors.Lines + done.Refractors.Onsets, 0u);
  for (std::size_t s = 0; s < specs.size(); ++s)
    EXPECT_EQ(written[s].Picks, library[s].Picks) << s;
  EXPECT_NE(run.Out.find(RefractorText(done.Refractors)), std::string::npos) << run.Out;
  std::size_t picks = 0;
  for (std::size_t s = 0; s < specs.size(); ++s) {
    const auto n = static_cast<std::size_t>(std::count_if(
        written[s].Picks.begin(), written[s].Picks.end(), [](const Pick& p) { return p.Picked; }));
    picks += n;
    EXPECT_NE(run.Out.find(arguments[s] + ": " + std::to_string(n) + " of 24 traces picked\n"),
              std::string::npos)
        << run.Out;
  }
  EXPECT_NE(run.Out.find("(5 shots, " + std::to_string(picks) + " picks)"), std::string::npos)
      << run.Out;
}

// The lines of a summary that begin with a text.
std::vector<std::string> LinesStarting(const std::string& text, const std::string& start) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  while (from < text.size()) {
    const std::size_t end = std::min(text.find('\n', from), text.size());
    if (text.compare(from, start.size(), start) == 0)
      lines.push_back(text.substr(from, end - from));
    from = end + 1;
  }
  return lines;
}

// A line recorded into one file, five field-like shots (two fading far, three standing on
// receivers, so that there are reciprocal pairs) each its own field record: first-breaks picks
// each as a gather of its own and the survey of them together, as it picks the same shots
// given as five files, and writes them under the file's trace numbers.
TEST(FirstBreaks, AFileOfSeveralShotsIsPickedAsItsShotsInFilesOfTheirOwn) {
  const Scratch scratch;
  testing::FieldSpec base;
  base.Layers = {{500, 8}, {4500, 0}};
  base.Seed = 224;
  const std::vector<double> sources = {-30.0, 0.0, 55.0, 115.0, 145.0};
  std::vector<testing::FieldSpec> specs = testing::SurveySpecs(base, sources);
  specs[1].HeadWaveFade = specs[3].HeadWaveFade = 2.0;
  const testing::FieldSurvey survey = testing::MakeFieldSurvey(specs);
  std::vector<GatherData> gathers;
  std::vector<testing::ShotHeaders> headers;
  std::vector<std::string> alone;
  for (std::size_t s = 0; s < specs.size(); ++s) {
    testing::ShotHeaders h; // decimetres
    h.Record = static_cast<std::int32_t>(1001 + s);
    for (std::size_t t = 0; t < 24; ++t) {
      h.SourceX.push_back(static_cast<std::int32_t>(std::lround(10 * sources[s])));
      h.GroupX.push_back(static_cast<std::int32_t>(50 * t));
    }
    gathers.push_back(survey.Gathers[s].Data);
    headers.push_back(h);
    alone.push_back(scratch.File("shot" + std::to_string(s) + ".sgy"));
    testing::WriteBytes(alone.back(), testing::ShotFileBytes(gathers.back(), h));
  }
  const std::string line = scratch.File("line.sgy");
  testing::WriteBytes(line, testing::LineFileBytes(gathers, headers));

  std::vector<std::string> arguments = alone;
  arguments.insert(arguments.end(), {"-o", scratch.File("alone.csv")});
  const ProgramRun files = RunProgram(scratch, arguments);
  ASSERT_EQ(files.Status, 0) << files.Err;
  const ProgramRun one = RunProgram(scratch, {line, "-o", scratch.File("line.csv")});
  ASSERT_EQ(one.Status, 0) << one.Err;
  EXPECT_EQ(one.Err, "");

  std::vector<ShotPicks> byFile, byLine;
  ASSERT_EQ(ReadPicksCsv(testing::ReadText(scratch.File("alone.csv")), byFile), PickFileOutcome{});
  ASSERT_EQ(ReadPicksCsv(testing::ReadText(scratch.File("line.csv")), byLine), PickFileOutcome{});
  ASSERT_EQ(byFile.size(), 5u);
  ASSERT_EQ(byLine.size(), 1u);
  EXPECT_EQ(byLine[0].File, line);
  ASSERT_EQ(byLine[0].Picks.size(), 120u);
  std::size_t picks = 0;
  for (std::size_t s = 0; s < 5; ++s) {
    for (std::size_t t = 0; t < 24; ++t) {
      EXPECT_EQ(byLine[0].Picks[24 * s + t], byFile[s].Picks[t]) << s << " " << t;
      EXPECT_EQ(byLine[0].Geometry[24 * s + t], byFile[s].Geometry[t]) << s << " " << t;
    }
    const auto n = static_cast<std::size_t>(std::count_if(
        byFile[s].Picks.begin(), byFile[s].Picks.end(), [](const Pick& p) { return p.Picked; }));
    picks += n;
    EXPECT_NE(one.Out.find("first-breaks: " + line + " shot " + std::to_string(s + 1) +
                           " (record " + std::to_string(1001 + s) + "): " + std::to_string(n) +
                           " of 24 traces picked\n"),
              std::string::npos)
        << one.Out;
  }
  EXPECT_NE(one.Out.find("first-breaks: " + line + ": 5 shots, " + std::to_string(picks) +
                         " of 120 traces picked\n"),
            std::string::npos)
      << one.Out;
  EXPECT_NE(one.Out.find("(5 shots, " + std::to_string(picks) + " picks)"), std::string::npos)
      << one.Out;
  // The same survey steps: the refractor lines moved the same picks, the same pairs.
  const std::vector<std::string> refractors =
      LinesStarting(files.Out, "first-breaks: refractors: ");
  ASSERT_EQ(refractors.size(), 1u) << files.Out;
  EXPECT_EQ(LinesStarting(one.Out, "first-breaks: refractors: "), refractors);
  const std::vector<std::string> pairs = LinesStarting(files.Out, "first-breaks: reciprocity: ");
  const std::vector<std::string> linePairs = LinesStarting(one.Out, "first-breaks: reciprocity: ");
  ASSERT_FALSE(pairs.empty());
  ASSERT_EQ(linePairs.size(), pairs.size());
  EXPECT_EQ(linePairs[0], pairs[0]);
  // A pair that disagrees names its traces as the line file numbers them.
  for (std::size_t k = 1; k < pairs.size(); ++k) {
    std::string renamed = pairs[k];
    for (std::size_t s = 0; s < 5; ++s)
      for (std::size_t at; (at = renamed.find(alone[s] + " trace ")) != std::string::npos;) {
        const std::size_t number = at + alone[s].size() + 7;
        const std::size_t end = renamed.find_first_not_of("0123456789", number);
        const std::size_t t = std::stoul(renamed.substr(number, end - number));
        renamed.replace(at, end - at, "@ trace " + std::to_string(24 * s + t));
      }
    for (std::size_t at; (at = renamed.find("@ trace ")) != std::string::npos;)
      renamed.replace(at, 1, line);
    EXPECT_EQ(linePairs[k], renamed);
  }

  // As unified data the two are one file, byte for byte.
  ASSERT_EQ(RunProgram(scratch, {"-q", line, "-o", scratch.File("line.sgt")}).Status, 0);
  arguments.back() = scratch.File("alone.sgt");
  arguments.insert(arguments.begin(), "-q");
  ASSERT_EQ(RunProgram(scratch, arguments).Status, 0);
  EXPECT_EQ(testing::ReadText(scratch.File("line.sgt")),
            testing::ReadText(scratch.File("alone.sgt")));
}

// A file of one shot is written as it always was: the library's picks of the whole file and
// a summary of one line for it.
TEST(FirstBreaks, AFileOfOneShotGivesTheBytesOfItsGather) {
  const Scratch scratch;
  const std::string shot = scratch.File("one.sgy");
  testing::ShotHeaders h = Coordinates(24);
  h.Record = 7;
  for (std::int32_t t = 0; t < 24; ++t)
    h.Elevation.push_back(300 + t);
  testing::WriteBytes(shot, testing::ShotFileBytes(Shot(testing::SourceAt::Start, 14).Data, h));
  ShotFile file;
  ASSERT_EQ(ReadShotFile(shot, file).Status, ShotFileStatus::Read);
  EXPECT_EQ(file.Shots, (std::vector<ShotRange>{{0, 24, 7}}));
  ShotPicks library;
  library.File = shot;
  library.Geometry = GatherGeometry(file.Headers, 0.0);
  library.ReceiverZ = GatherElevations(file.Headers);
  for (const TraceGeometry& g : library.Geometry)
    file.Gather.Offset.push_back(g.Offset);
  library.Picks = PickGather(file.Gather, PickerSettings{});
  const std::size_t picked = static_cast<std::size_t>(std::count_if(
      library.Picks.begin(), library.Picks.end(), [](const Pick& p) { return p.Picked; }));
  for (const char* name : {"p.csv", "p.sgt"}) {
    const ProgramRun run = RunProgram(scratch, {shot, "-o", scratch.File(name)});
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Out, "first-breaks: " + shot + ": " + std::to_string(picked) +
                           " of 24 traces picked\nfirst-breaks: wrote " + scratch.File(name) +
                           " (1 shot, " + std::to_string(picked) + " picks)\n");
    const std::vector<ShotPicks> shots = {library};
    EXPECT_EQ(testing::ReadText(scratch.File(name)),
              std::string(name) == "p.csv" ? WritePicksCsv(shots) : WritePicksSgt(shots));
  }
}

// Each shot of a file is placed on its own: one without positions is refused by name (and
// nothing written), or with --spacing placed by it and told, while the others keep theirs.
TEST(FirstBreaks, TheShotsOfAFileArePlacedEachOnItsOwn) {
  const Scratch scratch;
  const std::vector<GatherData> gathers = {Shot(testing::SourceAt::Start, 15).Data,
                                           Shot(testing::SourceAt::End, 16).Data};
  std::vector<testing::ShotHeaders> headers = {Coordinates(24), testing::ShotHeaders{}};
  headers[0].Record = 1;
  headers[1].Record = 2;
  const std::string line = scratch.File("line.sgy");
  testing::WriteBytes(line, testing::LineFileBytes(gathers, headers));

  const ProgramRun refused = RunProgram(scratch, {line, "-o", scratch.File("p.csv")});
  EXPECT_EQ(refused.Status, 1);
  EXPECT_EQ(refused.Err, "first-breaks: " + line +
                             " shot 2 (record 2): has no source or receiver positions in its "
                             "trace headers that tell the receivers apart (give --spacing)\n"
                             "first-breaks: nothing written\n");
  EXPECT_FALSE(std::filesystem::exists(scratch.File("p.csv")));

  const ProgramRun spaced =
      RunProgram(scratch, {"--spacing", "2", line, "-o", scratch.File("p.csv")});
  ASSERT_EQ(spaced.Status, 0) << spaced.Err;
  EXPECT_EQ(spaced.Err, "first-breaks: warning: " + line +
                            " shot 2 (record 2): its headers put every receiver at one place or "
                            "hold no positions; the receivers are placed by --spacing\n");
  std::vector<ShotPicks> shots;
  ASSERT_EQ(ReadPicksCsv(testing::ReadText(scratch.File("p.csv")), shots), PickFileOutcome{});
  ASSERT_EQ(shots.size(), 1u);
  ASSERT_EQ(shots[0].Geometry.size(), 48u);
  EXPECT_EQ(shots[0].Geometry[3], (TraceGeometry{99, 106, 7}));
  EXPECT_EQ(shots[0].Geometry[24 + 3], (TraceGeometry{0, 6, 6})) << "counted within its shot";
  EXPECT_FALSE(shots[0].Picks[7].Picked) << "dead";
  EXPECT_FALSE(shots[0].Picks[24 + 7].Picked) << "dead";

  // Both shots without positions: the file is told once, as a file of one shot is.
  headers[0] = testing::ShotHeaders{};
  headers[0].Record = 1;
  testing::WriteBytes(line, testing::LineFileBytes(gathers, headers));
  const ProgramRun bare = RunProgram(scratch, {line, "-o", scratch.File("q.csv")});
  EXPECT_EQ(bare.Status, 1);
  EXPECT_EQ(bare.Err.rfind("first-breaks: " + line + ": has no source or receiver positions", 0),
            0u)
      << bare.Err;
}

} // namespace
} // namespace picking
