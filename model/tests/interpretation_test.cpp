#include "model/interpretation.h"

#include "model/testing/refraction_line.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <ostream>
#include <string>

namespace model {

void PrintTo(const InterpretOutcome& o, std::ostream* os) {
  *os << "status " << static_cast<int>(o.Status) << " shot " << static_cast<long>(o.Shot)
      << " layer " << o.Layer << " v " << o.Velocity << " above " << o.VelocityAbove;
}

namespace {

using testing::EvenPositions;
using testing::LineLayout;
using testing::LineModel;
using testing::MakeLine;

struct AccuracyCase {
  std::string Name;
  LineModel Model;
  LineLayout Layout;
  int Layers = 0; // asked for; 0 lets the picks decide
  int Expected = 2;
  std::function<void(std::vector<picking::ShotPicks>&)> Defects = [](auto&) {};
  bool Defective = false; // wild picks inflate the noise the picks show
};

void PrintTo(const AccuracyCase& c, std::ostream* os) {
  *os << c.Name;
}

std::vector<AccuracyCase> AccuracyCases() {
  const std::vector<double> spread = EvenPositions(0.0, 5.0, 48);
  std::vector<AccuracyCase> cases;
  {
    AccuracyCase c;
    c.Name = "FlatTwoLayers";
    c.Layout.Receivers = spread;
    c.Layout.Sources = {0.0, 60.0, 120.0, 175.0, 235.0};
    cases.push_back(c);
  }
  {
    AccuracyCase c;
    c.Name = "FlatThreeLayers";
    c.Model.V1 = 500.0;
    c.Model.V2 = 1500.0;
    c.Model.V3 = 3500.0;
    c.Model.Refractor = [](double) { return 8.0; };
    c.Model.FlatRefractor3 = 25.0;
    c.Layout.Receivers = EvenPositions(0.0, 5.0, 96);
    c.Layout.Sources = EvenPositions(0.0, 475.0 / 16.0, 17);
    c.Expected = 3;
    cases.push_back(c);
  }
  {
    AccuracyCase c = cases.back();
    c.Name = "FlatThreeLayersAsked";
    c.Layers = 3;
    cases.push_back(c);
  }
  {
    AccuracyCase c;
    c.Name = "DippingRefractor";
    c.Model.V1 = 800.0;
    c.Model.V2 = 3000.0;
    c.Model.Refractor = [](double x) { return 6.0 + x * std::tan(5.0 * std::numbers::pi / 180.0); };
    c.Layout.Receivers = spread;
    c.Layout.Sources = {-10.0, 80.0, 160.0, 245.0}; // off the ends and between receivers
    cases.push_back(c);
  }
  {
    AccuracyCase c;
    c.Name = "UndulatingRefractor";
    c.Model.V1 = 700.0;
    c.Model.V2 = 2500.0;
    c.Model.Refractor = [](double x) {
      return 10.0 + 2.5 * std::sin(2.0 * std::numbers::pi * x / 150.0);
    };
    c.Layout.Receivers = spread;
    c.Layout.Sources = {0.0, 30.0, 60.0, 90.0, 120.0, 150.0, 180.0, 210.0, 235.0};
    cases.push_back(c);
  }
  {
    // What a picker leaves on field records: the shot's own burst picked on the nearest
    // traces, a spike now and then, dead traces unpicked.
    const auto defects = [](double burst) {
      return [burst](std::vector<picking::ShotPicks>& shots) {
        for (std::size_t s = 0; s < shots.size(); ++s)
          for (std::size_t t = 0; t < shots[s].Picks.size(); ++t) {
            const double d = std::abs(shots[s].Geometry[t].Offset);
            picking::Pick& pick = shots[s].Picks[t];
            if (d > 0.0 && d <= burst)
              pick.Time = 0.0025;
            if ((t + 7 * s) % 23 == 0)
              pick.Time += 0.02;
            if ((t + 3 * s) % 17 == 0)
              pick.Picked = false;
          }
      };
    };
    AccuracyCase c;
    c.Name = "FieldDefects";
    c.Defective = true;
    c.Layout.Receivers = spread;
    c.Layout.Sources = {0.0, 60.0, 120.0, 175.0, 235.0};
    c.Defects = defects(5.0);
    cases.push_back(c);
    // Asked for two layers, a spike amid a branch is no slower branch to refuse.
    c.Name = "FieldDefectsTwoLayersAsked";
    c.Layers = 2;
    cases.push_back(c);
  }
  {
    AccuracyCase c;
    c.Name = "Topography";
    c.Model.V1 = 600.0;
    c.Model.V2 = 2000.0;
    c.Model.Surface = [](double x) { return -4.0 * std::sin(2.0 * std::numbers::pi * x / 200.0); };
    c.Model.Refractor = [](double x) { return 10.0 + 0.02 * x; };
    c.Layout.Receivers = spread;
    c.Layout.Sources = {0.0, 80.0, 155.0, 235.0};
    c.Layout.Elevations = true;
    cases.push_back(c);
  }
  return cases;
}

class Accuracy : public ::testing::TestWithParam<AccuracyCase> {};

// Velocities within 3%, and each refractor's depth within 5% or 0.5 m under every receiver
// its reversed head waves cover.
TEST_P(Accuracy, VelocitiesAndDepthsOfTheKnownModel) {
  const AccuracyCase& c = GetParam();
  std::vector<picking::ShotPicks> shots = MakeLine(c.Model, c.Layout);
  c.Defects(shots);
  Interpretation model;
  const InterpretOutcome outcome = InterpretPicks(shots, {c.Layers, 1.0}, model);
  ASSERT_EQ(outcome.Status, InterpretStatus::Interpreted)
      << "layer " << outcome.Layer << " shot " << outcome.Shot;
  ASSERT_EQ(model.Layers.size(), static_cast<std::size_t>(c.Expected));
  const std::vector<double> truth{c.Model.V1, c.Model.V2, c.Model.V3};
  for (std::size_t l = 0; l < model.Layers.size(); ++l) {
    EXPECT_NEAR(model.Layers[l].Velocity, truth[l], 0.03 * truth[l]) << "layer " << l + 1;
    EXPECT_GT(model.Layers[l].Uncertainty, 0.0);
    EXPECT_LT(model.Layers[l].Uncertainty, 0.25 * truth[l]);
  }
  EXPECT_EQ(model.FromElevations, c.Layout.Elevations);
  std::size_t checked = 0;
  for (std::size_t r = 0; r < model.Refractors.size(); ++r) {
    const RefractorEstimate& refractor = model.Refractors[r];
    for (std::size_t i = 0; i < model.StationX.size(); ++i) {
      if (!model.IsReceiver[i] || !refractor.Reversed[i])
        continue;
      const double x = model.StationX[i];
      const double surface = c.Model.Surface(x);
      const double trueDepth = (r == 0 ? c.Model.Refractor(x) : c.Model.FlatRefractor3) - surface;
      const double depth = refractor.Depth[i] - model.SurfaceDepth[i];
      EXPECT_NEAR(depth, trueDepth, std::max(0.5, 0.05 * trueDepth))
          << "refractor " << r + 2 << " at x = " << x;
      EXPECT_NEAR(model.SurfaceDepth[i] - model.SurfaceDepth[0],
                  surface - c.Model.Surface(model.StationX[0]), 1e-9);
      ++checked;
    }
    EXPECT_LE(refractor.MinDepth, refractor.MaxDepth);
  }
  EXPECT_GT(checked, model.StationX.size() / 2);
  // The delay-time model explains the picks to their noise.
  EXPECT_LT(model.DelayTimeMisfit, 1.5 * c.Layout.Noise);
  if (!c.Defective) {
    EXPECT_NEAR(model.Noise, c.Layout.Noise, 0.4 * c.Layout.Noise);
  }
}

INSTANTIATE_TEST_SUITE_P(GeneratedLines, Accuracy, ::testing::ValuesIn(AccuracyCases()),
                         [](const auto& test) { return test.param.Name; });

LineLayout SmallLayout() {
  LineLayout layout;
  layout.Receivers = EvenPositions(0.0, 5.0, 48);
  layout.Sources = {0.0, 120.0, 235.0};
  return layout;
}

// A refusal names its cause and leaves the model untouched.
TEST(Refusal, BadPicksAreRefusedAndNothingIsMade) {
  struct Case {
    std::string Name;
    std::vector<picking::ShotPicks> Shots;
    int Layers;
    InterpretOutcome Expected;
  };
  std::vector<Case> cases;
  cases.push_back({"NoPicks", {picking::ShotPicks{}}, 0, {InterpretStatus::NoPicks}});
  {
    std::vector<picking::ShotPicks> shots = MakeLine({}, SmallLayout());
    for (picking::TraceGeometry& g : shots[1].Geometry)
      g = {};
    cases.push_back({"NoGeometry", shots, 0, {InterpretStatus::NoGeometry, 1}});
  }
  {
    LineLayout layout = SmallLayout();
    layout.Sources = {120.0};
    cases.push_back({"SingleShot", MakeLine({}, layout), 0, {InterpretStatus::SingleShot}});
    layout.Sources = {120.0, 120.0};
    cases.push_back({"TwoShotsAtOnePlace", MakeLine({}, layout), 0, {InterpretStatus::SingleShot}});
  }
  {
    std::vector<picking::ShotPicks> shots = MakeLine({}, SmallLayout());
    for (std::size_t t = 0; t < shots[1].Picks.size(); ++t)
      shots[1].Picks[t].Time = 0.3 - std::abs(shots[1].Geometry[t].Offset) / 1000.0;
    cases.push_back({"TimesFallingAway", shots, 0, {InterpretStatus::NoBranches, 1}});
  }
  {
    // One station more than the solver takes; the times need not be a model's.
    std::vector<picking::ShotPicks> shots(2);
    for (std::size_t s = 0; s < 2; ++s)
      for (double x : EvenPositions(0.0, 0.5, MaxStations)) {
        const double source = s == 0 ? -0.5 : 0.0;
        shots[s].Geometry.push_back({source, x, x - source});
        shots[s].Picks.push_back({true, std::abs(x - source) / 600.0, 1.0f});
      }
    cases.push_back({"TooManyStations", shots, 0, {InterpretStatus::TooManyStations}});
  }
  {
    // Head waves only ever travel right: slowness and dip cannot be told apart.
    LineLayout layout = SmallLayout();
    layout.Sources = {-30.0, -20.0};
    cases.push_back(
        {"Unreversed", MakeLine({}, layout), 2, {InterpretStatus::Unreversed, NoShot, 2}});
  }
  {
    // Beyond 150 m from each source the times grow slower than the refractor allows.
    std::vector<picking::ShotPicks> shots = MakeLine({}, SmallLayout());
    for (picking::ShotPicks& shot : shots)
      for (std::size_t t = 0; t < shot.Picks.size(); ++t) {
        const double d = std::abs(shot.Geometry[t].Offset);
        if (d > 150.0)
          shot.Picks[t].Time += (d - 150.0) * (1.0 / 1200.0 - 1.0 / 2200.0);
      }
    Interpretation model;
    const InterpretOutcome outcome = InterpretPicks(shots, {3, 1.0}, model);
    EXPECT_EQ(outcome.Status, InterpretStatus::SlowerLayer);
    EXPECT_EQ(outcome.Layer, 3);
    EXPECT_LT(outcome.Velocity, outcome.VelocityAbove);
    cases.push_back({"SlowerThirdLayer", shots, 3, outcome});
  }
  for (const Case& c : cases) {
    Interpretation model;
    model.Datum = -123.0;
    const InterpretOutcome outcome = InterpretPicks(c.Shots, {c.Layers, 1.0}, model);
    EXPECT_EQ(outcome, c.Expected) << c.Name;
    EXPECT_EQ(model.Datum, -123.0) << c.Name;
    EXPECT_TRUE(model.Layers.empty()) << c.Name;
  }
}

// Left to choose, the slower third branch is dropped and said to be.
TEST(Refusal, AChosenLayerCountDropsASlowerBranch) {
  std::vector<picking::ShotPicks> shots = MakeLine({}, SmallLayout());
  for (picking::ShotPicks& shot : shots)
    for (std::size_t t = 0; t < shot.Picks.size(); ++t) {
      const double d = std::abs(shot.Geometry[t].Offset);
      if (d > 150.0)
        shot.Picks[t].Time += (d - 150.0) * (1.0 / 1200.0 - 1.0 / 2200.0);
    }
  Interpretation model;
  ASSERT_EQ(InterpretPicks(shots, {0, 1.0}, model).Status, InterpretStatus::Interpreted);
  EXPECT_EQ(model.Layers.size(), 2u);
  ASSERT_TRUE(model.Dropped.has_value());
  EXPECT_EQ(model.Dropped->Layer, 3);
  EXPECT_LT(model.Dropped->Velocity, model.Dropped->VelocityAbove);
  EXPECT_GT(model.Dropped->Picks, 0u);
  EXPECT_NEAR(model.Layers[1].Velocity, 2200.0, 0.03 * 2200.0);
}

// Late picks amid a branch (a later phase picked on a few traces) interrupt it; they are no
// slower branch, neither refused nor dropped with the picks beyond them.
TEST(Refusal, LatePicksAmidABranchAreNoSlowerBranch) {
  std::vector<picking::ShotPicks> shots = MakeLine({}, SmallLayout());
  for (std::size_t t = 0; t < shots[0].Picks.size(); ++t) {
    const double d = std::abs(shots[0].Geometry[t].Offset);
    if (d >= 140.0 && d <= 160.0)
      shots[0].Picks[t].Time += 0.004 * (d - 135.0) / 5.0;
  }
  for (int layers : {0, 2}) {
    Interpretation model;
    const InterpretOutcome outcome = InterpretPicks(shots, {layers, 1.0}, model);
    ASSERT_EQ(outcome.Status, InterpretStatus::Interpreted) << layers;
    EXPECT_FALSE(model.Dropped.has_value()) << layers;
    ASSERT_EQ(model.Layers.size(), 2u);
    EXPECT_NEAR(model.Layers[1].Velocity, 2200.0, 0.03 * 2200.0);
  }
}

// One shot gives its apparent velocities and the depth under it, as if flat.
TEST(SingleShot, TheInterceptTimeModelUnderTheShot) {
  LineLayout layout = SmallLayout();
  layout.Sources = {0.0};
  const std::vector<picking::ShotPicks> shots = MakeLine({}, layout);
  InterceptModel model;
  ASSERT_EQ(InterceptTimeModel(shots[0], 2, model), InterceptStatus::Made);
  ASSERT_EQ(model.Velocity.size(), 2u);
  EXPECT_NEAR(model.Velocity[0], 600.0, 0.05 * 600.0);
  EXPECT_NEAR(model.Velocity[1], 2200.0, 0.05 * 2200.0);
  EXPECT_NEAR(model.Depth[0], 12.0, 1.0);
  EXPECT_EQ(model.SourceX, 0.0);
}

// The model's own times of its picks: the earliest of its branches.
TEST(ModelTime, FollowsTheFirstArrivalOfTheKnownModel) {
  LineLayout layout = SmallLayout();
  layout.Noise = 0.0;
  const LineModel truth;
  const std::vector<picking::ShotPicks> shots = MakeLine(truth, layout);
  Interpretation model;
  ASSERT_EQ(InterpretPicks(shots, {2, 1.0}, model).Status, InterpretStatus::Interpreted);
  const testing::LineTimer timer(truth, 0.0, 235.0);
  for (double xr : {5.0, 30.0, 100.0, 230.0})
    EXPECT_NEAR(ModelTime(model, 0.0, xr), timer.Time(0.0, xr), 1e-4) << xr;
}

} // namespace
} // namespace model
