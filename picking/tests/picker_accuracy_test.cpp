// The picker against known onsets on generated gathers, beside the textbook picker.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "picking/first_break_picker.h"
#include "picking/testing/synthetic_gather.h"
#include "picking/tests/textbook_picker.h"

namespace picking {
namespace {

using testing::GatherSpec;
using testing::SourceAt;

struct Figures {
  double Median = 0.0;     // |error| in samples over live traces with an arrival, unpicked = inf
  double Within5 = 0.0;    // share of those within 5 samples
  int DeadPicked = 0;
  int NoisePicked = 0;
};

Figures Measure(const testing::SyntheticGather& g, const std::vector<Pick>& picks) {
  Figures f;
  std::vector<double> errors;
  for (std::size_t t = 0; t < g.Data.TraceCount; ++t) {
    if (g.Data.Dead[t]) {
      f.DeadPicked += picks[t].Picked;
      continue;
    }
    if (g.NoiseOnly[t]) {
      f.NoisePicked += picks[t].Picked;
      continue;
    }
    errors.push_back(picks[t].Picked
                         ? std::fabs(picks[t].Time - g.Onset[t]) / g.Data.SampleInterval
                         : std::numeric_limits<double>::infinity());
  }
  std::sort(errors.begin(), errors.end());
  const std::size_t n = errors.size();
  f.Median = n % 2 ? errors[n / 2] : 0.5 * (errors[n / 2 - 1] + errors[n / 2]);
  f.Within5 = static_cast<double>(std::count_if(errors.begin(), errors.end(),
                                                [](double e) { return e <= 5.0; })) /
              static_cast<double>(n);
  return f;
}

std::vector<GatherSpec> Geometries() {
  std::vector<GatherSpec> specs;
  GatherSpec a;
  a.Name = "2 layers, 48 x 2 m, source at the start";
  a.Layers = {{400, 6}, {1800, 0}};
  a.DeadTraces = {5, 31};
  a.NoiseTraces = {17};
  specs.push_back(a);

  GatherSpec b;
  b.Name = "3 layers, 96 x 1 m, source at the end";
  b.Layers = {{300, 3}, {1200, 10}, {3000, 0}};
  b.Traces = 96;
  b.Spacing = 1.0;
  b.Source = SourceAt::End;
  b.DeadTraces = {0, 60};
  b.NoiseTraces = {33, 34};
  specs.push_back(b);

  GatherSpec c;
  c.Name = "3 layers, 120 x 2.5 m, source in the middle, 0.5 ms, delays differ";
  c.Layers = {{500, 4}, {1500, 12}, {3500, 0}};
  c.Traces = 120;
  c.Spacing = 2.5;
  c.Source = SourceAt::Middle;
  c.Samples = 800;
  c.Interval = 0.0005;
  c.Frequency = 80.0;
  c.DelaysDiffer = true;
  c.DeadTraces = {59, 100};
  c.NoiseTraces = {10, 90};
  specs.push_back(c);

  GatherSpec d;
  d.Name = "2 layers, 72 x 3 m, source in the middle, strong low-frequency noise";
  d.Layers = {{350, 8}, {2200, 0}};
  d.Traces = 72;
  d.Spacing = 3.0;
  d.Source = SourceAt::Middle;
  d.Samples = 1200;
  d.LowFrequencyShare = 0.6;
  d.DeadTraces = {36};
  d.NoiseTraces = {3, 50};
  specs.push_back(d);

  GatherSpec e;
  e.Name = "3 layers, 64 x 4 m, source at the end, emergent wavelet";
  e.Layers = {{600, 5}, {1600, 15}, {4000, 0}};
  e.Traces = 64;
  e.Spacing = 4.0;
  e.Source = SourceAt::End;
  e.Shape = testing::WaveletShape::Emergent;
  e.DeadTraces = {20, 21};
  e.NoiseTraces = {40};
  specs.push_back(e);

  GatherSpec f = e;
  f.Name = "2 layers, 80 x 2 m, source at the start, emergent, 0.5 ms, delays differ";
  f.Layers = {{450, 7}, {2500, 0}};
  f.Traces = 80;
  f.Spacing = 2.0;
  f.Source = SourceAt::Start;
  f.Interval = 0.0005;
  f.Frequency = 60.0;
  f.Samples = 700;
  f.DelaysDiffer = true;
  f.DeadTraces = {0, 79};
  f.NoiseTraces = {12, 13};
  specs.push_back(f);
  return specs;
}

TEST(PickerAccuracy, BeatsTheTextbookPickerAndMeetsTheGoals) {
  const double snrs[] = {30.0, 10.0, 4.0, 3.0};
  std::printf("%-70s %5s | %8s %8s | %8s %8s | dead noise\n", "gather", "SNR", "median",
              "<=5", "peer med", "peer<=5");
  std::uint64_t seed = 20;
  for (const GatherSpec& base : Geometries()) {
    for (const double snr : snrs) {
      GatherSpec spec = base;
      spec.Snr = snr;
      spec.Seed = ++seed;
      const auto gather = testing::MakeGather(spec);
      const Figures ours = Measure(gather, PickGather(gather.Data, PickerSettings{}));
      testing::TextbookSettings peerSettings;
      peerSettings.Sta = static_cast<std::size_t>(
          std::lround(1.0 / (spec.Frequency * spec.Interval)));
      peerSettings.Lta = 10 * peerSettings.Sta;
      const Figures peer = Measure(gather, testing::TextbookPicks(gather.Data, peerSettings));
      std::printf("%-70s %5.1f | %8.2f %7.1f%% | %8.2f %7.1f%% | %4d %5d\n", spec.Name.c_str(),
                  snr, ours.Median, 100.0 * ours.Within5, peer.Median, 100.0 * peer.Within5,
                  ours.DeadPicked, ours.NoisePicked);
      SCOPED_TRACE(spec.Name + " at SNR " + std::to_string(snr));
      EXPECT_LE(ours.Median, peer.Median);
      EXPECT_GE(ours.Within5, peer.Within5);
      EXPECT_EQ(ours.DeadPicked, 0);
      EXPECT_LE(ours.NoisePicked, 1);
      if (snr >= 10.0) {
        EXPECT_LE(ours.Median, 1.0);
        EXPECT_GE(ours.Within5, 0.95);
      } else {
        EXPECT_GE(ours.Within5, 0.80);
      }
    }
  }
}

}  // namespace
}  // namespace picking

namespace picking {
namespace {

TEST(PickerAccuracy, NoiselessAndZeroPaddedTraces) {
  testing::GatherSpec spec;
  spec.Layers = {{400, 6}, {1800, 0}};
  spec.Snr = std::numeric_limits<double>::infinity();
  spec.DeadTraces = {5};
  auto g = testing::MakeGather(spec);
  // A trace of zeros is live but holds nothing to pick; nor does one with a NaN, as a damaged
  // file may hold.
  std::fill_n(g.Data.Samples.begin() + static_cast<std::ptrdiff_t>(9 * spec.Samples), spec.Samples, 0.0f);
  g.Data.Samples[12 * spec.Samples + 500] = std::numeric_limits<float>::quiet_NaN();
  const auto picks = PickGather(g.Data, PickerSettings{});
  EXPECT_FALSE(SnapPick(g.Data, 12, g.Onset[12], 0.005).Picked);
  for (std::size_t t = 0; t < spec.Traces; ++t) {
    if (t == 5 || t == 9 || t == 12) {
      EXPECT_FALSE(picks[t].Picked) << t;
      continue;
    }
    ASSERT_TRUE(picks[t].Picked) << t;
    EXPECT_NEAR(picks[t].Time, g.Onset[t], spec.Interval) << t;
    EXPECT_EQ(picks[t].Quality, 1.0f) << t;
  }
}

TEST(SnapPick, SnapsAClickToTheOnsetNearItAndNothingElse) {
  testing::GatherSpec spec;
  spec.Layers = {{400, 6}, {1800, 0}};
  spec.Snr = 10.0;
  spec.DeadTraces = {5};
  spec.NoiseTraces = {17};
  spec.Seed = 99;
  const auto g = testing::MakeGather(spec);
  const double dt = spec.Interval;
  std::size_t near = 0;
  for (std::size_t t = 0; t < spec.Traces; ++t) {
    if (g.Data.Dead[t] || g.NoiseOnly[t]) continue;
    // Clicked a little late, on the rising first lobe, and a little early.
    for (const double by : {4.0, -3.0}) {
      const Pick p = SnapPick(g.Data, t, g.Onset[t] + by * dt, 10.0 * dt);
      ASSERT_TRUE(p.Picked) << t;
      near += std::fabs(p.Time - g.Onset[t]) <= 1.5 * dt;
    }
    // In the noise well before the arrival.
    if (g.Onset[t] - 60.0 * dt > g.Data.FirstSampleTime[t] + 20.0 * dt) {
      EXPECT_FALSE(SnapPick(g.Data, t, g.Onset[t] - 40.0 * dt, 10.0 * dt).Picked) << t;
    }
  }
  EXPECT_GE(near, 2 * 44 * 9 / 10) << "nine in ten within a sample and a half";
  EXPECT_FALSE(SnapPick(g.Data, 5, g.Onset[5], 10.0 * dt).Picked) << "dead";
  EXPECT_FALSE(SnapPick(g.Data, 17, g.Onset[17], 10.0 * dt).Picked) << "noise only";
  EXPECT_FALSE(SnapPick(g.Data, spec.Traces, 0.01, 0.005).Picked) << "no such trace";
  EXPECT_FALSE(SnapPick(g.Data, 3, std::nan(""), 0.005).Picked);
}

}  // namespace
}  // namespace picking
