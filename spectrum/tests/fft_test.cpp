#include "spectrum/fft.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <complex>
#include <cstdint>
#include <vector>

#include "spectrum/tests/test_signals.h"

namespace {

using Wide = long double;
constexpr Wide TwoPi = 6.283185307179586476925286766559005768L;

std::vector<std::complex<Wide>> DirectDft(const std::vector<float>& data, std::uint32_t n,
                                          int sign) {
  std::vector<std::complex<Wide>> turn(n);
  for (std::uint32_t j = 0; j < n; ++j) {
    turn[j] = std::polar(Wide{1}, sign * TwoPi * j / n);
  }
  std::vector<std::complex<Wide>> out(n);
  for (std::uint32_t k = 0; k < n; ++k) {
    std::complex<Wide> sum = 0;
    for (std::uint32_t t = 0; t < n; ++t) {
      sum += std::complex<Wide>(data[2 * t], data[2 * t + 1]) *
             turn[static_cast<std::size_t>((std::uint64_t{k} * t) % n)];
    }
    out[k] = sum;
  }
  return out;
}

TEST(ComplexFft, MatchesADirectDftInLongDouble) {
  for (const int sign : {+1, -1}) {
    for (std::uint32_t n = 1; n <= 2048; n *= 2) {
      std::vector<float> data = spectrum_test::Noise(2 * n, n + 3);
      const std::vector<std::complex<Wide>> expected = DirectDft(data, n, sign);
      ComplexFft(data.data(), n, sign);
      Wide error = 0;
      Wide norm = 0;
      for (std::uint32_t k = 0; k < n; ++k) {
        error += std::norm(std::complex<Wide>(data[2 * k], data[2 * k + 1]) - expected[k]);
        norm += std::norm(expected[k]);
      }
      // Single-precision rounding grows with the number of passes.
      const Wide bound = 6e-8L * (1 + std::log2(static_cast<Wide>(n)));
      EXPECT_LE(std::sqrt(error / norm), bound) << "n " << n << " sign " << sign;
    }
  }
}

TEST(ComplexFft, WorkedCases) {
  std::vector<float> one = {1.5F, -2.5F};
  ComplexFft(one.data(), 1, +1);
  EXPECT_EQ(one, (std::vector<float>{1.5F, -2.5F}));

  std::vector<float> two = {1, 2, 3, 5};
  ComplexFft(two.data(), 2, +1);
  EXPECT_EQ(two, (std::vector<float>{4, 7, -2, -3}));

  constexpr std::uint32_t n = 64;
  std::vector<float> impulse(2 * n, 0.0F);
  impulse[0] = 1.0F;
  ComplexFft(impulse.data(), n, +1);
  for (std::uint32_t k = 0; k < n; ++k) {
    EXPECT_EQ(impulse[2 * k], 1.0F);
    EXPECT_EQ(impulse[2 * k + 1], 0.0F);
  }

  std::vector<float> constant(2 * n, 0.0F);
  for (std::uint32_t t = 0; t < n; ++t) {
    constant[2 * t] = 1.0F;
  }
  ComplexFft(constant.data(), n, +1);
  EXPECT_FLOAT_EQ(constant[0], 64.0F);
  for (std::uint32_t k = 1; k < 2 * n; ++k) {
    EXPECT_NEAR(constant[k], 0.0F, 1e-5F) << k;
  }
}

TEST(ComplexFft, SignSelectsTheDirectionOfTheExponent) {
  constexpr std::uint32_t n = 256;
  for (const int sign : {+1, -1}) {
    // exp(-sign * 2*pi*i*t/n) lands on point 1 only.
    std::vector<float> data(2 * n);
    for (std::uint32_t t = 0; t < n; ++t) {
      const Wide angle = -sign * TwoPi * t / n;
      data[2 * t] = static_cast<float>(std::cos(angle));
      data[2 * t + 1] = static_cast<float>(std::sin(angle));
    }
    ComplexFft(data.data(), n, sign);
    for (std::uint32_t k = 0; k < n; ++k) {
      EXPECT_NEAR(data[2 * k], k == 1 ? 256.0F : 0.0F, 1e-4F) << sign << " " << k;
      EXPECT_NEAR(data[2 * k + 1], 0.0F, 1e-4F) << sign << " " << k;
    }
  }
}

TEST(ComplexFft, ForwardThenBackwardGivesNTimesTheInput) {
  constexpr std::uint32_t n = 16384;
  const std::vector<float> input = spectrum_test::Noise(2 * n, 7);
  std::vector<float> data = input;
  ComplexFft(data.data(), n, +1);
  ComplexFft(data.data(), n, -1);
  for (std::uint32_t i = 0; i < 2 * n; ++i) {
    ASSERT_NEAR(data[i] / n, input[i], 2e-5F) << i;
  }
}

// The arithmetic is fixed to the last bit; a faster version must reproduce the plain one.
TEST(ComplexFft, ResultBitsAreThoseOfTheReference) {
  std::vector<float> data = spectrum_test::Noise(2 * 16384, 42);
  ComplexFft(data.data(), 16384, +1);
  EXPECT_EQ(spectrum_test::BitHash(data), 14262025966666309614ULL);
}

} // namespace
