#pragma once
// Inside the fast ComplexFft and EstimateSpectrum: the choice of vector kernel, the count
// of lanes redone in long double, and the guarded scalar lanes both kernels share.
// Tests and benchmarks use this header; the viewer needs only fft.h and
// estimate_spectrum.h.
//
// Why the fast forms give the reference's bits. The reference evaluates every expression
// in long double (64-bit significand) and rounds it once to single when it is stored.
// - A single add, subtract, multiply or divide of two singles, evaluated with a 64-bit
//   (or 53-bit) significand and then rounded to single, is exactly the IEEE single
//   operation: 64 >= 2*24 + 2, so the first rounding can never move the value across a
//   single-precision rounding boundary. Windowing, the butterfly adds and the
//   normalisation are therefore plain single-precision vector operations.
// - The rotation wr*br - wi*bi (double twiddles) and the sums of four squares are not
//   single operations, and double rounding can matter there. They are computed in
//   double together with an error bound; a lane whose whole error interval rounds to
//   one single keeps that single, any other lane is redone in long double. The bounds
//   are derived next to GuardedRotate and GuardedPowerSum below.

#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>

enum class SpectrumKernel {
  Portable, // scalar double lanes: any processor
  Avx2,     // four double lanes per instruction
  Avx512,   // eight double lanes in the long passes, AVX2 in the short ones
};

// The widest kernel this processor runs; the fast routines start with it.
[[nodiscard]] SpectrumKernel BestSpectrumKernel();
[[nodiscard]] SpectrumKernel CurrentSpectrumKernel();
// Chooses the kernel from now on; false, and nothing changed, when the processor lacks it.
bool UseSpectrumKernel(SpectrumKernel kernel);

// Lanes redone in long double since the program started.
struct FallbackCounts {
  std::uint64_t Rotations = 0; // butterfly rotations (real and imaginary part together)
  std::uint64_t PowerSums = 0; // bins of one transform's accumulation
};
[[nodiscard]] FallbackCounts ReadFallbackCounts();

namespace fast_path {

// The fast forms cover transforms of 2 to MaxPoints points with sign +1 or -1; the
// twiddle tables and the reversal table are built for that many.
inline constexpr std::uint32_t MaxPoints = 16384;

inline constexpr int MaxBits = std::countr_zero(MaxPoints);

constexpr std::array<std::uint16_t, MaxPoints> MakeReversal() {
  std::array<std::uint16_t, MaxPoints> reversed{};
  for (std::uint32_t t = 0; t < MaxPoints; ++t) {
    std::uint32_t r = 0;
    for (int b = 0; b < MaxBits; ++b) {
      r |= ((t >> b) & 1U) << (MaxBits - 1 - b);
    }
    reversed[t] = static_cast<std::uint16_t>(r);
  }
  return reversed;
}

inline constexpr std::array<std::uint16_t, MaxPoints> Reversal = MakeReversal();

// Point t's place in bit-reversed order for n points, n a power of two up to MaxPoints.
inline std::uint32_t BitReversed(std::uint32_t t, std::uint32_t n) {
  return std::uint32_t{Reversal[t]} >> (MaxBits - std::countr_zero(n));
}

// Whether the fast passes take this transform (a size and sign they have tables for).
[[nodiscard]] bool FastSize(std::uint32_t n, std::int32_t sign);

// The butterfly passes of ComplexFft on points already in bit-reversed order, for a
// FastSize and data without NaNs.
void ButterflyPasses(float* data, std::uint32_t n, std::int32_t sign);

// Of the last pass (s = n) of those, the butterflies with k in [first, last). The passes
// before it are ButterflyPasses on each half: parts of one transform for two threads.
void LastPassPart(float* data, std::uint32_t n, std::int32_t sign, std::uint32_t first,
                  std::uint32_t last);

[[nodiscard]] bool HasNaN(const float* values, std::size_t count);

void CountRotationFallbacks(std::uint64_t lanes);
void CountPowerSumFallbacks(std::uint64_t lanes);

using Wide = long double;

// The reference's rotation of the lower point of a butterfly.
inline void WideRotate(double wr, double wi, float br, float bi, float& tr, float& ti) {
  tr = static_cast<float>(static_cast<Wide>(wr) * br - static_cast<Wide>(wi) * bi);
  ti = static_cast<float>(static_cast<Wide>(wr) * bi + static_cast<Wide>(wi) * br);
}

// The reference's accumulation of one bin: (((a^2 + b^2) + c^2) + d^2) + p.
inline float WidePowerSum(float a, float b, float c, float d, float p) {
  return static_cast<float>((((Wide{a} * a + Wide{b} * b) + Wide{c} * c) + Wide{d} * d) + p);
}

// Whether every value of [lo, hi] rounds to the same single, sign of zero included.
inline bool SameSingle(double lo, double hi) {
  return std::bit_cast<std::uint32_t>(static_cast<float>(lo)) ==
         std::bit_cast<std::uint32_t>(static_cast<float>(hi));
}

// Rotation bound, for either part: T = p - q or p + q exactly, with p and q the two exact
// products (a double twiddle times a single), and A = |p| + |q|.
// Long double (u64 = 2^-64): two rounded products and a rounded sum or difference,
// |S - T| <= u64*A + u64*(1 + u64)*A < 2^-62.9 A.
// Double (u = 2^-53): the same three roundings, |d - T| <= u*A + u*(1 + u)*A < 2^-51.9 A;
// so |S - d| < 2^-51.8 A. The guard is E = 2^-49 * fl(|fl(p)| + |fl(q)|) >= 2^-49 (1 - 2u) A,
// an exact scaling. Rounding d - E and d + E to double moves each end by at most
// u*(|d| + E) < 2^-52.9 A, so fl(d - E) <= S <= fl(d + E) with room to spare (2^-49
// against 2^-51.3). Rounding to single is monotone: when both ends give the same single,
// S gives it too. When A = 0 both products are zeros (no double product of these ranges
// underflows), every operation is exact in both widths with IEEE signs of zero, and d is
// S itself. When A is infinite a point is infinite (a finite single times a twiddle never
// overflows double or long double), and both widths follow the same rules for infinities:
// d is again S. NaN inputs never reach the fast forms (the reference takes them, since the
// x87 and SSE units pick different payloads when two NaNs meet); NaNs made on the way are
// all the one default NaN, in both units.
inline constexpr double RotationGuard = 0x1p-49;

// Power-sum bound. All five terms are non-negative and every square of a single is exact
// in double, so with T the exact sum, four roundings give |S - T| < 4*u64*T(1 + 4*u64) <
// 2^-61.9 T in long double and |d - T| < 4u*T(1 + 4u) < 2^-50.9 T in double. The guard
// E = 2^-48 * d (exact) is at least 2^-48 (1 - 2^-50.9) T, and the rounding of d -+ E
// moves the ends by at most u*(d + E); as above, fl(d - E) <= S <= fl(d + E). A zero sum,
// and an infinite one (a term was infinite), is exact in both widths.
inline constexpr double PowerSumGuard = 0x1p-48;

// Whether d, whose exact counterpart lies within guard * a of it, rounds as that does.
inline bool Settled(double d, double a, double guard) {
  const double e = guard * a;
  return a == 0 || std::isinf(a) || SameSingle(d - e, d + e);
}

// The rotation in double; false when the lane must be redone in long double.
inline bool GuardedRotate(double wr, double wi, float br, float bi, float& tr, float& ti) {
  const double p = wr * double{br};
  const double q = wi * double{bi};
  const double p2 = wr * double{bi};
  const double q2 = wi * double{br};
  const double r = p - q;
  const double i = p2 + q2;
  tr = static_cast<float>(r);
  ti = static_cast<float>(i);
  return Settled(r, std::fabs(p) + std::fabs(q), RotationGuard) &&
         Settled(i, std::fabs(p2) + std::fabs(q2), RotationGuard);
}

inline bool GuardedPowerSum(float a, float b, float c, float d, float p, float& sum) {
  const double s = ((double{a} * a + double{b} * b) + double{c} * c) + double{d} * d + p;
  sum = static_cast<float>(s);
  return Settled(s, s, PowerSumGuard);
}

} // namespace fast_path
