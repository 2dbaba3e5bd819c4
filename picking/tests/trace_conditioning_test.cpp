// Conditioning of a trace: each step against what it must and must not do.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <vector>

#include "picking/testing/synthetic_gather.h"
#include "picking/trace_conditioning.h"

namespace picking {
namespace {

constexpr double Dt = 0.00025;

std::vector<float> Sine(std::size_t n, double frequency, double amplitude = 1.0) {
  std::vector<float> v(n);
  for (std::size_t i = 0; i < n; ++i)
    v[i] = static_cast<float>(
        amplitude * std::sin(2.0 * std::numbers::pi * frequency * Dt * static_cast<double>(i)));
  return v;
}

std::vector<float> Noise(std::size_t n, double rms, std::uint64_t seed) {
  testing::NoiseSource rng(seed);
  std::vector<float> v(n);
  for (float& x : v)
    x = static_cast<float>(rms * rng.Normal());
  return v;
}

double Rms(const std::vector<float>& v, std::size_t from, std::size_t to) {
  double s = 0.0;
  for (std::size_t i = from; i < to; ++i)
    s += static_cast<double>(v[i]) * v[i];
  return std::sqrt(s / static_cast<double>(to - from));
}

TEST(TraceConditioning, EveryStepOffLeavesTheSamplesBitForBit) {
  std::vector<float> v = Noise(500, 3.0, 1);
  const std::vector<float> before = v;
  EXPECT_EQ(ConditionTrace(v, Dt, {}), ConditioningOutcome::Conditioned);
  EXPECT_EQ(v, before);
  EXPECT_EQ(ConditionTraces(v, 100, Dt, {}), ConditioningOutcome::Conditioned);
  EXPECT_EQ(v, before);
}

TEST(TraceConditioning, RefusesBadSettingsAndNonFiniteSamplesUntouched) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    ConditioningSettings Settings;
    double Interval;
    ConditioningOutcome Outcome;
  };
  const Case cases[] = {
      {{.RemoveDc = true}, 0.0, ConditioningOutcome::BadSampleInterval},
      {{.RemoveDc = true}, -Dt, ConditioningOutcome::BadSampleInterval},
      {{.RemoveDc = true}, std::nan(""), ConditioningOutcome::BadSampleInterval},
      {{.BandLow = -1.0}, Dt, ConditioningOutcome::BadBand},
      {{.BandLow = 100.0, .BandHigh = 100.0}, Dt, ConditioningOutcome::BadBand},
      {{.BandLow = 200.0, .BandHigh = 100.0}, Dt, ConditioningOutcome::BadBand},
      {{.BandHigh = 2000.0}, Dt, ConditioningOutcome::BadBand}, // Nyquist
      {{.BandLow = 2500.0}, Dt, ConditioningOutcome::BadBand},
      {{.BandHigh = inf}, Dt, ConditioningOutcome::BadBand},
      {{.BandLow = 1e-300, .BandHigh = 100.0}, Dt, ConditioningOutcome::BadBand},
      {{.BandHigh = 0.001}, Dt, ConditioningOutcome::BadBand},
      {{.AgcWindow = -0.1}, Dt, ConditioningOutcome::BadAgcWindow},
      {{.AgcWindow = inf}, Dt, ConditioningOutcome::BadAgcWindow},
      {{.Clip = -1.0}, Dt, ConditioningOutcome::BadClip},
      {{.Clip = std::nan("")}, Dt, ConditioningOutcome::BadClip},
  };
  const std::vector<float> sentinel = Noise(300, 1.0, 2);
  for (const Case& c : cases) {
    std::vector<float> v = sentinel;
    EXPECT_EQ(CheckConditioning(c.Settings, c.Interval), c.Outcome);
    EXPECT_EQ(ConditionTrace(v, c.Interval, c.Settings), c.Outcome);
    EXPECT_EQ(ConditionTraces(v, 100, c.Interval, c.Settings), c.Outcome);
    EXPECT_EQ(v, sentinel);
  }
  std::vector<float> v = sentinel;
  v[7] = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(ConditionTrace(v, Dt, {.RemoveDc = true, .BandLow = 10.0}),
            ConditioningOutcome::NonFiniteSample);
  EXPECT_TRUE(std::equal(v.begin() + 8, v.end(), sentinel.begin() + 8));
}

TEST(TraceConditioning, BandPassKeepsThePassBandStopsTheRestAndShiftsNothing) {
  const ConditioningSettings band{.BandLow = 20.0, .BandHigh = 200.0};
  const std::size_t n = 8000;
  // Each corner's section run both ways: |H|^2 of a second-order Butterworth on the
  // bilinear transform's warped frequency axis.
  const auto expected = [](double f) {
    const auto warped = [](double x) { return std::tan(std::numbers::pi * x * Dt); };
    const double low = std::pow(warped(20.0) / warped(f), 4.0);
    const double high = std::pow(warped(f) / warped(200.0), 4.0);
    return 1.0 / ((1.0 + low) * (1.0 + high));
  };
  for (const double f : {63.0, 20.0, 200.0, 2.0, 1000.0, 1900.0}) {
    std::vector<float> v = Sine(n, f);
    ASSERT_EQ(ConditionTrace(v, Dt, band), ConditioningOutcome::Conditioned);
    // The middle, away from the ends, over the input's RMS.
    const double gain = Rms(v, 2000, 6000) / std::sqrt(0.5);
    EXPECT_NEAR(gain, expected(f), 0.005 * expected(f) + 1e-5) << f;
  }
  // A symmetric pulse stays symmetric about its centre: zero phase.
  std::vector<float> v(2001, 0.0f);
  for (std::size_t i = 0; i < v.size(); ++i) {
    const double t = (static_cast<double>(i) - 1000.0) * Dt;
    const double a = std::numbers::pi * 80.0 * t;
    v[i] = static_cast<float>((1.0 - 2.0 * a * a) * std::exp(-a * a) + 0.3); // with a DC
  }
  ASSERT_EQ(ConditionTrace(v, Dt, band), ConditioningOutcome::Conditioned);
  EXPECT_EQ(std::max_element(v.begin(), v.end()) - v.begin(), 1000);
  for (std::size_t k = 1; k < 1000; ++k)
    ASSERT_NEAR(v[1000 - k], v[1000 + k], 2e-4) << k;
  EXPECT_NEAR(v[0], 0.0, 1e-3) << "the DC is gone and the end does not ring";
}

TEST(TraceConditioning, DespikeMendsSpikesAndNothingElse) {
  // Noise, then an arrival so loud that it is clipped, with spikes of one and two samples in
  // the noise before it and one after it.
  std::vector<float> v = Noise(2000, 1.0, 3);
  for (std::size_t i = 800; i < 2000; ++i) {
    const double w = 400.0 * testing::Wavelet(static_cast<double>(i - 800) * Dt, 150.0);
    v[i] += static_cast<float>(std::clamp(w, -150.0, 150.0));
  }
  v[40] = 5.0f; // the very start of the trace
  v[300] = -60.0f;
  v[500] = 40.0f;
  v[501] = 45.0f;
  v[1900] = 30.0f;
  std::vector<float> before = v;
  ASSERT_EQ(ConditionTrace(v, Dt, {.Despike = true}), ConditioningOutcome::Conditioned);
  for (const std::size_t i : {300u, 500u, 501u, 1900u}) {
    EXPECT_LT(std::fabs(v[i]), 4.0f) << i;
    v[i] = before[i];
  }
  v[40] = before[40]; // the smallest may go or stay
  EXPECT_EQ(v, before) << "no sample of the noise or the clipped arrival changed";
}

TEST(TraceConditioning, DespikeMendsASpikeWhereverItStands) {
  // Samples are looked at four at a time before one by one: a spike at any place among four,
  // and next to either end, is mended, and nothing else moves.
  const std::vector<float> noise = Noise(400, 1.0, 8);
  for (const std::size_t at :
       {2u,   3u,   15u,  16u,  17u,  18u,  19u,  20u,  21u,  22u,  198u, 199u,
        200u, 201u, 378u, 379u, 380u, 381u, 382u, 383u, 384u, 396u, 397u}) {
    std::vector<float> v = noise;
    v[at] = 40.0f;
    ASSERT_EQ(ConditionTrace(v, Dt, {.Despike = true}), ConditioningOutcome::Conditioned);
    EXPECT_LT(std::fabs(v[at]), 4.0f) << at;
    v[at] = noise[at];
    EXPECT_EQ(v, noise) << at;
  }
}

TEST(TraceConditioning, TracesOfAGatherComeOutAsEachAlone) {
  // A gather's traces are conditioned four at a time: each comes out bit for bit as it does
  // alone, in groups that a dead and a damaged trace shift, the last group short.
  constexpr std::size_t Traces = 11, N = 3000;
  constexpr double Interval = 0.000125;
  std::vector<float> gather;
  for (std::size_t t = 0; t < Traces; ++t) {
    std::vector<float> v = Noise(N, 1.0 + static_cast<double>(t), 20 + t);
    for (std::size_t i = 0; i < N; ++i)
      v[i] += static_cast<float>(
          0.5 * static_cast<double>(t) +
          3.0 * std::sin(2.0 * std::numbers::pi * 50.0 * Interval * static_cast<double>(i)));
    v[100 * t + 50] += 60.0f;
    gather.insert(gather.end(), v.begin(), v.end());
  }
  gather[5 * N + 7] = std::numeric_limits<float>::quiet_NaN();
  std::vector<bool> dead(Traces, false);
  dead[2] = true;
  const ConditioningSettings settings[] = {
      {.RemoveDc = true, .Despike = true, .RemoveHum = true},
      {.BandLow = 10.0, .BandHigh = 300.0, .AgcWindow = 0.1},
      {.RemoveDc = true, .BandLow = 15.0, .Normalise = true, .Clip = 0.5},
      {.Despike = true, .BandHigh = 200.0, .AgcWindow = 0.02, .RemoveHum = true}};
  for (const ConditioningSettings& s : settings) {
    std::vector<float> together = gather;
    ASSERT_EQ(ConditionTraces(together, N, Interval, s, dead), ConditioningOutcome::Conditioned);
    for (std::size_t t = 0; t < Traces; ++t) {
      std::vector<float> alone(gather.begin() + static_cast<std::ptrdiff_t>(t * N),
                               gather.begin() + static_cast<std::ptrdiff_t>((t + 1) * N));
      if (!dead[t])
        (void)ConditionTrace(alone, Interval, s);
      EXPECT_TRUE(std::equal(
          alone.begin(), alone.end(), together.begin() + static_cast<std::ptrdiff_t>(t * N),
          [](float a, float b) {
            return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
          }))
          << "trace " << t << " band " << s.BandLow << "-" << s.BandHigh;
    }
  }
}

TEST(TraceConditioning, HumGoesAndAnArrivalInOneBlockStays) {
  // 50 and 60 Hz on noise, and a loud arrival with much of its energy near 60 Hz: the hum is
  // measured on the blocks without it.
  for (const double interval : {0.00025, 0.000125}) {
    const std::size_t n = interval < 0.0002 ? 16000 : 4000;
    std::vector<float> noise = Noise(n, 1.0, 7), v = noise;
    std::vector<double> arrival(n, 0.0);
    for (std::size_t i = 0; i < n; ++i) {
      const double t = static_cast<double>(i) * interval;
      arrival[i] = 300.0 * testing::Wavelet(t - 0.3, 60.0);
      v[i] +=
          static_cast<float>(arrival[i] + 4.0 * std::sin(2.0 * std::numbers::pi * 50.0 * t + 1.0) +
                             2.0 * std::sin(2.0 * std::numbers::pi * 60.0 * t + 2.5));
    }
    ASSERT_EQ(ConditionTrace(v, interval, {.RemoveHum = true}), ConditioningOutcome::Conditioned);
    double left = 0.0;
    for (std::size_t i = 0; i < n; ++i)
      left += std::pow(v[i] - noise[i] - arrival[i], 2.0);
    // Of the hum's mean square (8 + 2), less than a hundredth is left.
    EXPECT_LT(left / static_cast<double>(n), 0.1) << interval;
  }
}

TEST(TraceConditioning, AgcEvensOutALoudAndAQuietStretch) {
  // Ten thousand times louder first, as a shot's near traces are: the quiet part must still
  // come out at unit RMS, not lost to rounding.
  std::vector<float> v = Noise(8000, 1e4, 4);
  const std::vector<float> quiet = Noise(4000, 1.0, 5);
  std::copy(quiet.begin(), quiet.end(), v.begin() + 4000);
  ASSERT_EQ(ConditionTrace(v, Dt, {.AgcWindow = 0.05}), ConditioningOutcome::Conditioned);
  EXPECT_NEAR(Rms(v, 500, 3500), 1.0, 0.05);
  EXPECT_NEAR(Rms(v, 4500, 8000), 1.0, 0.05);
  std::vector<float> zeros(1000, 0.0f);
  ASSERT_EQ(
      ConditionTrace(zeros, Dt,
                     {.RemoveDc = true, .BandLow = 10.0, .AgcWindow = 0.05, .Normalise = true}),
      ConditioningOutcome::Conditioned);
  EXPECT_EQ(zeros, std::vector<float>(1000, 0.0f));
}

TEST(TraceConditioning, NormaliseThenClipAndRemoveDc) {
  std::vector<float> v = Sine(1000, 100.0, 8.0);
  for (float& x : v)
    x += 3.0f;
  ASSERT_EQ(ConditionTrace(v, Dt, {.RemoveDc = true, .Normalise = true, .Clip = 0.5}),
            ConditioningOutcome::Conditioned);
  EXPECT_EQ(*std::max_element(v.begin(), v.end()), 0.5f);
  EXPECT_EQ(*std::min_element(v.begin(), v.end()), -0.5f);
  std::vector<float> w = Sine(1000, 100.0, 8.0);
  ASSERT_EQ(ConditionTrace(w, Dt, {.Normalise = true}), ConditioningOutcome::Conditioned);
  EXPECT_FLOAT_EQ(*std::max_element(w.begin(), w.end()), 1.0f);
}

TEST(TraceConditioning, TracesOfAGatherSkipTheDeadAndTheDamaged) {
  std::vector<float> v = Noise(300, 2.0, 6);
  for (float& x : v)
    x += 5.0f;
  v[150] = std::numeric_limits<float>::infinity();
  const std::vector<float> before = v;
  ASSERT_EQ(ConditionTraces(v, 100, Dt, {.RemoveDc = true}, {true, false, false}),
            ConditioningOutcome::Conditioned);
  EXPECT_TRUE(std::equal(v.begin(), v.begin() + 200, before.begin())) << "dead, then damaged";
  double mean = 0.0;
  for (std::size_t i = 200; i < 300; ++i)
    mean += v[i];
  EXPECT_NEAR(mean / 100.0, 0.0, 1e-5);
}

} // namespace
} // namespace picking
