#include "model/travel_times.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "model/testing/eikonal_grid.h"

namespace model {
namespace {

ModelPolyline Flat(double value) {
  return {{0, 240}, {value, value}};
}

// Flat layers over x = 0..240 with constant velocities; depths of boundaries 2.. as given.
LayeredModel FlatLayers(std::vector<double> depths, std::vector<double> velocities) {
  LayeredModel m;
  m.Boundaries.push_back(Flat(0));
  for (double d : depths)
    m.Boundaries.push_back(Flat(d));
  for (double v : velocities)
    m.Layers.push_back({Flat(v), Flat(v)});
  return m;
}

// The delay of a head wave along the bottom of layers with these thicknesses and velocities.
double Delay(const std::vector<double>& h, const std::vector<double>& v, double refractor) {
  double t = 0;
  for (std::size_t i = 0; i < h.size(); ++i)
    t += 2 * h[i] * std::sqrt(1 / (v[i] * v[i]) - 1 / (refractor * refractor));
  return t;
}

struct ClosedForm {
  std::string Name;
  LayeredModel Model;
  std::vector<double> Sources;
  std::function<double(double source, double receiver)> Time;
};

std::vector<ClosedForm> ClosedForms() {
  std::vector<ClosedForm> forms;
  {
    const double v1 = 500, v2 = 2000, h = 10;
    forms.push_back(
        {"flat two layers", FlatLayers({h, 50}, {v1, v2}), {0, 120, 240}, [=](double s, double r) {
           const double x = std::fabs(r - s);
           return std::min(x / v1, x / v2 + Delay({h}, {v1}, v2));
         }});
  }
  {
    const double v1 = 400, v2 = 1200, v3 = 3000, h1 = 8, h2 = 12;
    forms.push_back({"flat three layers",
                     FlatLayers({h1, h1 + h2, 50}, {v1, v2, v3}),
                     {0, 240},
                     [=](double s, double r) {
                       const double x = std::fabs(r - s);
                       return std::min({x / v1, x / v2 + Delay({h1}, {v1}, v2),
                                        x / v3 + Delay({h1, h2}, {v1, v2}, v3)});
                     }});
  }
  {
    // Refractor from 10 m under x = 0 to 20 m under x = 240: down-dip from 0, up-dip from 240.
    const double v1 = 600, v2 = 2500, z0 = 10, z1 = 20;
    LayeredModel m;
    m.Boundaries = {Flat(0), {{0, 240}, {z0, z1}}, Flat(50)};
    m.Layers = {{Flat(v1), Flat(v1)}, {Flat(v2), Flat(v2)}};
    const double dip = std::atan((z1 - z0) / 240), ic = std::asin(v1 / v2);
    forms.push_back({"dipping refractor", m, {0, 240}, [=](double s, double r) {
                       const double x = std::fabs(r - s);
                       const double zs = z0 + (z1 - z0) * s / 240;
                       const double downDip = r > s;
                       const double head = x * std::sin(ic + (downDip ? dip : -dip)) / v1 +
                                           2 * zs * std::cos(dip) * std::cos(ic) / v1;
                       return std::min(x / v1, head);
                     }});
  }
  {
    // v = v0 + g z down to 100 m, deeper than any ray to 240 m turns.
    const double v0 = 500, g = 10;
    LayeredModel m;
    m.Boundaries = {Flat(0), Flat(100)};
    m.Layers = {{Flat(v0), Flat(v0 + g * 100)}};
    forms.push_back({"linear gradient", m, {0, 120}, [=](double s, double r) {
                       return 2 / g * std::asinh(g * std::fabs(r - s) / (2 * v0));
                     }});
  }
  {
    // v = v0 + b x along the line, at every depth: the first arrival runs straight along the
    // gradient, t = |ln(v(r) / v(s))| / b.
    const double v0 = 400, b = 5;
    LayeredModel m;
    m.Boundaries = {Flat(0), Flat(50)};
    m.Layers = {{{{0, 240}, {v0, v0 + b * 240}}, {{0, 240}, {v0, v0 + b * 240}}}};
    forms.push_back({"lateral gradient", m, {0, 120, 240}, [=](double s, double r) {
                       return std::fabs(std::log((v0 + b * r) / (v0 + b * s))) / b;
                     }});
  }
  return forms;
}

// The same model with every top velocity drifting by a part in a million along the line: no
// layer is then uniform or flat in velocity, so the network fits a field at every edge.
LayeredModel Drifting(LayeredModel m) {
  for (ModelLayer& layer : m.Layers)
    layer.Top.Value.back() *= 1 + 1e-6;
  return m;
}

TEST(FirstArrivalTimes, MatchClosedFormsWithinATenthOfAPercentOr50Microseconds) {
  std::vector<double> receivers;
  for (double x = 0; x <= 240; x += 2.5)
    receivers.push_back(x);
  std::vector<ClosedForm> forms = ClosedForms();
  for (const ClosedForm& form : ClosedForms())
    forms.push_back({form.Name + ", drifting", Drifting(form.Model), form.Sources, form.Time});
  for (const ClosedForm& form : forms) {
    TravelTimeTable table;
    ASSERT_EQ(FirstArrivalTimes(form.Model, form.Sources, receivers, table),
              TravelTimeStatus::Computed);
    double worst = 0;
    for (std::size_t s = 0; s < form.Sources.size(); ++s)
      for (std::size_t r = 0; r < receivers.size(); ++r) {
        const double expected = form.Time(form.Sources[s], receivers[r]);
        const double tolerance = std::max(1e-3 * expected, 0.05e-3);
        const double error = table.At(s, r) - expected;
        worst = std::max(worst, std::fabs(error) / tolerance);
        EXPECT_NEAR(table.At(s, r), expected, tolerance)
            << form.Name << ": source " << form.Sources[s] << ", receiver " << receivers[r];
      }
    std::printf("%s: largest error %.2f of the tolerance\n", form.Name.c_str(), worst);
  }
}

// Where the head wave overtakes the direct wave: x = 2 h sqrt((v2 + v1) / (v2 - v1)), here
// 25.82 m, within the half metre between receivers.
TEST(FirstArrivalTimes, TheHeadWaveTakesOverAtTheCrossoverDistance) {
  const double v1 = 500, v2 = 2000, h = 10;
  const double crossover = 2 * h * std::sqrt((v2 + v1) / (v2 - v1));
  std::vector<double> receivers;
  for (double x = 20; x <= 32; x += 0.5)
    receivers.push_back(x);
  TravelTimeTable table;
  ASSERT_EQ(
      FirstArrivalTimes(FlatLayers({h, 50}, {v1, v2}), std::vector<double>{0.0}, receivers, table),
      TravelTimeStatus::Computed);
  double first = 0;
  for (std::size_t r = 0; r < receivers.size() && first == 0; ++r)
    if (table.At(0, r) < receivers[r] / v1 - 0.01e-3)
      first = receivers[r];
  EXPECT_GT(first, crossover);
  EXPECT_LE(first - crossover, 0.5);
}

TEST(FirstArrivalPaths, RunFromTheSourceDownToTheRefractorAndBack) {
  const LayeredModel m = FlatLayers({10, 50}, {500, 2000});
  std::vector<std::vector<ModelPoint>> paths;
  ASSERT_EQ(FirstArrivalPaths(m, 20, std::vector<double>{30, 200}, paths),
            TravelTimeStatus::Computed);
  ASSERT_EQ(paths.size(), 2u);
  for (const auto& path : paths)
    EXPECT_EQ(path.front(), (ModelPoint{20, 0}));
  EXPECT_EQ(paths[0].back(), (ModelPoint{30, 0}));
  for (const ModelPoint& p : paths[0])
    EXPECT_EQ(p.Z, 0.0); // the direct wave
  EXPECT_EQ(paths[1].back(), (ModelPoint{200, 0}));
  double deepest = 0;
  for (const ModelPoint& p : paths[1])
    deepest = std::max(deepest, p.Z);
  EXPECT_EQ(deepest, 10.0); // the head wave runs along the refractor
}

TEST(FirstArrivalTimes, RefusesWhatHasNoTimesAndLeavesTheTable) {
  const LayeredModel flat = FlatLayers({10, 50}, {500, 2000});
  LayeredModel pinched = flat;
  pinched.Boundaries[1] = pinched.Boundaries[2] = pinched.Boundaries[0];
  TravelTimeSettings fine;
  fine.Spacing = 1e-3;
  const std::vector<double> ok{0, 100}, bad{0, std::nan("")};
  struct Case {
    const LayeredModel& Model;
    const std::vector<double>& Receivers;
    TravelTimeSettings Settings;
    TravelTimeStatus Status;
  } cases[] = {
      {flat, bad, {}, TravelTimeStatus::NotFinite},
      {flat, ok, fine, TravelTimeStatus::TooLarge},
      {pinched, ok, {}, TravelTimeStatus::Unreached},
  };
  for (const Case& c : cases) {
    TravelTimeTable table;
    table.Times = {7.0};
    EXPECT_EQ(FirstArrivalTimes(c.Model, std::vector<double>{0.0}, c.Receivers, table, c.Settings),
              c.Status);
    EXPECT_EQ(table.Times, std::vector<double>{7.0});
  }
}

// Where a layer's velocity bends (nodes along the line, a layer pinching out) no closed form
// exists: the network is held to a fine first-order eikonal grid, an independent method,
// within 0.25% or 0.2 ms. Most of the difference (0.12 ms at most here) is the grid's own:
// it halves as the grid's spacing does.
TEST(FirstArrivalTimes, AgreeWithAnEikonalGridWhereVelocityBends) {
  LayeredModel m;
  m.Boundaries = {{{0, 120}, {0, 0}},
                  {{0, 60, 120}, {6, 10, 8}},
                  {{0, 50, 90, 120}, {14, 16, 9, 6}}, // layer 2 pinches out near x = 90
                  {{0, 120}, {40, 40}}};
  m.Layers = {{{{0, 120}, {400, 600}}, {{0, 120}, {700, 800}}},
              {{{0, 60, 120}, {1500, 1900, 1600}}, {{0, 60, 120}, {1700, 2100, 1800}}},
              {{{0, 120}, {3000, 3400}}, {{0, 120}, {3200, 3600}}}};
  const std::vector<double> sources{0, 55, 120};
  std::vector<double> receivers;
  for (double x = 0; x <= 120; x += 5)
    receivers.push_back(x);
  TravelTimeTable table;
  ASSERT_EQ(FirstArrivalTimes(m, sources, receivers, table), TravelTimeStatus::Computed);

  testing::EikonalSolver grid(m, {0, 120, 40, 0.1, 2.0});
  double worst = 0;
  for (std::size_t s = 0; s < sources.size(); ++s) {
    const std::vector<double> expected = grid.Times(sources[s], receivers);
    for (std::size_t r = 0; r < receivers.size(); ++r) {
      const double tolerance = std::max(2.5e-3 * expected[r], 0.2e-3);
      worst = std::max(worst, std::fabs(table.At(s, r) - expected[r]) / tolerance);
      EXPECT_NEAR(table.At(s, r), expected[r], tolerance)
          << "source " << sources[s] << ", receiver " << receivers[r];
    }
  }
  std::printf("largest difference %.2f of the tolerance\n", worst);
}

} // namespace
} // namespace model
