// The least-squares line of the travel-time window against scipy.stats.linregress of the same
// picks (the figures below), and which picks a choice takes.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "viewer/state/travel_time_fit.h"

namespace {

using Picks = std::vector<std::pair<double, double>>;

TEST(TravelTimeFitTest, LineAndStandardErrorsAsAnIndependentRegressionGivesThem) {
  const Picks picks = {{20, 0.0251}, {30, 0.0348}, {40, 0.0453},
                       {50, 0.0549}, {60, 0.0652}, {70, 0.0747}};
  LineFit fit;
  ASSERT_EQ(FitTravelTimes(picks, 0.0, fit), FitOutcome::Fitted);
  EXPECT_EQ(fit.Picks, 6u);
  EXPECT_NEAR(fit.Slope, 0.0009965714285714285, 1e-15);
  EXPECT_NEAR(fit.Intercept, 0.005154285714285715, 1e-14);
  ASSERT_TRUE(fit.HasVelocity && fit.HasErrors);
  EXPECT_NEAR(fit.Velocity, 1003.4403669724771, 1e-9);
  EXPECT_NEAR(fit.VelocityError, 6.129753612514857, 1e-9);
  EXPECT_NEAR(fit.InterceptError, 0.00029301621695990154, 1e-15);
  EXPECT_NEAR(fit.RmsResidual, 0.00020793771961357763, 1e-15);
  // At another source: the line's time there, with the error of a prediction there.
  ASSERT_EQ(FitTravelTimes(picks, 10.0, fit), FitOutcome::Fitted);
  EXPECT_NEAR(fit.Intercept, 0.01512, 1e-14);
  EXPECT_NEAR(fit.InterceptError, 0.00023708547785455622, 1e-15);
}

TEST(TravelTimeFitTest, ExactAndDegeneratePicks) {
  // On a line falling towards the source at 1500 m/s: the velocity is positive, no scatter.
  Picks exact;
  for (double x = 1000.5; x <= 1090.5; x += 15)
    exact.emplace_back(x, 0.01 + (1200 - x) / 1500);
  LineFit fit;
  ASSERT_EQ(FitTravelTimes(exact, 1200.0, fit), FitOutcome::Fitted);
  EXPECT_NEAR(fit.Velocity, 1500, 1e-6);
  EXPECT_NEAR(fit.Intercept, 0.01, 1e-12);
  EXPECT_NEAR(fit.VelocityError, 0, 1e-6);

  ASSERT_EQ(FitTravelTimes(Picks{{0, 0.01}, {10, 0.02}}, 0.0, fit), FitOutcome::Fitted);
  EXPECT_FALSE(fit.HasErrors) << "two picks: a line always meets them";
  EXPECT_NEAR(fit.Velocity, 1000, 1e-9);
  ASSERT_EQ(FitTravelTimes(Picks{{0, 0.02}, {10, 0.02}, {20, 0.02}}, 0.0, fit), FitOutcome::Fitted);
  EXPECT_FALSE(fit.HasVelocity) << "a level line";

  LineFit untouched;
  untouched.Picks = 99;
  EXPECT_EQ(FitTravelTimes(Picks{{5, 0.01}}, 0.0, untouched), FitOutcome::TooFewPicks);
  EXPECT_EQ(FitTravelTimes(Picks{{5, 0.01}, {5, 0.02}}, 0.0, untouched), FitOutcome::OnePosition);
  EXPECT_EQ(untouched.Picks, 99u);
}

TEST(TravelTimeFitTest, AChoiceTakesOneShotAndOneSideOfItsSource) {
  // Shot 0 from x = 0 (picks at 10 ... 60), shot 1 in the middle at x = 35.
  std::vector<TravelTimeShot> shots(2);
  shots[0].SourceX = 0;
  shots[1].SourceX = 35;
  for (double x = 10; x <= 60; x += 10) {
    shots[0].Picks.emplace_back(x, x / 1000);
    shots[1].Picks.emplace_back(x, std::fabs(x - 35) / 800);
  }
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    const char* What;
    FitChoice Choice;
    std::size_t Shot;
    Picks Taken;
  } cases[] = {
      {"the shot with more picks in the band",
       {5, 45, 0.009, 0.045},
       0,
       {{10, 0.01}, {20, 0.02}, {30, 0.03}, {40, 0.04}}},
      {"its side with more of them",
       {15, 65, 0, 0.035},
       1,
       {{40, 0.00625}, {50, 0.01875}, {60, 0.03125}}},
      {"a tie of sides: the side of the band's middle",
       {15, 55, 0, 0.02},
       1,
       {{40, 0.00625}, {50, 0.01875}}},
      {"a tie of shots: the first", {25, 45, -inf, inf}, 0, {{30, 0.03}, {40, 0.04}}},
  };
  for (const auto& c : cases) {
    FitSelection selection;
    ASSERT_TRUE(SelectForFit(c.Choice, shots, selection)) << c.What;
    EXPECT_EQ(selection.Shot, c.Shot) << c.What;
    EXPECT_EQ(selection.Picks, c.Taken) << c.What;
  }
  FitSelection untouched{7, {}};
  EXPECT_FALSE(SelectForFit({100, 200, -inf, inf}, shots, untouched));
  EXPECT_EQ(untouched.Shot, 7u);
}

} // namespace
