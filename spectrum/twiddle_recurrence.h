#pragma once
// The twiddle factors of one butterfly pass, as both forms of the transform make them:
// two sines per pass, then a recurrence whose rounding accumulates along the pass.
// Every expression in long double, rounded to double when stored.

#include <cmath>
#include <cstdint>

namespace twiddle {

// The fixed 15-digit constant, 4 units in the last place above the double nearest 2*pi.
inline constexpr double TwoPi = 6.28318530717959;

struct Turn {
  double Alpha; // -2 sin^2(theta/2)
  double Beta;  // sin(theta)
};

// theta = sign * TwoPi / s for the pass that forms sub-transforms of s points.
inline Turn ForPass(std::uint32_t s, std::int32_t sign) {
  using Wide = long double;
  const double theta = static_cast<double>(Wide{static_cast<Wide>(sign) * TwoPi} / s);
  const double q = static_cast<double>(std::sin(static_cast<Wide>(theta) / 2));
  return {static_cast<double>(Wide{-2} * q * q),
          static_cast<double>(std::sin(static_cast<Wide>(theta)))};
}

// Turns (wr, wi) by theta, the real part saved first.
inline void Advance(double& wr, double& wi, const Turn& turn) {
  using Wide = long double;
  const double w = wr;
  wr = static_cast<double>(
      (static_cast<Wide>(wr) * turn.Alpha - static_cast<Wide>(wi) * turn.Beta) + wr);
  wi = static_cast<double>((static_cast<Wide>(wi) * turn.Alpha + static_cast<Wide>(w) * turn.Beta) +
                           wi);
}

} // namespace twiddle
