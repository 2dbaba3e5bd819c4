// The fast ComplexFft and EstimateSpectrum against their plain long double forms, bit for
// bit, under every kernel this processor runs: many random inputs of every size and sign,
// every segment shape the spectrum set-up accepts, and inputs chosen to be hard for the
// double-precision lanes. The lanes that had to be redone are counted and printed.

#include <gtest/gtest.h>

#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "spectrum/estimate_spectrum.h"
#include "spectrum/fast_path.h"
#include "spectrum/fft.h"
#include "spectrum/parallel_work.h"
#include "spectrum/trace_spectrum.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool Sanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool Sanitized = true;
#else
constexpr bool Sanitized = false;
#endif
#else
constexpr bool Sanitized = false;
#endif

// Fewer random repetitions under the sanitizers, which run the reference ten times slower;
// every size, sign, shape and kind of input is still covered.
constexpr int Repetitions = Sanitized ? 1 : 3;

class Random {
public:
  explicit Random(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ULL + 1) {}
  std::uint64_t Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return state_;
  }
  // Uniform in [lo, hi].
  std::int64_t Between(std::int64_t lo, std::int64_t hi) {
    return lo + static_cast<std::int64_t>(Next() % static_cast<std::uint64_t>(hi - lo + 1));
  }
  float Sign() { return (Next() & 1) != 0 ? -1.0F : 1.0F; }

private:
  std::uint64_t state_;
};

enum class Kind {
  Noise,      // uniform in [-1, 1)
  Wide,       // magnitudes from 2^-100 to 2^100
  Extreme,    // any finite single, denormals and values whose sums overflow included
  Integers,   // small integers: many exact sums and squares, and so many ties
  FewBits,    // 6-bit significands at one scale: sums of squares land on ties
  Denormals,  // mostly denormal, some tiny normals
  SignedZero, // zeros of both signs with a few ones: the signs of zero must survive
  Impulse,    // one non-zero point
  Huge,       // near the largest single: the transform overflows to infinities
};

constexpr Kind Kinds[] = {Kind::Noise,      Kind::Wide,    Kind::Extreme,
                          Kind::Integers,   Kind::FewBits, Kind::Denormals,
                          Kind::SignedZero, Kind::Impulse, Kind::Huge};

const char* Name(Kind kind) {
  switch (kind) {
  case Kind::Noise:
    return "noise";
  case Kind::Wide:
    return "wide";
  case Kind::Extreme:
    return "extreme";
  case Kind::Integers:
    return "integers";
  case Kind::FewBits:
    return "few bits";
  case Kind::Denormals:
    return "denormals";
  case Kind::SignedZero:
    return "signed zeros";
  case Kind::Impulse:
    return "impulse";
  case Kind::Huge:
    return "huge";
  }
  return "?";
}

std::vector<float> Make(Kind kind, std::size_t count, std::uint64_t seed) {
  Random random(seed);
  std::vector<float> v(count, 0.0F);
  const auto scale = static_cast<int>(random.Between(-30, 30));
  for (float& x : v) {
    switch (kind) {
    case Kind::Noise:
      x = static_cast<float>(static_cast<double>(random.Next() >> 40) / 8388608.0 - 1.0);
      break;
    case Kind::Wide:
      x = random.Sign() * std::ldexp(1.0F + static_cast<float>(random.Next() >> 41) * 0x1p-23F,
                                     static_cast<int>(random.Between(-100, 100)));
      break;
    case Kind::Extreme: {
      std::uint32_t bits = 0;
      do {
        bits = static_cast<std::uint32_t>(random.Next() >> 32);
      } while ((bits & 0x7F800000U) == 0x7F800000U);
      x = std::bit_cast<float>(bits);
      break;
    }
    case Kind::Integers:
      x = static_cast<float>(random.Between(-1000, 1000));
      break;
    case Kind::FewBits:
      x = std::ldexp(static_cast<float>(random.Between(-32, 32)), scale);
      break;
    case Kind::Denormals:
      x = random.Between(0, 7) == 0
              ? random.Sign() * std::numeric_limits<float>::min() *
                    static_cast<float>(random.Between(1, 4))
              : std::bit_cast<float>(static_cast<std::uint32_t>(random.Next() >> 32) & 0x807FFFFFU);
      break;
    case Kind::SignedZero:
      x = random.Between(0, 15) == 0 ? random.Sign() : random.Sign() * 0.0F;
      break;
    case Kind::Impulse:
      break;
    case Kind::Huge:
      x = random.Sign() * std::numeric_limits<float>::max() /
          static_cast<float>(random.Between(1, 8));
      break;
    }
  }
  if (kind == Kind::Impulse && count > 0) {
    v[static_cast<std::size_t>(random.Between(0, static_cast<std::int64_t>(count) - 1))] =
        random.Sign() * 1.5F;
  }
  return v;
}

// Index of the first value whose bits differ, or -1.
long FirstDifference(const std::vector<float>& a, const std::vector<float>& b) {
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::bit_cast<std::uint32_t>(a[i]) != std::bit_cast<std::uint32_t>(b[i])) {
      return static_cast<long>(i);
    }
  }
  return -1;
}

std::vector<SpectrumKernel> Kernels() {
  std::vector<SpectrumKernel> kernels;
  for (const SpectrumKernel kernel :
       {SpectrumKernel::Portable, SpectrumKernel::Avx2, SpectrumKernel::Avx512}) {
    if (UseSpectrumKernel(kernel)) {
      kernels.push_back(kernel);
    }
  }
  (void)UseSpectrumKernel(BestSpectrumKernel());
  return kernels;
}

const char* Name(SpectrumKernel kernel) {
  switch (kernel) {
  case SpectrumKernel::Portable:
    return "portable";
  case SpectrumKernel::Avx2:
    return "avx2";
  case SpectrumKernel::Avx512:
    return "avx512";
  }
  return "?";
}

// Restores the processor's best kernel whatever a test chose.
struct KernelScope {
  explicit KernelScope(SpectrumKernel kernel) { EXPECT_TRUE(UseSpectrumKernel(kernel)); }
  ~KernelScope() { (void)UseSpectrumKernel(BestSpectrumKernel()); }
  KernelScope(const KernelScope&) = delete;
  KernelScope& operator=(const KernelScope&) = delete;
};

void Report(const char* what, const FallbackCounts& before, std::uint64_t rotations,
            std::uint64_t bins) {
  const FallbackCounts after = ReadFallbackCounts();
  std::cout << what << ": " << after.Rotations - before.Rotations << " of " << rotations
            << " rotations and " << after.PowerSums - before.PowerSums << " of " << bins
            << " power sums redone in long double\n";
}

TEST(FastSpectrum, ComplexFftGivesTheReferenceBitsForEveryInput) {
  for (const SpectrumKernel kernel : Kernels()) {
    const KernelScope scope(kernel);
    for (const Kind kind : Kinds) {
      const FallbackCounts before = ReadFallbackCounts();
      std::uint64_t rotations = 0;
      for (const int sign : {+1, -1}) {
        for (std::uint32_t n = 1; n <= 16384; n *= 2) {
          // Small sizes are cheap: more of them.
          const int repetitions = Repetitions * (n <= 256 ? 8 : 1);
          for (int r = 0; r < repetitions; ++r) {
            const std::uint64_t seed =
                (std::uint64_t{n} * 131 + static_cast<std::uint64_t>(r) * 7 + (sign > 0 ? 1 : 2)) *
                    16 +
                static_cast<std::uint64_t>(kind);
            std::vector<float> fast = Make(kind, 2 * std::size_t{n}, seed);
            std::vector<float> reference = fast;
            ComplexFft(fast.data(), n, sign);
            ReferenceComplexFft(reference.data(), n, sign);
            const long at = FirstDifference(fast, reference);
            ASSERT_EQ(at, -1) << Name(kernel) << " n " << n << " sign " << sign << " " << Name(kind)
                              << " repetition " << r << ": value " << at << " is "
                              << fast[static_cast<std::size_t>(at)] << ", not "
                              << reference[static_cast<std::size_t>(at)];
            rotations += std::uint64_t{n} / 2 * static_cast<std::uint64_t>(std::countr_zero(n));
          }
        }
      }
      Report((std::string("ComplexFft, ") + Name(kernel) + ", " + Name(kind)).c_str(), before,
             rotations, 0);
    }
  }
}

// Every segment shape the spectrum set-up accepts: M = 512 ... 8192 and every K with
// (2K+1)M within the longest run.
struct Shape {
  std::int32_t m;
  std::int32_t k;
};

std::vector<Shape> AcceptedShapes() {
  std::vector<Shape> shapes;
  for (std::int32_t m = 512; m <= 8192; m *= 2) {
    for (std::int32_t k = 1; (2 * k + 1) * m <= MaxSpectrumRun; ++k) {
      shapes.push_back({m, k});
    }
  }
  return shapes;
}

void ExpectSameEstimate(const std::vector<float>& run, Shape shape, bool overlap,
                        const std::string& what) {
  const auto m = static_cast<std::size_t>(shape.m);
  std::vector<float> fast(m, -1.0F);
  std::vector<float> reference(m, -2.0F);
  ASSERT_TRUE(EstimateSpectrum(run.data(), fast.data(), shape.m, shape.k, overlap));
  ASSERT_TRUE(ReferenceEstimateSpectrum(run.data(), reference.data(), shape.m, shape.k, overlap));
  const long at = FirstDifference(fast, reference);
  ASSERT_EQ(at, -1) << what << " M " << shape.m << " K " << shape.k << " overlap " << overlap
                    << ": bin " << at << " is " << fast[static_cast<std::size_t>(at)] << ", not "
                    << reference[static_cast<std::size_t>(at)];
}

std::size_t RunLength(Shape shape, bool overlap) {
  return static_cast<std::size_t>(overlap ? (2 * shape.k + 1) * shape.m : 4 * shape.m * shape.k);
}

// The estimator shares its transforms out among helper threads when it has them; each
// test of it runs with them and on the calling thread alone.
struct HelpersScope {
  explicit HelpersScope(bool use) { parallel_work::UseHelpers(use); }
  ~HelpersScope() { parallel_work::UseHelpers(true); }
  HelpersScope(const HelpersScope&) = delete;
  HelpersScope& operator=(const HelpersScope&) = delete;
};

TEST(FastSpectrum, EstimateSpectrumGivesTheReferenceBitsForEveryAcceptedShape) {
  for (const SpectrumKernel kernel : Kernels()) {
    for (const bool helpers : {true, false}) {
      const KernelScope scope(kernel);
      const HelpersScope threads(helpers);
      const FallbackCounts before = ReadFallbackCounts();
      std::uint64_t rotations = 0;
      std::uint64_t bins = 0;
      for (const Shape shape : AcceptedShapes()) {
        const std::size_t length = RunLength(shape, true);
        // Noise, and the viewer's typical run: a window of the trace followed by zeros.
        std::vector<float> padded = Make(Kind::Noise, length, 5);
        std::fill(padded.begin() + static_cast<long>(length / 3), padded.end(), 0.0F);
        for (const std::vector<float>& run :
             {Make(Kind::Noise, length, static_cast<std::uint64_t>(shape.m + shape.k)), padded}) {
          ExpectSameEstimate(run, shape, true, Name(kernel));
          const auto points = static_cast<std::uint64_t>(2 * shape.m);
          rotations += static_cast<std::uint64_t>(shape.k) * points / 2 *
                       static_cast<std::uint64_t>(std::countr_zero(points));
          bins += static_cast<std::uint64_t>(shape.k) * static_cast<std::uint64_t>(shape.m);
        }
      }
      Report((std::string("EstimateSpectrum, ") + Name(kernel) +
              (helpers ? ", helper threads" : ", one thread"))
                 .c_str(),
             before, rotations, bins);
    }
  }
}

TEST(FastSpectrum, EstimateSpectrumGivesTheReferenceBitsForHardInputs) {
  const Shape shapes[] = {{512, 1}, {512, 31}, {1024, 15}, {2048, 3}, {8192, 1}};
  for (const SpectrumKernel kernel : Kernels()) {
    const KernelScope scope(kernel);
    for (const Kind kind : Kinds) {
      const FallbackCounts before = ReadFallbackCounts();
      std::uint64_t rotations = 0;
      std::uint64_t bins = 0;
      for (const Shape shape : shapes) {
        for (const bool overlap : {true, false}) {
          const HelpersScope threads(overlap); // both ways, without doubling the time
          const std::vector<float> run =
              Make(kind, RunLength(shape, overlap),
                   static_cast<std::uint64_t>(shape.m * 3 + shape.k) * 16 +
                       static_cast<std::uint64_t>(kind));
          ExpectSameEstimate(run, shape, overlap, std::string(Name(kernel)) + " " + Name(kind));
          const auto points = static_cast<std::uint64_t>(2 * shape.m);
          rotations += static_cast<std::uint64_t>(shape.k) * points / 2 *
                       static_cast<std::uint64_t>(std::countr_zero(points));
          bins += static_cast<std::uint64_t>(shape.k) * static_cast<std::uint64_t>(shape.m);
        }
      }
      Report((std::string("EstimateSpectrum, ") + Name(kernel) + ", " + Name(kind)).c_str(), before,
             rotations, bins);
    }
  }
}

// Shapes outside the set-up's range and inputs with NaNs take the plain form; their bits
// must be its bits all the same.
TEST(FastSpectrum, OtherShapesAndNaNsGiveTheReferenceBits) {
  for (const Shape shape : {Shape{1, 1}, Shape{2, 3}, Shape{64, 2}, Shape{16384, 1}}) {
    ExpectSameEstimate(Make(Kind::Noise, RunLength(shape, true), 3), shape, true, "small/large");
  }
  std::vector<float> run = Make(Kind::Noise, 3 * 512, 4);
  run[100] = std::numeric_limits<float>::quiet_NaN();
  run[900] = -std::bit_cast<float>(0x7FC01234U);
  ExpectSameEstimate(run, {512, 1}, true, "NaN");

  for (const std::uint32_t n : {8U, 1024U, 32768U}) {
    for (const int sign : {+1, -1, 3}) {
      std::vector<float> fast = Make(Kind::Noise, 2 * std::size_t{n}, n);
      fast[3] = std::bit_cast<float>(0x7FC00042U);
      fast[2 * n - 2] = -std::bit_cast<float>(0x7FC01234U);
      if (sign == 3) {
        fast[3] = 0.5F;
        fast[2 * n - 2] = 0.25F;
      }
      std::vector<float> reference = fast;
      ComplexFft(fast.data(), n, sign);
      ReferenceComplexFft(reference.data(), n, sign);
      EXPECT_EQ(FirstDifference(fast, reference), -1) << n << " " << sign;
    }
  }
}

} // namespace

namespace {

std::uint32_t Bits(float v) {
  return std::bit_cast<std::uint32_t>(v);
}

// Sums whose double rounding and long double rounding part at a single-precision tie: the
// guards must send them back, and whatever they keep must be the long double result.
TEST(GuardedLanes, RefuseTiesWhereDoubleAndLongDoublePart) {
  // 1 + 2^-24 + 2^-60: long double keeps the 2^-60 and rounds up to 1 + 2^-23; double
  // loses it, lands on the tie and rounds to even, 1.
  float sum = 0;
  EXPECT_FALSE(fast_path::GuardedPowerSum(0x1p-12F, 0, 0x1p-30F, 0, 1.0F, sum));
  EXPECT_EQ(fast_path::WidePowerSum(0x1p-12F, 0, 0x1p-30F, 0, 1.0F), 1.0F + 0x1p-23F);
  EXPECT_EQ(sum, 1.0F);

  float tr = 0;
  float ti = 0;
  EXPECT_FALSE(fast_path::GuardedRotate(1 + 0x1p-24, 0x1p-40, 1.0F, -0x1p-20F, tr, ti));
  float wideR = 0;
  float wideI = 0;
  fast_path::WideRotate(1 + 0x1p-24, 0x1p-40, 1.0F, -0x1p-20F, wideR, wideI);
  EXPECT_EQ(wideR, 1.0F + 0x1p-23F);
  EXPECT_EQ(tr, 1.0F);
}

TEST(GuardedLanes, KeepOnlyTheLongDoubleResult) {
  Random random(17);
  // Few significant bits make exact ties and near-ties common.
  const auto value = [&random]() {
    const auto mantissa = static_cast<float>(random.Between(-4096, 4096));
    return std::ldexp(mantissa, static_cast<int>(random.Between(-40, 10)));
  };
  long kept = 0;
  constexpr int Cases = Sanitized ? 20000 : 200000;
  for (int i = 0; i < Cases; ++i) {
    const double wr = std::ldexp(static_cast<double>(random.Between(-(1LL << 40), 1LL << 40)), -40);
    const double wi = std::ldexp(static_cast<double>(random.Between(-(1LL << 40), 1LL << 40)), -40);
    const float br = value();
    const float bi = value();
    float tr = 0;
    float ti = 0;
    float wideR = 0;
    float wideI = 0;
    fast_path::WideRotate(wr, wi, br, bi, wideR, wideI);
    if (fast_path::GuardedRotate(wr, wi, br, bi, tr, ti)) {
      ++kept;
      ASSERT_EQ(Bits(tr), Bits(wideR)) << wr << " " << wi << " " << br << " " << bi;
      ASSERT_EQ(Bits(ti), Bits(wideI)) << wr << " " << wi << " " << br << " " << bi;
    }
    const float a = value();
    const float b = value();
    const float c = value();
    const float d = value();
    const float p = std::fabs(value());
    float sum = 0;
    if (fast_path::GuardedPowerSum(a, b, c, d, p, sum)) {
      ASSERT_EQ(Bits(sum), Bits(fast_path::WidePowerSum(a, b, c, d, p)))
          << a << " " << b << " " << c << " " << d << " " << p;
    }
  }
  // The guard is narrow: nearly every lane is kept.
  EXPECT_GT(kept, Cases * 9 / 10);
}

} // namespace

namespace {

// Callers on several threads at once share the helpers (or do without them): each still
// gets the reference's bits.
TEST(FastSpectrum, ConcurrentCallersGetTheReferenceBits) {
  const Shape shapes[] = {{8192, 1}, {2048, 3}, {512, 31}};
  std::vector<std::vector<float>> runs;
  std::vector<std::vector<float>> expected;
  for (const Shape shape : shapes) {
    runs.push_back(Make(Kind::Noise, RunLength(shape, true), static_cast<std::uint64_t>(shape.k)));
    expected.emplace_back(static_cast<std::size_t>(shape.m));
    ASSERT_TRUE(ReferenceEstimateSpectrum(runs.back().data(), expected.back().data(), shape.m,
                                          shape.k, true));
  }
  std::atomic<int> wrong{0};
  std::vector<std::thread> callers;
  for (int c = 0; c < 4; ++c) {
    callers.emplace_back([&, c] {
      for (int i = 0; i < (Sanitized ? 4 : 12); ++i) {
        const std::size_t s = static_cast<std::size_t>(c + i) % std::size(shapes);
        std::vector<float> p(static_cast<std::size_t>(shapes[s].m));
        if (!EstimateSpectrum(runs[s].data(), p.data(), shapes[s].m, shapes[s].k, true) ||
            FirstDifference(p, expected[s]) != -1) {
          ++wrong;
        }
      }
    });
  }
  for (std::thread& t : callers) {
    t.join();
  }
  EXPECT_EQ(wrong.load(), 0);
}

} // namespace
