// Reciprocal pairs of a survey's picks.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "picking/reciprocity.h"
#include "picking/testing/synthetic_gather.h"

namespace picking {
namespace {

TravelTime At(std::size_t shot, std::size_t trace, double s, double r, double t) {
  return {shot, trace, s, r, t};
}

TEST(Reciprocity, PairsEachTimeOnceWithTheNearestPartnerOfAnotherShot) {
  const std::vector<TravelTime> times = {
      At(0, 0, 0.0, 10.0, 0.020),  // pairs with shot 1's trace at 10 -> 0
      At(0, 1, 0.0, 20.0, 0.030),  // pairs with shot 2's, the nearer of two
      At(0, 2, 0.0, 0.0, 0.0),     // zero offset: no partner
      At(1, 0, 10.0, 0.1, 0.0215), // within 0.25 m
      At(1, 1, 10.0, 10.0, 0.0),
      At(2, 0, 20.2, 0.0, 0.0300),
      At(3, 0, 20.05, 0.0, 0.0350), // nearer, so it is the partner
      At(3, 1, 20.05, 20.05, 0.0),
      At(0, 3, 0.0, 40.0, 0.050), // no partner: 40 -> 0 was not picked
      At(4, 0, 30.0, 0.3, 0.040), // 0.3 m away from 0: beyond the tolerance
      At(0, 4, 0.0, 30.0, 0.041),
      At(5, 0, 5.0, 15.0, 0.01), // a pair within one shot does not count
      At(5, 1, 15.0, 5.0, 0.01),
  };
  const ReciprocityReport report = FindReciprocalPairs(times);
  ASSERT_EQ(report.Pairs.size(), 2u);
  EXPECT_EQ(report.Pairs[0].First, times[0]);
  EXPECT_EQ(report.Pairs[0].Second, times[3]);
  EXPECT_NEAR(report.Pairs[0].Misfit, 0.0015, 1e-12);
  EXPECT_TRUE(report.Pairs[0].Agrees);
  EXPECT_EQ(report.Pairs[1].Second, times[6]);
  EXPECT_NEAR(report.Pairs[1].Misfit, 0.005, 1e-12);
  EXPECT_FALSE(report.Pairs[1].Agrees);
  const ReciprocitySummary& s = report.Summary;
  EXPECT_EQ(s.Pairs, 2u);
  EXPECT_EQ(s.Disagreeing, 1u);
  EXPECT_NEAR(s.MeanAbsoluteMisfit, 0.00325, 1e-12);
  EXPECT_NEAR(s.RmsMisfit, std::sqrt((0.0015 * 0.0015 + 0.005 * 0.005) / 2.0), 1e-12);
  EXPECT_NEAR(s.LargestMisfit, 0.005, 1e-12);
  EXPECT_EQ(s.Largest, 1u);
}

TEST(Reciprocity, RepeatedShotsPairOffOneByOneAndBadValuesTakeNoPart) {
  const double nan = std::nan("");
  const std::vector<TravelTime> times = {
      At(0, 0, 0.0, 10.0, 0.020), At(1, 0, 0.0, 10.0, 0.021), // one position shot twice
      At(2, 0, 10.0, 0.0, 0.022), At(3, 0, 10.0, 0.0, 0.019),
      At(4, 0, nan, 10.0, 0.02),  At(5, 0, 10.0, 0.0, nan),
  };
  const ReciprocityReport report = FindReciprocalPairs(times);
  ASSERT_EQ(report.Pairs.size(), 2u);
  EXPECT_EQ(report.Pairs[0].Second, times[2]);
  EXPECT_EQ(report.Pairs[1].Second, times[3]);
  EXPECT_EQ(FindReciprocalPairs({}).Summary, ReciprocitySummary{});
}

TEST(Reciprocity, TravelTimesOfTheShotsArePickedTracesOnly) {
  ShotPicks a;
  a.Geometry = {{0, 0, 0}, {0, 5, 5}, {0, 10, 10}};
  a.Picks = {{true, 0.001, 1.0f}, {false, 0.0, 0.0f}, {true, 0.02, 0.8f}};
  ShotPicks b;
  b.Geometry = {{10, 0, -10}};
  b.Picks = {{true, 0.021, 1.0f}};
  const std::vector<ShotPicks> shots = {a, b};
  const std::vector<TravelTime> times = PickedTravelTimes(shots);
  const std::vector<TravelTime> expected = {At(0, 0, 0, 0, 0.001), At(0, 2, 0, 10, 0.02),
                                            At(1, 0, 10, 0, 0.021)};
  EXPECT_EQ(times, expected);
  EXPECT_EQ(FindReciprocalPairs(times).Pairs.size(), 1u);
}

TEST(Reciprocity, AWeakPickThatDisagreesIsSoughtAgainNearItsPartner) {
  // Shots from either end of one line: the last trace of the first and the first trace of the
  // second are a reciprocal pair, 47 m apart, with one true time.
  testing::GatherSpec spec;
  spec.Layers = {{400, 6}, {1800, 0}};
  spec.Traces = 24;
  spec.Seed = 5;
  const auto a = testing::MakeGather(spec);
  spec.Source = testing::SourceAt::End;
  spec.Seed = 6;
  const auto b = testing::MakeGather(spec);
  ASSERT_DOUBLE_EQ(a.Onset[23], b.Onset[0]);
  std::vector<ShotPicks> shots(2);
  for (std::size_t t = 0; t < 24; ++t) {
    const double x = 2.0 * static_cast<double>(t) + 1.0;
    shots[0].Geometry.push_back({0.0, x, x});
    shots[1].Geometry.push_back({47.0, x - 1.0, x - 48.0});
  }
  shots[0].Picks = PickGather(a.Data, PickerSettings{});
  shots[1].Picks = PickGather(b.Data, PickerSettings{});
  ASSERT_TRUE(shots[0].Picks[23].Picked && shots[1].Picks[0].Picked);
  const std::vector<ShotPicks> good = shots;
  // A weak pick on a later lobe.
  shots[0].Picks[23] = {true, a.Onset[23] + 0.006, 0.1f};
  const std::vector<ShotPicks> late = shots;
  const std::vector<const GatherData*> gathers = {&a.Data, &b.Data};
  const auto none = [](std::size_t) -> const GatherData* { return nullptr; };
  EXPECT_EQ(ReconcileReciprocalPairs(shots, none), 0u);
  EXPECT_EQ(shots, late);
  std::vector<std::size_t> asked;
  EXPECT_EQ(ReconcileReciprocalPairs(shots,
                                     [&](std::size_t s) {
                                       asked.push_back(s);
                                       return gathers[s];
                                     }),
            1u);
  EXPECT_EQ(asked, std::vector<std::size_t>{0});
  EXPECT_NEAR(shots[0].Picks[23].Time, a.Onset[23], 2.0 * spec.Interval);
  EXPECT_LE(shots[0].Picks[23].Quality, 0.1f);
  EXPECT_EQ(shots[1], good[1]) << "the stronger pick stays";
  EXPECT_EQ(FindReciprocalPairs(PickedTravelTimes(shots)).Summary.Disagreeing, 0u);
}

} // namespace
} // namespace picking
