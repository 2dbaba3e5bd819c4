// The picker against known onsets on generated gathers, beside the textbook picker.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <utility>

#include "picking/first_break_picker.h"
#include "picking/testing/field_gather.h"
#include "picking/testing/synthetic_gather.h"
#include "picking/testing/textbook_picker.h"

namespace picking {
namespace {

using testing::GatherSpec;
using testing::SourceAt;

struct Figures {
  double Median = 0.0;  // |error| in samples over live traces with an arrival, unpicked = inf
  double Within5 = 0.0; // share of those within 5 samples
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
    errors.push_back(picks[t].Picked ? std::fabs(picks[t].Time - g.Onset[t]) / g.Data.SampleInterval
                                     : std::numeric_limits<double>::infinity());
  }
  std::sort(errors.begin(), errors.end());
  const std::size_t n = errors.size();
  f.Median = n % 2 ? errors[n / 2] : 0.5 * (errors[n / 2 - 1] + errors[n / 2]);
  f.Within5 = static_cast<double>(
                  std::count_if(errors.begin(), errors.end(), [](double e) { return e <= 5.0; })) /
              static_cast<double>(n);
  return f;
}

// The textbook gathers know only the exact onset.
PickerSettings OnsetSettings() {
  PickerSettings s;
  s.Time = PickTime::Onset;
  return s;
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
  std::printf("%-70s %5s | %8s %8s | %8s %8s | dead noise\n", "gather", "SNR", "median", "<=5",
              "peer med", "peer<=5");
  std::uint64_t seed = 20;
  for (const GatherSpec& base : Geometries()) {
    for (const double snr : snrs) {
      GatherSpec spec = base;
      spec.Snr = snr;
      spec.Seed = ++seed;
      const auto gather = testing::MakeGather(spec);
      const Figures ours = Measure(gather, PickGather(gather.Data, OnsetSettings()));
      testing::TextbookSettings peerSettings;
      peerSettings.Sta =
          static_cast<std::size_t>(std::lround(1.0 / (spec.Frequency * spec.Interval)));
      peerSettings.Lta = 10 * peerSettings.Sta;
      const Figures peer = Measure(gather, testing::TextbookPicks(gather.Data, peerSettings));
      std::printf("%-70s %5.1f | %8.2f %7.1f%% | %8.2f %7.1f%% | %4d %5d\n", spec.Name.c_str(), snr,
                  ours.Median, 100.0 * ours.Within5, peer.Median, 100.0 * peer.Within5,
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

} // namespace
} // namespace picking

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
  std::fill_n(g.Data.Samples.begin() + static_cast<std::ptrdiff_t>(9 * spec.Samples), spec.Samples,
              0.0f);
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

TEST(PickerAccuracy, TimesTheFirstVisibleBreakInEitherPolarity) {
  // An emergent arrival at SNR 10 leaves the band of BreakBand white-noise RMS a fixed delay
  // after its onset on every trace (its peak over the noise is the same on all); traces of
  // reversed polarity break as the others do.
  testing::GatherSpec spec;
  spec.Layers = {{400, 6}, {1800, 0}};
  spec.Shape = testing::WaveletShape::Emergent;
  spec.Frequency = 100.0;
  spec.Samples = 1200;
  spec.Seed = 7;
  auto g = testing::MakeGather(spec);
  const std::vector<std::size_t> reversed = {10, 11, 12, 30};
  for (const std::size_t t : reversed)
    for (std::size_t i = 0; i < spec.Samples; ++i)
      g.Data.Samples[t * spec.Samples + i] *= -1.0f;
  const double peak = testing::WaveletPeak(spec.Frequency, spec.Shape);
  const double band = BreakBand * std::sqrt(1.0 - spec.LowFrequencyShare) / spec.Snr * peak;
  double delay = 0.0;
  while (testing::Wavelet(delay, spec.Frequency, spec.Shape) < band)
    delay += 1e-7;
  ASSERT_GT(delay, 2.0 * spec.Interval) << "late enough to tell the break from the onset";

  PickerSettings onsets;
  onsets.Time = PickTime::Onset;
  const auto atBreaks = PickGather(g.Data, PickerSettings{});
  const auto atOnsets = PickGather(g.Data, onsets);
  std::vector<double> toBreak, onsetsToBreak, reversedToBreak;
  for (std::size_t t = 0; t < spec.Traces; ++t) {
    ASSERT_TRUE(atBreaks[t].Picked && atOnsets[t].Picked) << t;
    const double e = std::fabs(atBreaks[t].Time - (g.Onset[t] + delay)) / spec.Interval;
    (std::find(reversed.begin(), reversed.end(), t) != reversed.end() ? reversedToBreak : toBreak)
        .push_back(e);
    onsetsToBreak.push_back(std::fabs(atOnsets[t].Time - (g.Onset[t] + delay)) / spec.Interval);
  }
  const auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  EXPECT_LE(median(toBreak), 1.0);
  EXPECT_LE(*std::max_element(reversedToBreak.begin(), reversedToBreak.end()), 3.0);
  EXPECT_GT(median(onsetsToBreak), median(toBreak) + 0.25) << "the onsets where the settings ask";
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
    if (g.Data.Dead[t] || g.NoiseOnly[t])
      continue;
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

} // namespace
} // namespace picking

namespace picking {
namespace {

using testing::FieldSpec;

// Against where a person picks (the first visible break), over the traces of Visible
// arrivals; the share within 2 ms of the exact onset beside it.
struct FieldFigures {
  double Within2ms = 0.0; // share within 2 ms
  double Within5 = 0.0;   // share within 5 samples
  double Unpicked = 0.0;  // share left unpicked
  double OnsetWithin2ms = 0.0;
  int DeadPicked = 0;
};

FieldFigures MeasureField(const testing::FieldGather& g, const std::vector<Pick>& picks) {
  FieldFigures f;
  std::size_t n = 0, within2 = 0, within5 = 0, unpicked = 0, onset2 = 0;
  for (std::size_t t = 0; t < g.Data.TraceCount; ++t) {
    if (g.Data.Dead[t]) {
      f.DeadPicked += picks[t].Picked;
      continue;
    }
    if (!g.Visible[t])
      continue;
    ++n;
    if (!picks[t].Picked) {
      ++unpicked;
      continue;
    }
    const double error = std::fabs(picks[t].Time - g.Break[t]);
    within2 += error <= 0.002;
    within5 += error <= 5.0 * g.Data.SampleInterval;
    onset2 += std::fabs(picks[t].Time - g.Onset[t]) <= 0.002;
  }
  const auto share = [n](std::size_t k) {
    return n ? static_cast<double>(k) / static_cast<double>(n) : 1.0;
  };
  f.Within2ms = share(within2);
  f.Within5 = share(within5);
  f.Unpicked = share(unpicked);
  f.OnsetWithin2ms = share(onset2);
  return f;
}

std::vector<FieldSpec> FieldSurveys() {
  std::vector<FieldSpec> specs;
  FieldSpec a;
  a.Name = "field 24 x 5 m, shot 2.5 m off the start, 0.25 ms, 1 s, 50 Hz hum";
  specs.push_back(a);

  FieldSpec b;
  b.Name = "field 24 x 4 m, shot inside, 0.125 ms, 2 s, 3 layers, 60 Hz hum";
  b.Spacing = 4.0;
  b.SourceX = 46.0;
  b.Interval = 0.000125;
  b.Length = 2.0;
  b.Layers = {{350, 4}, {1800, 10}, {4200, 0}};
  b.Frequency = 80.0;
  b.HumFrequency = 60.0;
  specs.push_back(b);

  FieldSpec c;
  c.Name = "field 48 x 2 m, shot 1 m off the end, 0.25 ms, 0.5 s, soft soil";
  c.Channels = 48;
  c.Spacing = 2.0;
  c.SourceX = 95.0;
  c.Length = 0.5;
  c.Layers = {{300, 3}, {1500, 0}};
  c.Frequency = 90.0;
  specs.push_back(c);

  FieldSpec d;
  d.Name = "field 24 x 5 m, shot in the middle, 0.5 ms, 2 s, wind and traffic";
  d.SourceX = 57.5;
  d.Interval = 0.0005;
  d.Length = 2.0;
  d.Layers = {{600, 6}, {3000, 0}};
  d.Frequency = 50.0;
  d.WindShare = 0.8;
  d.TrafficBursts = 4;
  specs.push_back(d);

  FieldSpec e;
  e.Name = "field 24 x 5 m, shot 10 m off the end, far head waves fading";
  e.SourceX = 125.0;
  e.Layers = {{500, 8}, {4500, 0}};
  e.HeadWaveFade = 2.0;
  e.Spikes = 8;
  specs.push_back(e);
  return specs;
}

struct FieldPair {
  FieldFigures Ours, Peer;
};

FieldPair PickField(const FieldSpec& spec) {
  const auto gather = testing::MakeFieldGather(spec);
  testing::TextbookSettings peerSettings;
  peerSettings.Sta = static_cast<std::size_t>(std::lround(1.0 / (spec.Frequency * spec.Interval)));
  peerSettings.Lta = 10 * peerSettings.Sta;
  return {MeasureField(gather, PickGather(gather.Data, PickerSettings{})),
          MeasureField(gather, testing::TextbookPicks(gather.Data, peerSettings))};
}

void PrintFieldHeading() {
  std::printf("%-68s %4s | %6s %6s %6s %6s | %6s %6s %6s\n", "gather", "SNR", "<=2ms", "<=5",
              "unpick", "onset2", "peer2", "peer5", "peerun");
}

void PrintField(const std::string& name, double snr, const FieldPair& f) {
  std::printf("%-68s %4.0f | %5.1f%% %5.1f%% %5.1f%% %5.1f%% | %5.1f%% %5.1f%% %5.1f%%\n",
              name.c_str(), snr, 100 * f.Ours.Within2ms, 100 * f.Ours.Within5,
              100 * f.Ours.Unpicked, 100 * f.Ours.OnsetWithin2ms, 100 * f.Peer.Within2ms,
              100 * f.Peer.Within5, 100 * f.Peer.Unpicked);
}

TEST(PickerAccuracy, FieldLikeGathersBesideTheTextbookPicker) {
  PrintFieldHeading();
  std::uint64_t seed = 100;
  for (const FieldSpec& base : FieldSurveys()) {
    for (const double snr : {10.0, 3.0}) {
      FieldSpec spec = base;
      spec.Snr = snr;
      spec.Seed = ++seed;
      const auto [ours, peer] = PickField(spec);
      PrintField(spec.Name, snr, {ours, peer});
      SCOPED_TRACE(spec.Name + " at SNR " + std::to_string(snr));
      EXPECT_EQ(ours.DeadPicked, 0);
      EXPECT_GE(ours.Within2ms, peer.Within2ms);
      if (snr >= 10.0) {
        EXPECT_GE(ours.Within2ms, 0.90);
        EXPECT_LE(ours.Unpicked, 0.05);
      }
    }
  }
}

TEST(PickerAccuracy, FieldLikeGathersThatOnceMisledThePicker) {
  // Seeds of the table's gathers on which one step once led every pick astray.
  struct Case {
    std::size_t Survey;
    std::uint64_t Seed;
    const char* What;
  };
  const Case cases[] = {
      {2, 1017,
       "onsets of four scattered traces (a burst, the noise) on one line made a refractor earlier "
       "than every pick, and the gather was left unpicked"},
      {4, 1002,
       "pilots weighed by strength were the near traces' clipped, ringing direct wave, and six "
       "head-wave picks moved 5-7 ms early"},
  };
  const auto surveys = FieldSurveys();
  for (const Case& c : cases) {
    FieldSpec spec = surveys[c.Survey];
    spec.Snr = 10.0;
    spec.Seed = c.Seed;
    const auto [ours, peer] = PickField(spec);
    SCOPED_TRACE(spec.Name + ", seed " + std::to_string(c.Seed) + ": " + c.What);
    EXPECT_GE(ours.Within2ms, 0.90);
    EXPECT_LE(ours.Unpicked, 0.05);
    EXPECT_GE(ours.Within2ms, peer.Within2ms);
  }
}

TEST(PickerAccuracy, NearPicksOnTheAirWaveAreDrawnWeak) {
  // On soft soil (300 m/s) the air wave (340 m/s) arrives before the ground's direct wave at
  // 5 and 7 m; where a pick there lies on it, its quality says so.
  std::size_t onAir = 0, weak = 0;
  for (std::uint64_t seed = 1000; seed < 1010; ++seed) {
    FieldSpec spec = FieldSurveys()[2];
    spec.Snr = 3.0;
    spec.Seed = seed;
    const auto g = testing::MakeFieldGather(spec);
    const auto picks = PickGather(g.Data, PickerSettings{});
    for (std::size_t t = 0; t < picks.size(); ++t) {
      const double r = std::fabs(g.Data.Offset[t]);
      if (!picks[t].Picked || r > 8.0 || std::fabs(picks[t].Time - r / 340.0) > 0.001 ||
          picks[t].Time > g.Break[t] - 0.0015)
        continue;
      ++onAir;
      weak += picks[t].Quality <= WeakPickQuality;
    }
  }
  EXPECT_GE(onAir, 10u);
  EXPECT_EQ(weak, onAir);
}

// The goals over many seeds: slow, so run by hand
// (--gtest_also_run_disabled_tests --gtest_filter='*AcrossSeeds').
TEST(PickerAccuracy, DISABLED_FieldLikeGathersAcrossSeeds) {
  constexpr int Seeds = 40;
  std::printf("means over %d seeds\n", Seeds);
  PrintFieldHeading();
  for (const double snr : {10.0, 3.0})
    for (const FieldSpec& base : FieldSurveys()) {
      FieldPair sum;
      int worse = 0;
      for (int k = 0; k < Seeds; ++k) {
        FieldSpec spec = base;
        spec.Snr = snr;
        spec.Seed = 1000 + static_cast<std::uint64_t>(k);
        const FieldPair f = PickField(spec);
        worse += f.Ours.Within2ms < f.Peer.Within2ms;
        for (auto [to, from] : {std::pair{&sum.Ours, &f.Ours}, std::pair{&sum.Peer, &f.Peer}}) {
          to->Within2ms += from->Within2ms / Seeds;
          to->Within5 += from->Within5 / Seeds;
          to->Unpicked += from->Unpicked / Seeds;
          to->OnsetWithin2ms += from->OnsetWithin2ms / Seeds;
        }
      }
      PrintField(base.Name, snr, sum);
      std::printf("%68s behind the peer on %d seeds\n", "", worse);
    }
}

TEST(PickerAccuracy, QualityPredictsTheError) {
  // Errors of the clear picks (quality above the weak mark) against those of the weak ones, in
  // samples, over each family of gathers at several noise levels; and the picks within a
  // sample of the truth must mostly be drawn clear, not weak.
  struct Errors {
    std::vector<double> Clear, Weak;
    std::size_t Close = 0, CloseClear = 0;
  };
  const auto collect = [](Errors& e, const GatherData& g, const std::vector<Pick>& picks,
                          const std::vector<double>& onset, const std::vector<bool>& noiseOnly) {
    for (std::size_t t = 0; t < picks.size(); ++t) {
      if (!picks[t].Picked || g.Dead[t] || (!noiseOnly.empty() && noiseOnly[t]))
        continue;
      const bool clear = picks[t].Quality > WeakPickQuality;
      const double error = std::fabs(picks[t].Time - onset[t]) / g.SampleInterval;
      (clear ? e.Clear : e.Weak).push_back(error);
      if (error <= 1.0) {
        ++e.Close;
        e.CloseClear += clear ? 1 : 0;
      }
    }
  };
  Errors field, textbook;
  std::uint64_t seed = 300;
  for (const FieldSpec& base : FieldSurveys())
    for (const double snr : {10.0, 5.0, 3.0}) {
      FieldSpec spec = base;
      spec.Snr = snr;
      spec.Seed = ++seed;
      const auto g = testing::MakeFieldGather(spec);
      collect(field, g.Data, PickGather(g.Data, PickerSettings{}), g.Break, {});
    }
  for (const GatherSpec& base : Geometries())
    for (const double snr : {10.0, 4.0, 3.0}) {
      GatherSpec spec = base;
      spec.Snr = snr;
      spec.Seed = ++seed;
      const auto g = testing::MakeGather(spec);
      collect(textbook, g.Data, PickGather(g.Data, OnsetSettings()), g.Onset, g.NoiseOnly);
    }
  const auto mean = [](const std::vector<double>& v) {
    double s = 0.0;
    for (const double e : v)
      s += e;
    return s / static_cast<double>(v.size());
  };
  const auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  for (const auto& [name, e] :
       {std::pair{"field-like", &field}, std::pair{"textbook", &textbook}}) {
    SCOPED_TRACE(name);
    ASSERT_GE(e->Clear.size(), 50u);
    ASSERT_GE(e->Weak.size(), 50u);
    std::printf("%s: quality > %.1f: %zu picks, |error| mean %.2f, median %.2f samples; "
                "below: %zu picks, %.2f, %.2f; within a sample: %zu, %zu of them clear\n",
                name, WeakPickQuality, e->Clear.size(), mean(e->Clear), median(e->Clear),
                e->Weak.size(), mean(e->Weak), median(e->Weak), e->Close, e->CloseClear);
    EXPECT_LT(mean(e->Clear), mean(e->Weak));
    EXPECT_LT(median(e->Clear), median(e->Weak));
    EXPECT_GT(2 * e->CloseClear, e->Close);
  }
}

} // namespace
} // namespace picking
