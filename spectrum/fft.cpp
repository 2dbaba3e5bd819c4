#include "spectrum/fft.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstring>
#include <utility>

#include "spectrum/fast_path.h"
#include "spectrum/twiddle_recurrence.h"
#include "spectrum/vector_kernels.h"

// The reference's arithmetic, laid out for vectors: the butterflies of a pass are
// independent, so they run in whatever order suits the vectors, and the twiddles, which
// depend only on the pass, come from tables made once by the reference's recurrence.

namespace {

using fast_path::MaxPoints;
// The twiddles of pass s (h = s/2 of them) sit at [h - 1, 2h - 1).
struct TwiddleTable {
  alignas(64) double Re[MaxPoints];
  alignas(64) double Im[MaxPoints];
  // The same, laid out against interleaved points: (wr, wr) and (-wi, wi) per twiddle.
  alignas(64) double PairRe[2 * MaxPoints];
  alignas(64) double PairIm[2 * MaxPoints];

  explicit TwiddleTable(std::int32_t sign) {
    for (std::uint32_t s = 2; s <= MaxPoints; s <<= 1) {
      const std::uint32_t h = s / 2;
      const twiddle::Turn turn = twiddle::ForPass(s, sign);
      double wr = 1.0;
      double wi = 0.0;
      for (std::uint32_t k = 0; k < h; ++k) {
        Re[h - 1 + k] = wr;
        Im[h - 1 + k] = wi;
        twiddle::Advance(wr, wi, turn);
      }
    }
    Re[MaxPoints - 1] = 0;
    Im[MaxPoints - 1] = 0;
    for (std::uint32_t j = 0; j < MaxPoints; ++j) {
      PairRe[2 * j] = Re[j];
      PairRe[2 * j + 1] = Re[j];
      PairIm[2 * j] = -Im[j];
      PairIm[2 * j + 1] = Im[j];
    }
  }
};

// Bit-reversed reordering in tiles. With t = (a, b, c), a its top and c its bottom three
// bits, its place is (rev c, rev b, rev a): the 8 x 8 points of middle part b, eight runs
// of eight neighbours, trade places with those of middle part rev b, each run a cache line
// on either side. Points are moved as 8-byte values, so their bits are untouched.
void Reorder(float* data, std::uint32_t n) {
  const auto bits = static_cast<std::uint32_t>(std::countr_zero(n));
  if (bits < 6) {
    for (std::uint32_t t = 0; t < n; ++t) {
      const std::uint32_t r = fast_path::BitReversed(t, n);
      if (r > t) {
        std::swap(data[2 * t], data[2 * r]);
        std::swap(data[2 * t + 1], data[2 * r + 1]);
      }
    }
    return;
  }
  constexpr std::uint32_t Rev3[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  const std::uint32_t top = bits - 3;
  const std::uint32_t middles = n >> 6;
  const auto at = [&](std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    return data + 2 * std::size_t{(a << top) | (b << 3) | c};
  };
  for (std::uint32_t b = 0; b < middles; ++b) {
    const std::uint32_t rb = fast_path::BitReversed(b, middles);
    if (rb < b) {
      continue;
    }
    std::uint64_t tile[64];
    std::uint64_t partner[64];
    for (std::uint32_t a = 0; a < 8; ++a) {
      std::memcpy(tile + 8 * a, at(a, b, 0), sizeof(std::uint64_t) * 8);
      std::memcpy(partner + 8 * a, at(a, rb, 0), sizeof(std::uint64_t) * 8);
    }
    for (std::uint32_t c = 0; c < 8; ++c) {
      for (std::uint32_t a = 0; a < 8; ++a) {
        std::memcpy(at(Rev3[c], rb, Rev3[a]), tile + 8 * a + c, sizeof(std::uint64_t));
      }
    }
    if (rb != b) {
      for (std::uint32_t c = 0; c < 8; ++c) {
        for (std::uint32_t a = 0; a < 8; ++a) {
          std::memcpy(at(Rev3[c], b, Rev3[a]), partner + 8 * a + c, sizeof(std::uint64_t));
        }
      }
    }
  }
}

const TwiddleTable& Twiddles(std::int32_t sign) {
  if (sign > 0) {
    static const TwiddleTable plus(+1);
    return plus;
  }
  static const TwiddleTable minus(-1);
  return minus;
}

// Lanes whose guard failed, redone as the reference does them.
[[gnu::noinline]] void RedoRotations(const double* wr, const double* wi, const float* br,
                                     const float* bi, float* tr, float* ti, unsigned lanes,
                                     unsigned count) {
  std::uint64_t redone = 0;
  for (unsigned j = 0; j < count; ++j) {
    if ((lanes >> j) & 1U) {
      fast_path::WideRotate(wr[j], wi[j], br[j], bi[j], tr[j], ti[j]);
      ++redone;
    }
  }
  fast_path::CountRotationFallbacks(redone);
}

void Butterfly(float* pa, float* pb, double wr, double wi) {
  float tr = 0;
  float ti = 0;
  if (!fast_path::GuardedRotate(wr, wi, pb[0], pb[1], tr, ti)) {
    RedoRotations(&wr, &wi, pb, pb + 1, &tr, &ti, 1, 1);
  }
  pb[0] = static_cast<float>(pa[0] - tr);
  pb[1] = static_cast<float>(pa[1] - ti);
  pa[0] = static_cast<float>(pa[0] + tr);
  pa[1] = static_cast<float>(pa[1] + ti);
}

void PortablePasses(float* data, std::uint32_t n, const TwiddleTable& w) {
  for (std::uint32_t s = 2; s <= n; s <<= 1) {
    const std::uint32_t h = s / 2;
    const double* wr = w.Re + (h - 1);
    const double* wi = w.Im + (h - 1);
    for (std::uint32_t a0 = 0; a0 < n; a0 += s) {
      for (std::uint32_t k = 0; k < h; ++k) {
        float* pa = data + 2 * (a0 + k);
        Butterfly(pa, pa + 2 * h, wr[k], wi[k]);
      }
    }
  }
}

#if KIT_SPECTRUM_AVX2

// Four lower points b (interleaved) rotated by their twiddles; interleaved again.
[[gnu::target("avx2")]] inline __m256 Rotate4(__m256 b, __m256d wr, __m256d wi) {
  const __m256 split = _mm256_permutevar8x32_ps(b, _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7));
  const __m256d br = _mm256_cvtps_pd(_mm256_castps256_ps128(split));
  const __m256d bi = _mm256_cvtps_pd(_mm256_extractf128_ps(split, 1));
  const __m256d p = _mm256_mul_pd(wr, br);
  const __m256d q = _mm256_mul_pd(wi, bi);
  const __m256d p2 = _mm256_mul_pd(wr, bi);
  const __m256d q2 = _mm256_mul_pd(wi, br);
  const __m256d r = _mm256_sub_pd(p, q);
  const __m256d i = _mm256_add_pd(p2, q2);
  const __m256d magnitude = _mm256_castsi256_pd(_mm256_set1_epi64x(0x7FFFFFFFFFFFFFFF));
  const __m256d guard = _mm256_set1_pd(fast_path::RotationGuard);
  const __m256d sizeR = _mm256_add_pd(_mm256_and_pd(p, magnitude), _mm256_and_pd(q, magnitude));
  const __m256d sizeI = _mm256_add_pd(_mm256_and_pd(p2, magnitude), _mm256_and_pd(q2, magnitude));
  const __m256d er = _mm256_mul_pd(sizeR, guard);
  const __m256d ei = _mm256_mul_pd(sizeI, guard);
  const __m256 lo =
      _mm256_set_m128(_mm256_cvtpd_ps(_mm256_sub_pd(i, ei)), _mm256_cvtpd_ps(_mm256_sub_pd(r, er)));
  const __m256 hi =
      _mm256_set_m128(_mm256_cvtpd_ps(_mm256_add_pd(i, ei)), _mm256_cvtpd_ps(_mm256_add_pd(r, er)));
  // Where the ends agree they are the rounded value; where the guard is 0 so is lo.
  __m256 t = lo;
  auto unsure = static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(
                    _mm256_cmpeq_epi32(_mm256_castps_si256(lo), _mm256_castps_si256(hi))))) ^
                0xFFU;
  if (unsure != 0) {
    // A lane whose two products are zeros is exact as it is, and so is one with an
    // infinite product, whose value is d itself, not the end lo.
    const __m256d zero = _mm256_setzero_pd();
    const __m256d infinity = _mm256_set1_pd(HUGE_VAL);
    const auto exact =
        static_cast<unsigned>(_mm256_movemask_pd(_mm256_cmp_pd(sizeR, zero, _CMP_EQ_OQ)) |
                              (_mm256_movemask_pd(_mm256_cmp_pd(sizeI, zero, _CMP_EQ_OQ)) << 4));
    const auto infinite = static_cast<unsigned>(
        _mm256_movemask_pd(_mm256_cmp_pd(sizeR, infinity, _CMP_EQ_OQ)) |
        (_mm256_movemask_pd(_mm256_cmp_pd(sizeI, infinity, _CMP_EQ_OQ)) << 4));
    alignas(32) float out[8];
    _mm256_store_ps(out, t);
    if ((unsure & infinite) != 0) {
      alignas(32) float rounded[8];
      _mm256_store_ps(rounded, _mm256_set_m128(_mm256_cvtpd_ps(i), _mm256_cvtpd_ps(r)));
      for (unsigned j = 0; j < 8; ++j) {
        if ((infinite >> j) & 1U) {
          out[j] = rounded[j];
        }
      }
    }
    unsure &= ~(exact | infinite);
    unsure = (unsure | (unsure >> 4)) & 0xFU;
    if (unsure != 0) {
      alignas(32) double lanesWr[4];
      alignas(32) double lanesWi[4];
      alignas(32) float lanes[8];
      _mm256_store_pd(lanesWr, wr);
      _mm256_store_pd(lanesWi, wi);
      _mm256_store_ps(lanes, split);
      RedoRotations(lanesWr, lanesWi, lanes, lanes + 4, out, out + 4, unsure, 4);
    }
    t = _mm256_load_ps(out);
  }
  return _mm256_permutevar8x32_ps(t, _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
}

// s = 2 and s = 4, for n >= 8.
[[gnu::target("avx2")]] void Avx2FirstPasses(float* data, std::uint32_t n, const TwiddleTable& w) {
  // s = 2: points 0 ... 7 of each block as four pairs, all turned by (1, 0). Every step of
  // that rotation is exact, so single operations give the plain form's values, signs of
  // zero and NaNs of infinities included: tr = br - 0*bi, ti = bi + 0*br.
  for (std::uint32_t p = 0; p < n; p += 8) {
    float* x = data + 2 * p;
    const __m256 v0 = _mm256_loadu_ps(x);
    const __m256 v1 = _mm256_loadu_ps(x + 8);
    const __m256 a = _mm256_shuffle_ps(v0, v1, _MM_SHUFFLE(1, 0, 1, 0));
    const __m256 b = _mm256_shuffle_ps(v0, v1, _MM_SHUFFLE(3, 2, 3, 2));
    const __m256 zeroTimes = _mm256_mul_ps(b, _mm256_setzero_ps());
    const __m256 t = _mm256_addsub_ps(b, _mm256_permute_ps(zeroTimes, _MM_SHUFFLE(2, 3, 0, 1)));
    const __m256 upper = _mm256_add_ps(a, t);
    const __m256 lower = _mm256_sub_ps(a, t);
    _mm256_storeu_ps(x, _mm256_shuffle_ps(upper, lower, _MM_SHUFFLE(1, 0, 1, 0)));
    _mm256_storeu_ps(x + 8, _mm256_shuffle_ps(upper, lower, _MM_SHUFFLE(3, 2, 3, 2)));
  }
  // s = 4: two blocks of four points at a time.
  const __m256d wr = _mm256_setr_pd(w.Re[1], w.Re[2], w.Re[1], w.Re[2]);
  const __m256d wi = _mm256_setr_pd(w.Im[1], w.Im[2], w.Im[1], w.Im[2]);
  for (std::uint32_t p = 0; p < n; p += 8) {
    float* x = data + 2 * p;
    const __m256 v0 = _mm256_loadu_ps(x);
    const __m256 v1 = _mm256_loadu_ps(x + 8);
    const __m256 a = _mm256_permute2f128_ps(v0, v1, 0x20);
    const __m256 b = _mm256_permute2f128_ps(v0, v1, 0x31);
    const __m256 t = Rotate4(b, wr, wi);
    const __m256 upper = _mm256_add_ps(a, t);
    const __m256 lower = _mm256_sub_ps(a, t);
    _mm256_storeu_ps(x, _mm256_permute2f128_ps(upper, lower, 0x20));
    _mm256_storeu_ps(x + 8, _mm256_permute2f128_ps(upper, lower, 0x31));
  }
}

// Two interleaved lower points rotated against twiddle pairs, as RotatePairs does four.
[[gnu::target("avx2")]] inline __m128 RotateTwoPairs(const float* b, const double* pairRe,
                                                     const double* pairIm) {
  const __m256d x = _mm256_cvtps_pd(_mm_loadu_ps(b));
  const __m256d p = _mm256_mul_pd(_mm256_loadu_pd(pairRe), x);
  const __m256d q = _mm256_mul_pd(_mm256_loadu_pd(pairIm), _mm256_permute_pd(x, 0x5));
  const __m256d d = _mm256_add_pd(p, q);
  const __m256d magnitude = _mm256_castsi256_pd(_mm256_set1_epi64x(0x7FFFFFFFFFFFFFFF));
  const __m256d size = _mm256_add_pd(_mm256_and_pd(p, magnitude), _mm256_and_pd(q, magnitude));
  const __m256d e = _mm256_mul_pd(size, _mm256_set1_pd(fast_path::RotationGuard));
  const __m128 lo = _mm256_cvtpd_ps(_mm256_sub_pd(d, e));
  const __m128 hi = _mm256_cvtpd_ps(_mm256_add_pd(d, e));
  auto unsure = static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(
                    _mm_cmpeq_epi32(_mm_castps_si128(lo), _mm_castps_si128(hi))))) ^
                0xFU;
  if (unsure == 0) {
    return lo;
  }
  // As in Rotate4: zero products are exact, infinite ones are exact as d.
  const auto exact = static_cast<unsigned>(
      _mm256_movemask_pd(_mm256_cmp_pd(size, _mm256_setzero_pd(), _CMP_EQ_OQ)));
  const auto infinite = static_cast<unsigned>(
      _mm256_movemask_pd(_mm256_cmp_pd(size, _mm256_set1_pd(HUGE_VAL), _CMP_EQ_OQ)));
  alignas(16) float out[4];
  alignas(16) float rounded[4];
  _mm_store_ps(out, lo);
  _mm_store_ps(rounded, _mm256_cvtpd_ps(d));
  for (unsigned j = 0; j < 4; ++j) {
    if ((infinite >> j) & 1U) {
      out[j] = rounded[j];
    }
  }
  unsure &= ~(exact | infinite);
  if (unsure != 0) {
    // Lanes 2j and 2j + 1 are point j: redo the points with a lane in doubt.
    const double wr[2] = {pairRe[0], pairRe[2]};
    const double wi[2] = {pairIm[1], pairIm[3]};
    const float br[2] = {b[0], b[2]};
    const float bi[2] = {b[1], b[3]};
    float tr[2] = {out[0], out[2]};
    float ti[2] = {out[1], out[3]};
    const unsigned points = ((unsure & 3U) != 0 ? 1U : 0U) | ((unsure & 12U) != 0 ? 2U : 0U);
    RedoRotations(wr, wi, br, bi, tr, ti, points, 2);
    out[0] = tr[0];
    out[1] = ti[0];
    out[2] = tr[1];
    out[3] = ti[1];
  }
  return _mm_load_ps(out);
}

// One pass with h >= 4.
[[gnu::target("avx2")]] void Avx2Pass(float* data, std::uint32_t n, std::uint32_t s,
                                      const TwiddleTable& w) {
  const std::uint32_t h = s / 2;
  const double* pairRe = w.PairRe + 2 * (h - 1);
  const double* pairIm = w.PairIm + 2 * (h - 1);
  for (std::uint32_t a0 = 0; a0 < n; a0 += s) {
    float* pa = data + 2 * a0;
    float* pb = pa + 2 * h;
    for (std::uint32_t k = 0; k < h; k += 4) {
      const __m256 a = _mm256_loadu_ps(pa + 2 * k);
      const __m256 t =
          _mm256_set_m128(RotateTwoPairs(pb + 2 * k + 4, pairRe + 2 * k + 4, pairIm + 2 * k + 4),
                          RotateTwoPairs(pb + 2 * k, pairRe + 2 * k, pairIm + 2 * k));
      _mm256_storeu_ps(pb + 2 * k, _mm256_sub_ps(a, t));
      _mm256_storeu_ps(pa + 2 * k, _mm256_add_ps(a, t));
    }
  }
}

[[gnu::target("avx2")]] void Avx2Passes(float* data, std::uint32_t n, const TwiddleTable& w) {
  Avx2FirstPasses(data, n, w);
  for (std::uint32_t s = 8; s <= n; s <<= 1) {
    Avx2Pass(data, n, s, w);
  }
}

[[gnu::target("avx2,avx512f")]] inline __m512 Join(__m256 low, __m256 high) {
  return _mm512_castpd_ps(
      _mm512_insertf64x4(_mm512_castpd256_pd512(_mm256_castps_pd(low)), _mm256_castps_pd(high), 1));
}

// Eight lower points b (interleaved) rotated by their twiddles; as Rotate4.
[[gnu::target("avx2,avx512f")]] inline __m512 Rotate8(__m512 b, __m512d wr, __m512d wi) {
  const __m512 split = _mm512_permutexvar_ps(
      _mm512_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14, 1, 3, 5, 7, 9, 11, 13, 15), b);
  const __m512d br = _mm512_cvtps_pd(_mm512_castps512_ps256(split));
  const __m512d bi =
      _mm512_cvtps_pd(_mm256_castpd_ps(_mm512_extractf64x4_pd(_mm512_castps_pd(split), 1)));
  const __m512d p = _mm512_mul_pd(wr, br);
  const __m512d q = _mm512_mul_pd(wi, bi);
  const __m512d p2 = _mm512_mul_pd(wr, bi);
  const __m512d q2 = _mm512_mul_pd(wi, br);
  const __m512d r = _mm512_sub_pd(p, q);
  const __m512d i = _mm512_add_pd(p2, q2);
  const __m512d guard = _mm512_set1_pd(fast_path::RotationGuard);
  const __m512d sizeR = _mm512_add_pd(_mm512_abs_pd(p), _mm512_abs_pd(q));
  const __m512d sizeI = _mm512_add_pd(_mm512_abs_pd(p2), _mm512_abs_pd(q2));
  const __m512d er = _mm512_mul_pd(sizeR, guard);
  const __m512d ei = _mm512_mul_pd(sizeI, guard);
  const __m512 lo =
      Join(_mm512_cvtpd_ps(_mm512_sub_pd(r, er)), _mm512_cvtpd_ps(_mm512_sub_pd(i, ei)));
  const __m512 hi =
      Join(_mm512_cvtpd_ps(_mm512_add_pd(r, er)), _mm512_cvtpd_ps(_mm512_add_pd(i, ei)));
  __m512 t = lo;
  unsigned unsure = ~static_cast<unsigned>(
                        _mm512_cmpeq_epi32_mask(_mm512_castps_si512(lo), _mm512_castps_si512(hi))) &
                    0xFFFFU;
  if (unsure != 0) {
    // As in Rotate4: zero products are exact, infinite ones are exact as d.
    const __m512d zero = _mm512_setzero_pd();
    const __m512d infinity = _mm512_set1_pd(HUGE_VAL);
    const unsigned exact =
        static_cast<unsigned>(_mm512_cmp_pd_mask(sizeR, zero, _CMP_EQ_OQ)) |
        (static_cast<unsigned>(_mm512_cmp_pd_mask(sizeI, zero, _CMP_EQ_OQ)) << 8);
    const unsigned infinite =
        static_cast<unsigned>(_mm512_cmp_pd_mask(sizeR, infinity, _CMP_EQ_OQ)) |
        (static_cast<unsigned>(_mm512_cmp_pd_mask(sizeI, infinity, _CMP_EQ_OQ)) << 8);
    if ((unsure & infinite) != 0) {
      t = _mm512_mask_blend_ps(static_cast<__mmask16>(infinite), t,
                               Join(_mm512_cvtpd_ps(r), _mm512_cvtpd_ps(i)));
    }
    unsure &= ~(exact | infinite);
    unsure = (unsure | (unsure >> 8)) & 0xFFU;
    if (unsure != 0) {
      alignas(64) double lanesWr[8];
      alignas(64) double lanesWi[8];
      alignas(64) float lanes[16];
      alignas(64) float out[16];
      _mm512_store_pd(lanesWr, wr);
      _mm512_store_pd(lanesWi, wi);
      _mm512_store_ps(lanes, split);
      _mm512_store_ps(out, t);
      RedoRotations(lanesWr, lanesWi, lanes, lanes + 8, out, out + 8, unsure, 8);
      t = _mm512_load_ps(out);
    }
  }
  return _mm512_permutexvar_ps(
      _mm512_setr_epi32(0, 8, 1, 9, 2, 10, 3, 11, 4, 12, 5, 13, 6, 14, 7, 15), t);
}

// Points as 64-bit lanes, eight from two vectors of eight: lanes 0-7 of a, 8-15 of b.
[[gnu::target("avx2,avx512f")]] inline __m512 Pick(__m512 a, __m512i lanes, __m512 b) {
  return _mm512_castpd_ps(_mm512_permutex2var_pd(_mm512_castps_pd(a), lanes, _mm512_castps_pd(b)));
}

// s = 2, 4 and 8 on blocks of 16 points held in two vectors, for n >= 16.
[[gnu::target("avx2,avx512f")]] void Avx512FirstPasses(float* data, std::uint32_t n,
                                                       const TwiddleTable& w) {
  const __m512i even = _mm512_setr_epi64(0, 2, 4, 6, 8, 10, 12, 14);
  const __m512i odd = _mm512_setr_epi64(1, 3, 5, 7, 9, 11, 13, 15);
  // From (points 0 2 4 ... 14, points 1 3 ... 15) to (0 1 4 5 8 9 12 13, 2 3 6 7 ...).
  const __m512i upper4 = _mm512_setr_epi64(0, 8, 2, 10, 4, 12, 6, 14);
  const __m512i lower4 = _mm512_setr_epi64(1, 9, 3, 11, 5, 13, 7, 15);
  // From those to (0 1 2 3 8 9 10 11, 4 5 6 7 12 13 14 15).
  const __m512i upper8 = _mm512_setr_epi64(0, 1, 8, 9, 4, 5, 12, 13);
  const __m512i lower8 = _mm512_setr_epi64(2, 3, 10, 11, 6, 7, 14, 15);
  // And back to points 0 ... 7 and 8 ... 15.
  const __m512i first = _mm512_setr_epi64(0, 1, 2, 3, 8, 9, 10, 11);
  const __m512i second = _mm512_setr_epi64(4, 5, 6, 7, 12, 13, 14, 15);
  const __m512d wr4 =
      _mm512_setr_pd(w.Re[1], w.Re[2], w.Re[1], w.Re[2], w.Re[1], w.Re[2], w.Re[1], w.Re[2]);
  const __m512d wi4 =
      _mm512_setr_pd(w.Im[1], w.Im[2], w.Im[1], w.Im[2], w.Im[1], w.Im[2], w.Im[1], w.Im[2]);
  const __m512d wr8 =
      _mm512_setr_pd(w.Re[3], w.Re[4], w.Re[5], w.Re[6], w.Re[3], w.Re[4], w.Re[5], w.Re[6]);
  const __m512d wi8 =
      _mm512_setr_pd(w.Im[3], w.Im[4], w.Im[5], w.Im[6], w.Im[3], w.Im[4], w.Im[5], w.Im[6]);
  for (std::uint32_t p = 0; p < n; p += 16) {
    float* x = data + 2 * p;
    const __m512 v0 = _mm512_loadu_ps(x);
    const __m512 v1 = _mm512_loadu_ps(x + 16);
    // s = 2, turned exactly by (1, 0) as in Avx2FirstPasses.
    const __m512 a2 = Pick(v0, even, v1);
    const __m512 b2 = Pick(v0, odd, v1);
    const __m512 zeroTimes =
        _mm512_permute_ps(_mm512_mul_ps(b2, _mm512_setzero_ps()), _MM_SHUFFLE(2, 3, 0, 1));
    // addsub: even lanes b - z, odd lanes b + z.
    const __m512 t2 = _mm512_mask_add_ps(_mm512_sub_ps(b2, zeroTimes), 0xAAAA, b2, zeroTimes);
    const __m512 u2 = _mm512_add_ps(a2, t2);
    const __m512 l2 = _mm512_sub_ps(a2, t2);
    const __m512 a4 = Pick(u2, upper4, l2);
    const __m512 t4 = Rotate8(Pick(u2, lower4, l2), wr4, wi4);
    const __m512 u4 = _mm512_add_ps(a4, t4);
    const __m512 l4 = _mm512_sub_ps(a4, t4);
    const __m512 a8 = Pick(u4, upper8, l4);
    const __m512 t8 = Rotate8(Pick(u4, lower8, l4), wr8, wi8);
    const __m512 u8 = _mm512_add_ps(a8, t8);
    const __m512 l8 = _mm512_sub_ps(a8, t8);
    _mm512_storeu_ps(x, Pick(u8, first, l8));
    _mm512_storeu_ps(x + 16, Pick(u8, second, l8));
  }
}

// Four interleaved lower points rotated, interleaved as they are: with x = (br, bi) and its
// swap (bi, br), (wr, wr) * x + (-wi, wi) * swap is (wr*br - wi*bi, wr*bi + wi*br) lane by
// lane, the same products and sums as Rotate4's (x - y is x + (-y) in IEEE arithmetic), so
// the same guard holds; it needs no shuffle across lanes.
[[gnu::target("avx2,avx512f,avx512vl")]] inline __m256
RotatePairs(const float* b, const double* pairRe, const double* pairIm) {
  const __m512d x = _mm512_cvtps_pd(_mm256_loadu_ps(b));
  const __m512d p = _mm512_mul_pd(_mm512_loadu_pd(pairRe), x);
  const __m512d q = _mm512_mul_pd(_mm512_loadu_pd(pairIm), _mm512_permute_pd(x, 0x55));
  const __m512d d = _mm512_add_pd(p, q);
  const __m512d size = _mm512_add_pd(_mm512_abs_pd(p), _mm512_abs_pd(q));
  const __m512d e = _mm512_mul_pd(size, _mm512_set1_pd(fast_path::RotationGuard));
  const __m256 lo = _mm512_cvtpd_ps(_mm512_sub_pd(d, e));
  const __m256 hi = _mm512_cvtpd_ps(_mm512_add_pd(d, e));
  auto unsure = static_cast<unsigned>(
      _mm256_cmpneq_epi32_mask(_mm256_castps_si256(lo), _mm256_castps_si256(hi)));
  if (unsure == 0) {
    return lo;
  }
  // As in Rotate4: zero products are exact, infinite ones are exact as d.
  const auto exact =
      static_cast<unsigned>(_mm512_cmp_pd_mask(size, _mm512_setzero_pd(), _CMP_EQ_OQ));
  const auto infinite =
      static_cast<unsigned>(_mm512_cmp_pd_mask(size, _mm512_set1_pd(HUGE_VAL), _CMP_EQ_OQ));
  alignas(32) float out[8];
  _mm256_store_ps(out,
                  _mm256_mask_blend_ps(static_cast<__mmask8>(infinite), lo, _mm512_cvtpd_ps(d)));
  unsure &= ~(exact | infinite);
  if (unsure != 0) {
    // Lanes 2j and 2j + 1 are point j: redo the points with a lane in doubt.
    alignas(32) double wr[4];
    alignas(32) double wi[4];
    alignas(32) float br[4];
    alignas(32) float bi[4];
    alignas(32) float tr[4];
    alignas(32) float ti[4];
    unsigned points = 0;
    for (unsigned j = 0; j < 4; ++j) {
      wr[j] = pairRe[2 * j];
      wi[j] = pairIm[2 * j + 1];
      br[j] = b[2 * j];
      bi[j] = b[2 * j + 1];
      tr[j] = out[2 * j];
      ti[j] = out[2 * j + 1];
      points |= ((unsure >> (2 * j)) & 3U) != 0 ? 1U << j : 0U;
    }
    RedoRotations(wr, wi, br, bi, tr, ti, points, 4);
    for (unsigned j = 0; j < 4; ++j) {
      out[2 * j] = tr[j];
      out[2 * j + 1] = ti[j];
    }
  }
  return _mm256_load_ps(out);
}

// Pass s >= 16, the butterflies with k in [first, last), multiples of 8.
[[gnu::target("avx2,avx512f,avx512vl")]] void Avx512Pass(float* data, std::uint32_t n,
                                                         std::uint32_t s, const TwiddleTable& w,
                                                         std::uint32_t first, std::uint32_t last) {
  const std::uint32_t h = s / 2;
  const double* pairRe = w.PairRe + 2 * (h - 1);
  const double* pairIm = w.PairIm + 2 * (h - 1);
  for (std::uint32_t a0 = 0; a0 < n; a0 += s) {
    float* pa = data + 2 * a0;
    float* pb = pa + 2 * h;
    for (std::uint32_t k = first; k < last; k += 8) {
      const __m512 a = _mm512_loadu_ps(pa + 2 * k);
      const __m512 t = Join(RotatePairs(pb + 2 * k, pairRe + 2 * k, pairIm + 2 * k),
                            RotatePairs(pb + 2 * k + 8, pairRe + 2 * k + 8, pairIm + 2 * k + 8));
      _mm512_storeu_ps(pb + 2 * k, _mm512_sub_ps(a, t));
      _mm512_storeu_ps(pa + 2 * k, _mm512_add_ps(a, t));
    }
  }
}

[[gnu::target("avx2,avx512f,avx512vl")]] void Avx512Passes(float* data, std::uint32_t n,
                                                           const TwiddleTable& w) {
  Avx512FirstPasses(data, n, w);
  for (std::uint32_t s = 16; s <= n; s <<= 1) {
    Avx512Pass(data, n, s, w, 0, s / 2);
  }
}

#endif

} // namespace

namespace fast_path {

bool FastSize(std::uint32_t n, std::int32_t sign) {
  return n >= 2 && n <= MaxPoints && std::has_single_bit(n) && (sign == 1 || sign == -1);
}

void ButterflyPasses(float* data, std::uint32_t n, std::int32_t sign) {
  const TwiddleTable& w = Twiddles(sign);
#if KIT_SPECTRUM_AVX2
  const SpectrumKernel kernel = CurrentSpectrumKernel();
  if (n >= 16 && kernel == SpectrumKernel::Avx512) {
    Avx512Passes(data, n, w);
    return;
  }
  if (n >= 8 && kernel != SpectrumKernel::Portable) {
    Avx2Passes(data, n, w);
    return;
  }
#endif
  PortablePasses(data, n, w);
}

void LastPassPart(float* data, std::uint32_t n, std::int32_t sign, std::uint32_t first,
                  std::uint32_t last) {
  const TwiddleTable& w = Twiddles(sign);
#if KIT_SPECTRUM_AVX2
  if (n >= 16 && CurrentSpectrumKernel() == SpectrumKernel::Avx512 && first % 8 == 0 &&
      last % 8 == 0) {
    Avx512Pass(data, n, n, w, first, last);
    return;
  }
#endif
  const std::uint32_t h = n / 2;
  for (std::uint32_t k = first; k < last; ++k) {
    Butterfly(data + 2 * k, data + 2 * (k + h), w.Re[h - 1 + k], w.Im[h - 1 + k]);
  }
}

bool HasNaN(const float* values, std::size_t count) {
  // No early exit, so that the loop vectorises.
  unsigned nan = 0;
  for (std::size_t i = 0; i < count; ++i) {
    nan |= values[i] != values[i] ? 1U : 0U;
  }
  return nan != 0;
}

} // namespace fast_path

void ComplexFft(float* data, std::uint32_t n, std::int32_t sign) {
  // NaN payloads meet differently in the x87 and SSE units: such data takes the plain form.
  if (!fast_path::FastSize(n, sign) || fast_path::HasNaN(data, 2 * std::size_t{n})) {
    ReferenceComplexFft(data, n, sign);
    return;
  }
  Reorder(data, n);
  fast_path::ButterflyPasses(data, n, sign);
}
