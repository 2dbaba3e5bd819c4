#include "spectrum/estimate_spectrum.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <memory>
#include <new>

#include "spectrum/fft.h"

// Arithmetic as in ReferenceComplexFft: long double expressions, single-precision
// storage. The plain form that the fast EstimateSpectrum matches bit for bit.

namespace {

using Wide = long double;

// w_t = 1 - |(t - M) * (1/M)|, 0 at t = 0, 1 at t = M and 1/M at t = 2M - 1.
float Window(std::int32_t t, float m, float inverseM) {
  return static_cast<float>(Wide{1} -
                            std::fabs((static_cast<Wide>(t) - m) * static_cast<Wide>(inverseM)));
}

} // namespace

float WindowEnergy(std::int32_t m) {
  const auto mf = static_cast<float>(m);
  const auto inverseM = static_cast<float>(Wide{1} / mf);
  float energy = 0.0F;
  for (std::int32_t t = 0; t < 2 * m; ++t) {
    const float w = Window(t, mf, inverseM);
    energy = static_cast<float>(static_cast<Wide>(energy) + Wide{w} * w);
  }
  return energy;
}

bool ReferenceEstimateSpectrum(const float* samples, float* spectrum, std::int32_t m,
                               std::int32_t k, bool overlap) {
  const auto points = static_cast<std::size_t>(m) * 2;
  const std::unique_ptr<float[]> work(new (std::nothrow) float[2 * points]);
  if (!work) {
    return false;
  }
  const std::unique_ptr<float[]> carry(new (std::nothrow) float[static_cast<std::size_t>(m)]);
  if (!carry) {
    return false;
  }

  const auto mf = static_cast<float>(m);
  const auto inverseM = static_cast<float>(Wide{1} / mf);
  const float windowEnergy = WindowEnergy(m);
  for (std::int32_t n = 0; n < m; ++n) {
    spectrum[n] = 0.0F;
  }
  float total = 0.0F;

  const auto half = static_cast<std::size_t>(m);
  const float* next = samples;
  if (overlap) {
    std::memcpy(carry.get(), next, half * sizeof(float));
    next += half;
  }
  float* x = work.get();
  for (std::int32_t transform = 0; transform < k; ++transform) {
    for (std::size_t part = 0; part < 2; ++part) { // 0 real, 1 imaginary
      if (overlap) {
        for (std::size_t t = 0; t < half; ++t) {
          x[2 * t + part] = carry[t];
        }
        std::memcpy(carry.get(), next, half * sizeof(float));
        next += half;
        for (std::size_t t = 0; t < half; ++t) {
          x[2 * (half + t) + part] = carry[t];
        }
      } else {
        for (std::size_t t = 0; t < points; ++t) {
          x[2 * t + part] = next[t];
        }
        next += points;
      }
    }
    for (std::int32_t t = 0; t < 2 * m; ++t) {
      const float w = Window(t, mf, inverseM);
      x[2 * t] = static_cast<float>(Wide{x[2 * t]} * w);
      x[2 * t + 1] = static_cast<float>(Wide{x[2 * t + 1]} * w);
    }
    ReferenceComplexFft(x, static_cast<std::uint32_t>(points), +1);

    spectrum[0] = static_cast<float>((Wide{x[0]} * x[0] + Wide{x[1]} * x[1]) + spectrum[0]);
    for (std::int32_t n = 1; n < m; ++n) {
      const float* lo = x + 2 * n;
      const float* hi = x + 2 * (2 * m - n);
      spectrum[n] =
          static_cast<float>((((Wide{lo[1]} * lo[1] + Wide{lo[0]} * lo[0]) + Wide{hi[1]} * hi[1]) +
                              Wide{hi[0]} * hi[0]) +
                             spectrum[n]);
    }
    total = static_cast<float>(Wide{windowEnergy} + total);
  }

  const auto denominator = static_cast<float>(static_cast<Wide>(4) * m * total);
  for (std::int32_t n = 0; n < m; ++n) {
    spectrum[n] = static_cast<float>(Wide{spectrum[n]} / denominator);
  }
  return true;
}
