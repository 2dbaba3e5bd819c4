#include "spectrum/estimate_spectrum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <limits>
#include <numeric>
#include <vector>

#include "spectrum/tests/test_signals.h"

namespace {

using Wide = long double;
constexpr Wide TwoPi = 6.283185307179586476925286766559005768L;

// Welch's estimate straight from its definition, in long double, one segment at a time.
std::vector<Wide> DirectWelch(const std::vector<float>& run, int m, int k, bool overlap) {
  const int points = 2 * m;
  std::vector<std::complex<Wide>> turn(static_cast<std::size_t>(points));
  for (int j = 0; j < points; ++j) {
    turn[static_cast<std::size_t>(j)] = std::polar(Wide{1}, TwoPi * j / points);
  }
  const auto wm = static_cast<Wide>(m);
  const Wide energy = (2 * wm * wm + 1) / (3 * wm);
  std::vector<Wide> p(static_cast<std::size_t>(m), 0);
  for (int s = 0; s < 2 * k; ++s) {
    const std::size_t start = static_cast<std::size_t>(overlap ? s * m : s * points);
    for (int n = 0; n < m; ++n) {
      std::complex<Wide> a = 0;
      for (int t = 0; t < points; ++t) {
        const Wide w = 1 - std::fabs(static_cast<Wide>(t - m) / wm);
        a += w * run[start + static_cast<std::size_t>(t)] *
             turn[static_cast<std::size_t>((n * t) % points)];
      }
      p[static_cast<std::size_t>(n)] += (n == 0 ? 1 : 2) * std::norm(a);
    }
  }
  for (Wide& v : p) {
    v /= 2 * static_cast<Wide>(k) * points * energy;
  }
  return p;
}

std::vector<float> Estimate(const std::vector<float>& run, int m, int k, bool overlap) {
  std::vector<float> p(static_cast<std::size_t>(m), -1.0F);
  EXPECT_TRUE(EstimateSpectrum(run.data(), p.data(), m, k, overlap));
  return p;
}

TEST(WindowEnergy, IsTheSinglePrecisionRunningSum) {
  EXPECT_EQ(WindowEnergy(512), 341.3311767578125F);
  for (int m = 512; m <= 8192; m *= 2) {
    const double exact = (2.0 * m * m + 1) / (3.0 * m);
    EXPECT_NEAR(WindowEnergy(m), exact, 1e-5 * exact) << m;
  }
}

TEST(EstimateSpectrum, MatchesADirectWelchEstimate) {
  struct Case {
    int m;
    int k;
    bool overlap;
  };
  for (const Case c : {Case{512, 1, true}, Case{512, 3, true}, Case{1024, 2, false}}) {
    const std::size_t length =
        static_cast<std::size_t>(c.overlap ? (2 * c.k + 1) * c.m : 4 * c.m * c.k);
    std::vector<float> run = spectrum_test::Noise(length, static_cast<std::uint64_t>(c.m + c.k));
    // A tone on top of the noise gives a spectrum with a real dynamic range.
    for (std::size_t i = 0; i < length; ++i) {
      run[i] += static_cast<float>(5 * std::cos(0.3 * static_cast<double>(i)));
    }
    const std::vector<float> p = Estimate(run, c.m, c.k, c.overlap);
    const std::vector<Wide> expected = DirectWelch(run, c.m, c.k, c.overlap);
    const Wide total = std::accumulate(expected.begin(), expected.end(), Wide{0});
    for (std::size_t n = 0; n < p.size(); ++n) {
      // Within double, so narrowing the long double reference costs nothing.
      ASSERT_NEAR(p[n], static_cast<double>(expected[n]),
                  static_cast<double>(1e-6L * total + 1e-5L * expected[n]))
          << "m " << c.m << " k " << c.k << " bin " << n;
    }
  }
}

TEST(EstimateSpectrum, WorkedCases) {
  const std::vector<float> zeros(3 * 512, 0.0F);
  for (const float v : Estimate(zeros, 512, 1, true)) {
    ASSERT_EQ(v, 0.0F);
  }

  constexpr float c = 3.0F;
  const std::vector<float> constant(3 * 512, c);
  const std::vector<float> p = Estimate(constant, 512, 1, true);
  EXPECT_NEAR(p[0], 0.75 * c * c, 0.001 * c * c);
  EXPECT_NEAR(p[1], 0.246 * c * c, 0.001 * c * c);
  for (std::size_t n = 2; n < p.size(); n += 2) {
    ASSERT_NEAR(p[n], 0.0F, 1e-6F * c * c) << n;
  }

  // Amplitude 1, period 2M/10 samples: bin 10.
  constexpr int m = 512;
  std::vector<float> cosine(5 * m);
  for (std::size_t i = 0; i < cosine.size(); ++i) {
    cosine[i] = static_cast<float>(std::cos(TwoPi * 10 * static_cast<Wide>(i) / (2 * m)));
  }
  const std::vector<float> q = Estimate(cosine, m, 2, true);
  EXPECT_NEAR(q[10], 0.375, 0.001);
  EXPECT_NEAR(q[9], 0.0625, 0.001);
  EXPECT_NEAR(q[11], 0.0625, 0.001);
  EXPECT_NEAR(std::accumulate(q.begin(), q.end(), 0.0), 0.5, 0.001);
}

TEST(EstimateSpectrum, ReadsExactlyTheSamplesOfItsSegments) {
  constexpr int m = 512;
  for (const bool overlap : {true, false}) {
    for (const int k : {1, 3}) {
      const auto needed = static_cast<std::size_t>(overlap ? (2 * k + 1) * m : 4 * m * k);
      // Exactly sized, so that the sanitizer build catches a read past the end.
      const std::vector<float> run = spectrum_test::Noise(needed, 99);
      std::vector<float> longer = run;
      longer.resize(needed + 2 * m, std::numeric_limits<float>::quiet_NaN());
      const std::vector<float> reference = Estimate(run, m, k, overlap);
      EXPECT_EQ(spectrum_test::BitHash(Estimate(longer, m, k, overlap)),
                spectrum_test::BitHash(reference));
      // And every one of them counts: changing the last one changes the result.
      std::vector<float> changed = run;
      changed.back() += 1.0F;
      EXPECT_NE(spectrum_test::BitHash(Estimate(changed, m, k, overlap)),
                spectrum_test::BitHash(reference));
    }
  }
}

// The arithmetic is fixed to the last bit; a faster version must reproduce the plain one.
TEST(EstimateSpectrum, ResultBitsAreThoseOfTheReference) {
  EXPECT_EQ(spectrum_test::BitHash(Estimate(spectrum_test::Noise(3 * 8192, 5), 8192, 1, true)),
            10866537520718368348ULL);
  EXPECT_EQ(spectrum_test::BitHash(Estimate(spectrum_test::Noise(63 * 512, 6), 512, 31, true)),
            957031834694900387ULL);
}

} // namespace
