// The shots of a survey picked together: refractor lines from neighbouring shots, then the
// reciprocal pairs.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "picking/survey_picking.h"
#include "picking/testing/survey_gather.h"

namespace picking {
namespace {

using testing::FieldSpec;
using testing::Layer;

// Picks exactly on the first arrivals of flat layers: receivers every 5 m from 0 to 115.
std::vector<ShotPicks> ExactSurvey(const std::vector<Layer>& layers,
                                   const std::vector<double>& sources) {
  std::vector<ShotPicks> shots;
  for (const double source : sources) {
    ShotPicks shot;
    for (int t = 0; t < 24; ++t) {
      const double x = 5.0 * t;
      shot.Geometry.push_back({source, x, x - source});
      shot.Picks.push_back({true, testing::FirstArrivalTime(layers, x - source), 1.0f});
    }
    shots.push_back(shot);
  }
  return shots;
}

// A gather of silent traces: no onset shows anywhere, so a sought pick can only be placed.
GatherData Silent(const ShotPicks& shot) {
  GatherData g;
  g.TraceCount = shot.Picks.size();
  g.SampleCount = 400;
  g.SampleInterval = 0.00025;
  g.FirstSampleTime.assign(g.TraceCount, 0.0);
  g.Samples.assign(g.TraceCount * g.SampleCount, 0.0f);
  g.Dead.assign(g.TraceCount, false);
  for (const TraceGeometry& geometry : shot.Geometry)
    g.Offset.push_back(geometry.Offset);
  return g;
}

const std::vector<Layer> TwoLayers = {{500, 8}, {4500, 0}};
const std::vector<double> Sources = {-30.0, -2.5, 57.5, 117.5, 145.0};

TEST(SurveyPicking, PicksOnTheLinesStayAndNoGatherIsRead) {
  for (const auto& layers : {TwoLayers, std::vector<Layer>{{350, 4}, {1800, 10}, {4200, 0}}}) {
    std::vector<ShotPicks> shots = ExactSurvey(layers, Sources);
    const std::vector<ShotPicks> exact = shots;
    std::size_t asked = 0;
    const auto count = [&](std::size_t) -> const GatherData* {
      ++asked;
      return nullptr;
    };
    EXPECT_EQ(ReconcileSurvey(shots, count), SurveyReconciliation{});
    EXPECT_EQ(shots, exact);
    EXPECT_EQ(asked, 0u);
    // One shot alone has no neighbours, whatever its picks.
    std::vector<ShotPicks> one = {exact[3]};
    for (std::size_t t = 0; t < 12; ++t)
      one[0].Picks[t].Time += 0.008;
    const std::vector<ShotPicks> alone = one;
    EXPECT_EQ(ReconcileSurvey(one, count), SurveyReconciliation{});
    EXPECT_EQ(one, alone);
  }
}

// The shot from 117.5 m picked a later phase, 6 ms late, over its seven farthest traces and
// left two more unpicked; its own picks nearer in and its neighbours' lines put them back.
TEST(SurveyPicking, ALateRunFarFromItsSourceIsPlacedOnTheLineItsNeighboursAgreeOn) {
  std::vector<ShotPicks> shots = ExactSurvey(TwoLayers, Sources);
  const std::vector<ShotPicks> exact = shots;
  ShotPicks& late = shots[3];
  for (std::size_t t = 0; t < 7; ++t)
    late.Picks[t] = {true, late.Picks[t].Time + 0.006, 0.9f};
  late.Picks[7] = late.Picks[8] = Pick{};
  const std::vector<ShotPicks> before = shots;

  // Without the gather nothing is sought.
  EXPECT_EQ(ReconcileRefractors(shots, [](std::size_t) { return nullptr; }), RefractorMoves{});
  EXPECT_EQ(shots, before);

  GatherData silent = Silent(late);
  silent.Dead[8] = true;
  std::vector<std::size_t> asked;
  const RefractorMoves moves = ReconcileRefractors(shots, [&](std::size_t s) {
    asked.push_back(s);
    return &silent;
  });
  EXPECT_EQ(asked, std::vector<std::size_t>{3});
  EXPECT_EQ(moves, (RefractorMoves{0, 8}));
  for (std::size_t t = 0; t < 8; ++t) {
    SCOPED_TRACE(t);
    ASSERT_TRUE(shots[3].Picks[t].Picked);
    EXPECT_NEAR(shots[3].Picks[t].Time, exact[3].Picks[t].Time, 1e-9);
    EXPECT_EQ(shots[3].Picks[t].Quality, LineQuality) << "no onset: no more than a line's";
  }
  EXPECT_FALSE(shots[3].Picks[8].Picked) << "a dead trace takes no pick";
  for (std::size_t t = 9; t < 24; ++t)
    EXPECT_EQ(shots[3].Picks[t], before[3].Picks[t]) << t;
  for (std::size_t s : {0u, 1u, 2u, 4u})
    EXPECT_EQ(shots[s], before[s]) << s;
}

// Where a side's own picks follow another refractor than its neighbours see over the same
// receivers (slower: it sees only the upper one), nothing is moved onto their line; nor where
// the refractor undulates so that no straight line holds a side's picks within the tolerance
// (each receiver's delay, the same for every shot, up to 2.5 ms).
TEST(SurveyPicking, ASideThatNoLineOfItsNeighboursHoldsStays) {
  std::vector<ShotPicks> slower = ExactSurvey(TwoLayers, Sources);
  const std::vector<Layer> upper = {{500, 8}, {2500, 0}};
  for (std::size_t t = 0; t < 24; ++t)
    slower[3].Picks[t].Time =
        testing::FirstArrivalTime(upper, slower[3].Geometry[t].Offset) + (t < 5 ? 0.004 : 0.0);
  std::vector<ShotPicks> undulating = ExactSurvey(TwoLayers, Sources);
  for (ShotPicks& shot : undulating)
    for (std::size_t t = 0; t < 24; ++t)
      if (std::fabs(shot.Geometry[t].Offset) > 20.0)
        shot.Picks[t].Time += 0.0025 * std::sin(shot.Geometry[t].ReceiverX / 9.0);
  for (std::vector<ShotPicks>* shots : {&slower, &undulating}) {
    const std::vector<ShotPicks> before = *shots;
    GatherData silent = Silent((*shots)[3]);
    EXPECT_EQ(ReconcileRefractors(*shots, [&](std::size_t) { return &silent; }), RefractorMoves{});
    EXPECT_EQ(*shots, before);
  }
}

// Against the first visible break, over the traces of Visible arrivals.
struct ShotFigures {
  std::size_t Visible = 0, Within2ms = 0, Unpicked = 0;
};

ShotFigures Measure(const testing::FieldGather& g, const std::vector<Pick>& picks) {
  ShotFigures f;
  for (std::size_t t = 0; t < g.Data.TraceCount; ++t) {
    if (g.Data.Dead[t] || !g.Visible[t])
      continue;
    ++f.Visible;
    if (!picks[t].Picked)
      ++f.Unpicked;
    else
      f.Within2ms += std::fabs(picks[t].Time - g.Break[t]) <= 0.002;
  }
  return f;
}

void PrintTable(const std::vector<FieldSpec>& specs, const testing::FieldSurvey& survey,
                const std::vector<ShotPicks>& before, const std::vector<ShotPicks>& after) {
  std::printf("%8s %4s | %-14s | %-14s\n", "", "", "before", "after the survey");
  std::printf("%8s %4s | %7s %6s | %7s %6s\n", "source", "fade", "<=2ms", "unpick", "<=2ms",
              "unpick");
  for (std::size_t s = 0; s < survey.Gathers.size(); ++s) {
    const ShotFigures b = Measure(survey.Gathers[s], before[s].Picks);
    const ShotFigures a = Measure(survey.Gathers[s], after[s].Picks);
    std::printf("%8.1f %4.0f | %3zu/%-3zu %6zu | %3zu/%-3zu %6zu\n", specs[s].SourceX,
                specs[s].HeadWaveFade, b.Within2ms, b.Visible, b.Unpicked, a.Within2ms, a.Visible,
                a.Unpicked);
  }
}

struct SurveyRun {
  std::vector<FieldSpec> Specs;
  testing::FieldSurvey Survey;
  std::vector<ShotPicks> Before, After;
  SurveyReconciliation Done;
};

// Five shots over 24 receivers, 5 m apart: two off the start, one inside, two off the end;
// the head waves of the ones nearest either end fade fast.
SurveyRun RunSurvey(const std::vector<Layer>& layers, std::uint64_t seed, double snr = 10.0) {
  SurveyRun run;
  FieldSpec base;
  base.Layers = layers;
  base.Seed = seed;
  base.Snr = snr;
  run.Specs = testing::SurveySpecs(base, Sources);
  for (std::size_t s = 0; s < run.Specs.size(); ++s)
    run.Specs[s].Name = "shot " + std::to_string(s);
  run.Specs[1].HeadWaveFade = run.Specs[3].HeadWaveFade = 2.0;
  run.Survey = testing::MakeFieldSurvey(run.Specs);
  run.Before = run.Survey.Shots;
  for (std::size_t s = 0; s < run.Before.size(); ++s)
    run.Before[s].Picks = PickGather(run.Survey.Gathers[s].Data, PickerSettings{});
  run.After = run.Before;
  run.Done = ReconcileSurvey(run.After, [&](std::size_t s) { return &run.Survey.Gathers[s].Data; });
  return run;
}

// Every good pick stays good and nothing is picked on a dead trace; returns the picks moved.
std::size_t CheckNothingGoodMoved(const SurveyRun& run) {
  std::size_t moved = 0;
  for (std::size_t s = 0; s < run.After.size(); ++s) {
    const testing::FieldGather& g = run.Survey.Gathers[s];
    for (std::size_t t = 0; t < g.Data.TraceCount; ++t) {
      const Pick& b = run.Before[s].Picks[t];
      const Pick& a = run.After[s].Picks[t];
      moved += !(a == b);
      EXPECT_FALSE(g.Data.Dead[t] && a.Picked) << s << " " << t;
      if (!(a == b)) {
        EXPECT_LE(a.Quality, b.Picked ? b.Quality : 1.0f) << s << " " << t;
      }
      if (g.Visible[t] && b.Picked && std::fabs(b.Time - g.Break[t]) <= 0.002) {
        EXPECT_LE(std::fabs(a.Time - g.Break[t]), 0.002) << "shot " << s << " trace " << t;
      }
    }
  }
  return moved;
}

TEST(SurveyPicking, MendsTheFarPicksOfShotsWhoseHeadWavesFade) {
  // A seed on which the shot's own picks still miss four far breaks (shot 1: its head wave
  // fades fast).
  const SurveyRun run = RunSurvey(TwoLayers, 252);
  PrintTable(run.Specs, run.Survey, run.Before, run.After);
  EXPECT_EQ(CheckNothingGoodMoved(run),
            run.Done.Refractors.Onsets + run.Done.Refractors.Lines + run.Done.Reciprocal);
  const ShotFigures before = Measure(run.Survey.Gathers[1], run.Before[1].Picks);
  const ShotFigures after = Measure(run.Survey.Gathers[1], run.After[1].Picks);
  EXPECT_LE(before.Within2ms + 4, after.Within2ms);
  EXPECT_EQ(after.Within2ms, after.Visible);
  EXPECT_LE(after.Unpicked, before.Unpicked);
}

// Over many seeds and both layerings: slow, so run by hand
// (--gtest_also_run_disabled_tests --gtest_filter='*SurveyAcrossSeeds').
TEST(SurveyPicking, DISABLED_SurveyAcrossSeeds) {
  for (const double snr : {10.0, 3.0})
    for (const auto& layers : {TwoLayers, std::vector<Layer>{{350, 4}, {1800, 10}, {4200, 0}}}) {
      std::vector<ShotFigures> before(Sources.size()), after(Sources.size());
      for (std::uint64_t seed = 1000; seed < 1040; ++seed) {
        const SurveyRun run = RunSurvey(layers, seed, snr);
        (void)CheckNothingGoodMoved(run);
        for (std::size_t s = 0; s < Sources.size(); ++s)
          for (auto [to, from] :
               {std::pair{&before[s], &run.Before[s]}, {&after[s], &run.After[s]}}) {
            const ShotFigures f = Measure(run.Survey.Gathers[s], from->Picks);
            to->Visible += f.Visible;
            to->Within2ms += f.Within2ms;
            to->Unpicked += f.Unpicked;
          }
      }
      std::printf("%zu layers, SNR %.0f, 40 seeds\n%8s | %-16s | %-16s\n", layers.size(), snr,
                  "source", "before", "after the survey");
      for (std::size_t s = 0; s < Sources.size(); ++s)
        std::printf("%8.1f | %5.1f%% %5.1f%% | %5.1f%% %5.1f%%\n", Sources[s],
                    100.0 * double(before[s].Within2ms) / double(before[s].Visible),
                    100.0 * double(before[s].Unpicked) / double(before[s].Visible),
                    100.0 * double(after[s].Within2ms) / double(after[s].Visible),
                    100.0 * double(after[s].Unpicked) / double(after[s].Visible));
    }
}

} // namespace
} // namespace picking
