#include "spectrum/estimate_spectrum.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>

#include "spectrum/fast_path.h"
#include "spectrum/parallel_work.h"
#include "spectrum/vector_kernels.h"

// The plain form's arithmetic in the fast form's layout (see fast_path.h for why the bits
// agree): the window goes on as the points are placed in bit-reversed order, so the
// transform needs no reordering pass, and the four squares of a bin are summed in double
// lanes under a guard.

namespace {

using Wide = long double;
using fast_path::MaxPoints;

// W depends only on M; the plain form's running sum, made once per M.
float CachedWindowEnergy(std::int32_t m) {
  static std::array<std::atomic<std::uint32_t>, 32> energies{};
  std::atomic<std::uint32_t>& slot =
      energies[static_cast<std::size_t>(std::countr_zero(static_cast<std::uint32_t>(m)))];
  std::uint32_t bits = slot.load(std::memory_order_relaxed);
  if (bits == 0) { // W >= 1 for every M, so 0 means not made yet
    bits = std::bit_cast<std::uint32_t>(WindowEnergy(m));
    slot.store(bits, std::memory_order_relaxed);
  }
  return std::bit_cast<float>(bits);
}

// Points t of the two segments, windowed, at their bit-reversed places. For a power of
// two M every window value (M - |t - M|) / M is exact, as the plain form's is.
void PlaceWindowed(float* x, const float* real, const float* imaginary, std::int32_t m) {
  const auto points = static_cast<std::uint32_t>(2 * m);
  const float inverseM = 1.0F / static_cast<float>(m);
  for (std::uint32_t t = 0; t < points; ++t) {
    const float w = static_cast<float>(m - std::abs(static_cast<std::int32_t>(t) - m)) * inverseM;
    const std::uint32_t r = fast_path::BitReversed(t, points);
    x[2 * r] = real[t] * w;
    x[2 * r + 1] = imaginary[t] * w;
  }
}

[[gnu::noinline]] void RedoPowerSums(const float* x, float* spectrum, std::int32_t m,
                                     std::int32_t first, unsigned lanes) {
  std::uint64_t redone = 0;
  for (std::int32_t j = 0; j < 4; ++j) {
    if ((lanes >> j) & 1U) {
      const std::int32_t n = first + j;
      const float* lo = x + 2 * n;
      const float* hi = x + 2 * (2 * m - n);
      spectrum[n] = fast_path::WidePowerSum(lo[1], lo[0], hi[1], hi[0], spectrum[n]);
      ++redone;
    }
  }
  fast_path::CountPowerSumFallbacks(redone);
}

// Bins first ... last - 1 (first >= 1), one at a time.
void AccumulateBins(const float* x, float* spectrum, std::int32_t m, std::int32_t first,
                    std::int32_t last) {
  for (std::int32_t n = first; n < last; ++n) {
    const float* lo = x + 2 * n;
    const float* hi = x + 2 * (2 * m - n);
    float sum = 0;
    if (fast_path::GuardedPowerSum(lo[1], lo[0], hi[1], hi[0], spectrum[n], sum)) {
      spectrum[n] = sum;
    } else {
      RedoPowerSums(x, spectrum, m, n, 1);
    }
  }
}

#if KIT_SPECTRUM_AVX2

// PlaceWindowed, eight points of each quarter of the segment at a time. Points t,
// t + n/4, t + n/2 and t + 3n/4 (t < n/4) have the places r, r + 2, r + 1 and r + 3:
// one block of four points, which a transpose of eight rows builds.
[[gnu::target("avx2")]] void PlaceWindowedAvx2(float* x, const float* real, const float* imaginary,
                                               std::int32_t m) {
  const auto points = static_cast<std::uint32_t>(2 * m);
  const std::uint32_t quarter = points / 4;
  const __m256 mf = _mm256_set1_ps(static_cast<float>(m));
  const __m256 inverseM = _mm256_set1_ps(1.0F / static_cast<float>(m));
  const __m256 magnitude = _mm256_castsi256_ps(_mm256_set1_epi32(0x7FFFFFFF));
  const __m256 lanes = _mm256_setr_ps(0, 1, 2, 3, 4, 5, 6, 7);
  constexpr std::uint32_t Order[4] = {0, 2, 1, 3}; // quarters in the order of their places
  for (std::uint32_t t = 0; t < quarter; t += 8) {
    __m256 v[8];
    for (std::size_t c = 0; c < 4; ++c) {
      const std::uint32_t first = t + Order[c] * quarter;
      const __m256 at = _mm256_add_ps(_mm256_set1_ps(static_cast<float>(first)), lanes);
      const __m256 w = _mm256_mul_ps(
          _mm256_sub_ps(mf, _mm256_and_ps(_mm256_sub_ps(at, mf), magnitude)), inverseM);
      v[2 * c] = _mm256_mul_ps(_mm256_loadu_ps(real + first), w);
      v[2 * c + 1] = _mm256_mul_ps(_mm256_loadu_ps(imaginary + first), w);
    }
    const __m256 t0 = _mm256_unpacklo_ps(v[0], v[1]);
    const __m256 t1 = _mm256_unpackhi_ps(v[0], v[1]);
    const __m256 t2 = _mm256_unpacklo_ps(v[2], v[3]);
    const __m256 t3 = _mm256_unpackhi_ps(v[2], v[3]);
    const __m256 t4 = _mm256_unpacklo_ps(v[4], v[5]);
    const __m256 t5 = _mm256_unpackhi_ps(v[4], v[5]);
    const __m256 t6 = _mm256_unpacklo_ps(v[6], v[7]);
    const __m256 t7 = _mm256_unpackhi_ps(v[6], v[7]);
    const __m256 s0 = _mm256_shuffle_ps(t0, t2, _MM_SHUFFLE(1, 0, 1, 0));
    const __m256 s1 = _mm256_shuffle_ps(t0, t2, _MM_SHUFFLE(3, 2, 3, 2));
    const __m256 s2 = _mm256_shuffle_ps(t1, t3, _MM_SHUFFLE(1, 0, 1, 0));
    const __m256 s3 = _mm256_shuffle_ps(t1, t3, _MM_SHUFFLE(3, 2, 3, 2));
    const __m256 s4 = _mm256_shuffle_ps(t4, t6, _MM_SHUFFLE(1, 0, 1, 0));
    const __m256 s5 = _mm256_shuffle_ps(t4, t6, _MM_SHUFFLE(3, 2, 3, 2));
    const __m256 s6 = _mm256_shuffle_ps(t5, t7, _MM_SHUFFLE(1, 0, 1, 0));
    const __m256 s7 = _mm256_shuffle_ps(t5, t7, _MM_SHUFFLE(3, 2, 3, 2));
    const __m256 rows[8] = {
        _mm256_permute2f128_ps(s0, s4, 0x20), _mm256_permute2f128_ps(s1, s5, 0x20),
        _mm256_permute2f128_ps(s2, s6, 0x20), _mm256_permute2f128_ps(s3, s7, 0x20),
        _mm256_permute2f128_ps(s0, s4, 0x31), _mm256_permute2f128_ps(s1, s5, 0x31),
        _mm256_permute2f128_ps(s2, s6, 0x31), _mm256_permute2f128_ps(s3, s7, 0x31)};
    for (std::uint32_t j = 0; j < 8; ++j) {
      _mm256_storeu_ps(x + 2 * fast_path::BitReversed(t + j, points), rows[j]);
    }
  }
}

// PlaceWindowed in tiles, as ComplexFft reorders: with t = (a, b, c), a its top and c its
// bottom three bits, the 8 x 8 points of middle part b come from eight runs of eight
// samples and go to eight whole cache lines, (rev c, rev b, rev a). For m >= 32.
[[gnu::target("avx2,avx512f")]] void PlaceWindowedAvx512(float* x, const float* real,
                                                         const float* imaginary, std::int32_t m) {
  const auto points = static_cast<std::uint32_t>(2 * m);
  const std::uint32_t eighth = points / 8;
  const std::uint32_t middles = points >> 6;
  const __m256 mf = _mm256_set1_ps(static_cast<float>(m));
  const __m256 inverseM = _mm256_set1_ps(1.0F / static_cast<float>(m));
  const __m256 magnitude = _mm256_castsi256_ps(_mm256_set1_epi32(0x7FFFFFFF));
  const __m256 lanes = _mm256_setr_ps(0, 1, 2, 3, 4, 5, 6, 7);
  const __m512i interleave =
      _mm512_setr_epi32(0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23);
  constexpr std::uint32_t Rev3[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  for (std::uint32_t b = 0; b < middles; ++b) {
    // Row j holds the eight points of a = rev3(j), as complex 64-bit lanes.
    __m512d row[8];
    for (std::uint32_t j = 0; j < 8; ++j) {
      const std::uint32_t first = Rev3[j] * eighth + b * 8;
      const __m256 at = _mm256_add_ps(_mm256_set1_ps(static_cast<float>(first)), lanes);
      const __m256 w = _mm256_mul_ps(
          _mm256_sub_ps(mf, _mm256_and_ps(_mm256_sub_ps(at, mf), magnitude)), inverseM);
      const __m256 re = _mm256_mul_ps(_mm256_loadu_ps(real + first), w);
      const __m256 im = _mm256_mul_ps(_mm256_loadu_ps(imaginary + first), w);
      row[j] = _mm512_castps_pd(_mm512_permutex2var_ps(_mm512_castps256_ps512(re), interleave,
                                                       _mm512_castps256_ps512(im)));
    }
    // Transpose: column c becomes the line of places (rev c, rev b, 0 ... 7).
    __m512d p[8];
    for (std::uint32_t j = 0; j < 8; j += 2) {
      p[j] = _mm512_unpacklo_pd(row[j], row[j + 1]);
      p[j + 1] = _mm512_unpackhi_pd(row[j], row[j + 1]);
    }
    const __m512i lowPairs = _mm512_setr_epi64(0, 1, 8, 9, 4, 5, 12, 13);
    const __m512i highPairs = _mm512_setr_epi64(2, 3, 10, 11, 6, 7, 14, 15);
    __m512d q[8];
    for (std::uint32_t j = 0; j < 8; j += 4) {
      q[j] = _mm512_permutex2var_pd(p[j], lowPairs, p[j + 2]);          // columns 0, 4
      q[j + 1] = _mm512_permutex2var_pd(p[j], highPairs, p[j + 2]);     // columns 2, 6
      q[j + 2] = _mm512_permutex2var_pd(p[j + 1], lowPairs, p[j + 3]);  // 1, 5
      q[j + 3] = _mm512_permutex2var_pd(p[j + 1], highPairs, p[j + 3]); // 3, 7
    }
    const __m512i lowHalves = _mm512_setr_epi64(0, 1, 2, 3, 8, 9, 10, 11);
    const __m512i highHalves = _mm512_setr_epi64(4, 5, 6, 7, 12, 13, 14, 15);
    constexpr std::uint32_t Column[4] = {0, 2, 1, 3}; // of q[i] and q[i + 4], low halves
    const std::uint32_t rb = fast_path::BitReversed(b, middles);
    for (std::uint32_t i = 0; i < 4; ++i) {
      const std::uint32_t c = Column[i];
      const __m512d low = _mm512_permutex2var_pd(q[i], lowHalves, q[i + 4]);
      const __m512d high = _mm512_permutex2var_pd(q[i], highHalves, q[i + 4]);
      _mm512_storeu_pd(reinterpret_cast<double*>(x + 2 * ((Rev3[c] * eighth) + rb * 8)), low);
      _mm512_storeu_pd(reinterpret_cast<double*>(x + 2 * ((Rev3[c + 4] * eighth) + rb * 8)), high);
    }
  }
}

// Bins first ... last - 1 (first >= 1), four at a time; returns the first bin left for
// the scalar lanes.
[[gnu::target("avx2")]] std::int32_t AccumulateAvx2(const float* x, float* spectrum, std::int32_t m,
                                                    std::int32_t first, std::int32_t last) {
  const __m256i lowSplit = _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7);
  const __m256i highSplit = _mm256_setr_epi32(6, 4, 2, 0, 7, 5, 3, 1); // and reversed
  const __m256d guard = _mm256_set1_pd(fast_path::PowerSumGuard);
  std::int32_t n = first;
  for (; n + 4 <= last; n += 4) {
    const __m256 lo = _mm256_permutevar8x32_ps(_mm256_loadu_ps(x + 2 * n), lowSplit);
    const __m256 hi = _mm256_permutevar8x32_ps(_mm256_loadu_ps(x + 2 * (2 * m - n - 3)), highSplit);
    const __m256d loRe = _mm256_cvtps_pd(_mm256_castps256_ps128(lo));
    const __m256d loIm = _mm256_cvtps_pd(_mm256_extractf128_ps(lo, 1));
    const __m256d hiRe = _mm256_cvtps_pd(_mm256_castps256_ps128(hi));
    const __m256d hiIm = _mm256_cvtps_pd(_mm256_extractf128_ps(hi, 1));
    const __m256d p = _mm256_cvtps_pd(_mm_loadu_ps(spectrum + n));
    __m256d s = _mm256_add_pd(_mm256_mul_pd(loIm, loIm), _mm256_mul_pd(loRe, loRe));
    s = _mm256_add_pd(s, _mm256_mul_pd(hiIm, hiIm));
    s = _mm256_add_pd(s, _mm256_mul_pd(hiRe, hiRe));
    s = _mm256_add_pd(s, p);
    const __m256d e = _mm256_mul_pd(s, guard);
    // Where the ends agree they are the rounded sum.
    const __m128 low = _mm256_cvtpd_ps(_mm256_sub_pd(s, e));
    const __m128 high = _mm256_cvtpd_ps(_mm256_add_pd(s, e));
    _mm_storeu_ps(spectrum + n, low);
    const auto unsure = static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(
                            _mm_cmpeq_epi32(_mm_castps_si128(low), _mm_castps_si128(high))))) ^
                        0xFU;
    if (unsure != 0) {
      // An infinite sum is exact; the other lanes are redone from their previous p, which
      // the store above overwrote.
      const auto infinite = static_cast<unsigned>(
          _mm256_movemask_pd(_mm256_cmp_pd(s, _mm256_set1_pd(HUGE_VAL), _CMP_EQ_OQ)));
      alignas(16) float previous[4];
      _mm_store_ps(previous, _mm256_cvtpd_ps(p));
      for (std::int32_t j = 0; j < 4; ++j) {
        if ((infinite >> j) & 1U) {
          spectrum[n + j] = HUGE_VALF;
        } else if ((unsure >> j) & 1U) {
          spectrum[n + j] = previous[j];
        }
      }
      RedoPowerSums(x, spectrum, m, n, unsure & ~infinite);
    }
  }
  return n;
}

#endif

// One transform's powers added to bins first ... last - 1.
void Accumulate(const float* x, float* spectrum, std::int32_t m, std::int32_t first,
                std::int32_t last) {
  if (first == 0) {
    spectrum[0] = static_cast<float>((Wide{x[0]} * x[0] + Wide{x[1]} * x[1]) + spectrum[0]);
    first = 1;
  }
#if KIT_SPECTRUM_AVX2
  if (CurrentSpectrumKernel() != SpectrumKernel::Portable) {
    first = AccumulateAvx2(x, spectrum, m, first, last);
  }
#endif
  AccumulateBins(x, spectrum, m, first, last);
}

// One estimate's inputs and work storage, shared by the tasks that make it.
struct Estimate {
  const float* Samples;
  float* Spectrum;
  float* Work;
  std::int32_t M;
  bool Overlap;
  std::size_t Slots;       // transforms held at once in Work, one per 4M singles
  int BinParts;            // tasks the accumulation is cut into
  std::uint32_t Parts = 1; // of a single transform shared out: a power of two
  std::uint32_t Level = 0; // the pass such a transform is in: sub-transforms of Level points

  [[nodiscard]] std::size_t Points() const { return 2 * static_cast<std::size_t>(M); }
  [[nodiscard]] float* Slot(std::size_t i) const { return Work + 2 * Points() * i; }

  // Transform number `transform`, windowed, at its bit-reversed places in x.
  void Place(std::int32_t transform, float* x) const {
    const auto half = static_cast<std::size_t>(M);
    const float* real = Samples + static_cast<std::size_t>(transform) * (Overlap ? 2 : 4) * half;
    const float* imaginary = real + (Overlap ? half : Points());
#if KIT_SPECTRUM_AVX2
    const SpectrumKernel kernel = CurrentSpectrumKernel();
    if (M >= 32 && kernel == SpectrumKernel::Avx512) {
      PlaceWindowedAvx512(x, real, imaginary, M);
      return;
    }
    if (M >= 16 && kernel != SpectrumKernel::Portable) {
      PlaceWindowedAvx2(x, real, imaginary, M);
      return;
    }
#endif
    PlaceWindowed(x, real, imaginary, M);
  }

  // Bins of part `part`, from every held transform in turn: the prescribed order.
  void AccumulatePart(int part) const {
    const auto first = static_cast<std::int32_t>(static_cast<std::int64_t>(M) * part / BinParts);
    const auto last =
        static_cast<std::int32_t>(static_cast<std::int64_t>(M) * (part + 1) / BinParts);
    for (std::size_t i = 0; i < Slots; ++i) {
      Accumulate(Slot(i), Spectrum, M, first, last);
    }
  }
};

// Small estimates are not worth waking other threads for.
constexpr std::size_t ParallelPoints = 4096;

} // namespace

bool EstimateSpectrum(const float* samples, float* spectrum, std::int32_t m, std::int32_t k,
                      bool overlap) {
  const bool fastShape = m >= 1 && static_cast<std::uint32_t>(m) <= MaxPoints / 2 &&
                         std::has_single_bit(static_cast<std::uint32_t>(m)) && k >= 1;
  // NaN payloads meet differently in the x87 and SSE units: such runs take the plain form.
  if (!fastShape ||
      fast_path::HasNaN(samples, static_cast<std::size_t>(m) *
                                     static_cast<std::size_t>(overlap ? 2 * k + 1 : 4 * k))) {
    return ReferenceEstimateSpectrum(samples, spectrum, m, k, overlap);
  }

  // The K transforms are independent: with threads to spare they are all made at once,
  // each in its own part of the work array, and then added up in their order. A single
  // large transform is shared instead: its halves, then halves of its last pass.
  const auto points = static_cast<std::size_t>(m) * 2;
  const int threads = parallel_work::Threads();
  const bool parallel = threads > 1 && points * static_cast<std::size_t>(k) >= ParallelPoints;
  if (parallel) {
    parallel_work::Wake();
  }
  const std::size_t slots = parallel ? static_cast<std::size_t>(k) : 1;

  // The work storage is obtained as the plain form obtains it, a complex array and then
  // the carry, so that both fail alike; the carry is not needed, the run is read in place.
  const std::unique_ptr<float[]> work(new (std::nothrow) float[2 * points * slots]);
  if (!work) {
    return false;
  }
  const std::unique_ptr<float[]> carry(new (std::nothrow) float[static_cast<std::size_t>(m)]);
  if (!carry) {
    return false;
  }
  // Unused, so a compiler may drop the allocation unless the pointer is seen to escape.
  asm volatile("" : : "r"(carry.get()) : "memory");

  const float windowEnergy = CachedWindowEnergy(m);
  for (std::int32_t n = 0; n < m; ++n) {
    spectrum[n] = 0.0F;
  }
  Estimate e{samples, spectrum, work.get(), m, overlap, slots, parallel ? std::min(threads, 4) : 1};
  if (!parallel) {
    for (std::int32_t transform = 0; transform < k; ++transform) {
      e.Place(transform, e.Slot(0));
      fast_path::ButterflyPasses(e.Slot(0), static_cast<std::uint32_t>(points), +1);
      e.AccumulatePart(0);
    }
  } else if (k > 1) {
    parallel_work::Run(
        k,
        [](void* context, int transform) {
          const auto& est = *static_cast<const Estimate*>(context);
          float* x = est.Slot(static_cast<std::size_t>(transform));
          est.Place(transform, x);
          fast_path::ButterflyPasses(x, static_cast<std::uint32_t>(est.Points()), +1);
        },
        &e);
  } else {
    // One transform on P threads: P sub-transforms of n/P points, then each later pass cut
    // into P parts, every part whole butterflies of one sub-transform.
    e.Parts = threads >= 4 ? 4 : 2;
    e.Place(0, e.Slot(0));
    parallel_work::Run(
        static_cast<int>(e.Parts),
        [](void* context, int part) {
          const auto& est = *static_cast<const Estimate*>(context);
          const std::size_t size = est.Points() / est.Parts;
          fast_path::ButterflyPasses(est.Slot(0) + 2 * size * static_cast<std::size_t>(part),
                                     static_cast<std::uint32_t>(size), +1);
        },
        &e);
    for (e.Level = 2 * static_cast<std::uint32_t>(points) / e.Parts; e.Level <= points;
         e.Level *= 2) {
      parallel_work::Run(
          static_cast<int>(e.Parts),
          [](void* context, int task) {
            const auto& est = *static_cast<const Estimate*>(context);
            const auto part = static_cast<std::uint32_t>(task);
            const std::uint32_t perBlock =
                est.Parts / (static_cast<std::uint32_t>(est.Points()) / est.Level);
            const std::uint32_t block = part / perBlock;
            const std::uint32_t length = est.Level / 2 / perBlock;
            fast_path::LastPassPart(est.Slot(0) + 2 * std::size_t{est.Level} * block, est.Level, +1,
                                    length * (part % perBlock), length * (part % perBlock + 1));
          },
          &e);
    }
  }
  if (parallel) {
    parallel_work::Run(
        e.BinParts,
        [](void* context, int part) {
          static_cast<const Estimate*>(context)->AccumulatePart(part);
        },
        &e);
  }
  float total = 0.0F;
  for (std::int32_t transform = 0; transform < k; ++transform) {
    total = windowEnergy + total;
  }

  const auto denominator = static_cast<float>(static_cast<Wide>(4) * m * total);
  for (std::int32_t n = 0; n < m; ++n) {
    spectrum[n] = spectrum[n] / denominator;
  }
  return true;
}
