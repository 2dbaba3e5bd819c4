// Sample conversion against references computed another way: every IBM single against its
// value taken exactly to double and rounded once to float; the other formats against a
// table of worked values, in both byte orders.

#include "segy/sample_formats.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <thread>
#include <vector>

namespace {

using segy_standard::ByteOrder;
using segy_standard::ConvertSamples;
using segy_standard::FindSampleFormat;
using segy_standard::SampleChanges;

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

// The value of an IBM single is exact in a double; one rounding then gives the nearest float.
float ReferenceIbm(std::uint32_t ibm) {
  const double magnitude = std::ldexp(static_cast<double>(ibm & 0xFFFFFF),
                                      4 * static_cast<int>((ibm >> 24) & 0x7F) - 280);
  return static_cast<float>((ibm & 0x80000000U) != 0 ? -magnitude : magnitude);
}

struct Tally {
  std::uint64_t mismatches = 0;
  std::uint32_t firstMismatch = 0;
  SampleChanges expected;
  SampleChanges counted;
};

// Patterns high << 16 | low for every high in [highBegin, highEnd) and low in steps of lowStep.
Tally CheckIbmPatterns(std::uint32_t highBegin, std::uint32_t highEnd, std::uint32_t lowStep) {
  Tally tally;
  const std::size_t perHigh = 65536 / lowStep;
  std::vector<unsigned char> in(4 * perHigh);
  std::vector<unsigned char> out(4 * perHigh);
  for (std::uint32_t high = highBegin; high < highEnd; ++high) {
    for (std::size_t i = 0; i < perHigh; ++i) {
      const auto ibm = static_cast<std::uint32_t>((high << 16) | (i * lowStep));
      segy_standard::StoreUnsigned(in.data() + 4 * i, 4, ByteOrder::BigEndian, ibm);
    }
    ConvertSamples(*FindSampleFormat(1), ByteOrder::BigEndian, in.data(), out.data(), perHigh,
                   tally.counted);
    for (std::size_t i = 0; i < perHigh; ++i) {
      const auto ibm = static_cast<std::uint32_t>((high << 16) | (i * lowStep));
      const float reference = ReferenceIbm(ibm);
      const auto want = std::bit_cast<std::uint32_t>(reference);
      const auto got = static_cast<std::uint32_t>(
          segy_standard::LoadUnsigned(out.data() + 4 * i, 4, ByteOrder::LittleEndian));
      if (got != want || segy_standard::IbmToIeee(ibm) != want) {
        if (tally.mismatches++ == 0) {
          tally.firstMismatch = ibm;
        }
      }
      const double exact = std::ldexp(static_cast<double>(ibm & 0xFFFFFF),
                                      4 * static_cast<int>((ibm >> 24) & 0x7F) - 280);
      if (static_cast<double>(std::fabs(reference)) != exact) {
        if (std::isinf(reference)) {
          ++tally.expected.ToInfinity;
        } else if (reference == 0.0F) {
          ++tally.expected.ToZero;
        } else {
          ++tally.expected.Rounded;
        }
      }
    }
  }
  return tally;
}

TEST(IbmToIeee, EveryPatternIsCorrectlyRoundedAndCountedWhenChanged) {
  // Under the sanitizers every 16th fraction pattern of every sign and exponent is taken:
  // 2^28 patterns, which still cross every exponent and rounding boundary class.
  const std::uint32_t lowStep = Sanitized ? 16 : 1;
  const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1U, 8U);
  std::vector<Tally> tallies(threads);
  std::vector<std::thread> workers;
  for (unsigned t = 0; t < threads; ++t) {
    workers.emplace_back([&, t] {
      const std::uint32_t begin = 65536 * t / threads;
      const std::uint32_t end = 65536 * (t + 1) / threads;
      tallies[t] = CheckIbmPatterns(begin, end, lowStep);
    });
  }
  for (std::thread& w : workers) {
    w.join();
  }
  std::uint64_t mismatches = 0;
  SampleChanges expected;
  SampleChanges counted;
  for (const Tally& t : tallies) {
    if (t.mismatches != 0) {
      ADD_FAILURE() << "first mismatch in a slice: IBM pattern 0x" << std::hex << t.firstMismatch;
    }
    mismatches += t.mismatches;
    expected += t.expected;
    counted += t.counted;
  }
  EXPECT_EQ(mismatches, 0U);
  EXPECT_EQ(counted.ToInfinity, expected.ToInfinity);
  EXPECT_EQ(counted.ToZero, expected.ToZero);
  EXPECT_EQ(counted.Rounded, expected.Rounded);
  EXPECT_GT(expected.ToInfinity, 0U);
  EXPECT_GT(expected.Rounded, 0U);
}

TEST(IbmToIeee, WorkedValues) {
  struct Case {
    std::uint32_t ibm;
    std::uint32_t ieee;
  };
  const Case cases[] = {
      {0x00000000, 0x00000000}, // zero
      {0x80000000, 0x80000000}, // negative zero keeps its sign
      {0x7F000000, 0x00000000}, // a zero fraction is zero whatever the exponent
      {0x41100000, 0x3F800000}, // 1.0
      {0xC276A000, 0xC2ED4000}, // -118.625, the standard's example
      {0x3CFFFFFF, 0x377FFFFF}, // 24 significant bits
      {0x60FFFFFF, 0x7F7FFFFF}, // the largest single, exactly
      {0x61100000, 0x7F800000}, // 2^128: infinity
      {0xFFFFFFFF, 0xFF800000}, // the largest IBM magnitude, negative
      {0x21100000, 0x00200000}, // 2^-128: subnormal, exact
      {0x1B400000, 0x00000000}, // 2^-150: a tie, to even (zero)
      {0x1B600000, 0x00000001}, // 1.5 * 2^-150: rounds up to the least subnormal
      {0x20FFFFFF, 0x00200000}, // (2^24 - 1) * 2^-152 rounds up to 2^-128
      {0x00100000, 0x00000000}, // the least normal IBM single underflows to zero
  };
  for (const Case& c : cases) {
    EXPECT_EQ(segy_standard::IbmToIeee(c.ibm), c.ieee) << std::hex << c.ibm;
    EXPECT_EQ(std::bit_cast<std::uint32_t>(ReferenceIbm(c.ibm)), c.ieee) << std::hex << c.ibm;
  }
}

TEST(IbmToIeee, LittleEndianInputGivesTheSameValues) {
  std::vector<unsigned char> big(4 * 4096);
  std::vector<unsigned char> little(4 * 4096);
  std::uint32_t pattern = 0x12345678;
  for (std::size_t i = 0; i < 4096; ++i) {
    pattern = pattern * 1664525U + 1013904223U;
    segy_standard::StoreUnsigned(big.data() + 4 * i, 4, ByteOrder::BigEndian, pattern);
    segy_standard::StoreUnsigned(little.data() + 4 * i, 4, ByteOrder::LittleEndian, pattern);
  }
  std::vector<unsigned char> a(big.size());
  std::vector<unsigned char> b(big.size());
  SampleChanges ca;
  SampleChanges cb;
  ConvertSamples(*FindSampleFormat(1), ByteOrder::BigEndian, big.data(), a.data(), 4096, ca);
  ConvertSamples(*FindSampleFormat(1), ByteOrder::LittleEndian, little.data(), b.data(), 4096, cb);
  EXPECT_EQ(a, b);
  EXPECT_EQ(ca.Total(), cb.Total());
}

struct FormatCase {
  int code;
  std::uint64_t raw; // the sample's bits, stored in the format's width
  std::uint32_t out; // float bits, or the 16-bit integer for codes 3, 8 and 16
  int changed;       // 0 exact, 1 rounded, 2 to infinity, 3 to zero
};

std::uint64_t Bits(double v) {
  return std::bit_cast<std::uint64_t>(v);
}
std::uint32_t Bits(float v) {
  return std::bit_cast<std::uint32_t>(v);
}

TEST(ConvertSamples, EveryFormatInBothByteOrders) {
  const FormatCase cases[] = {
      {2, 0x80000000, Bits(-2147483648.0F), 0},
      {2, 0x7FFFFFFF, Bits(2147483648.0F), 1},
      {2, 16777217, Bits(16777216.0F), 1},
      {2, 0xFFFFFFFE, Bits(-2.0F), 0},
      {3, 0x8000, 0x8000, 0},
      {3, 0x7FFF, 0x7FFF, 0},
      {5, 0x7FA00001, 0x7FA00001, 0}, // a signalling NaN keeps its payload
      {5, 0x80000000, 0x80000000, 0},
      {5, 0x00000001, 0x00000001, 0},
      {6, Bits(1.5), Bits(1.5F), 0},
      {6, Bits(0.1), Bits(0.1F), 1},
      {6, Bits(-1e300), Bits(-std::numeric_limits<float>::infinity()), 2},
      {6, Bits(1e-50), 0, 3},
      {6, Bits(-std::numeric_limits<double>::infinity()),
       Bits(-std::numeric_limits<float>::infinity()), 0},
      {7, 0x800000, Bits(-8388608.0F), 0},
      {7, 0x7FFFFF, Bits(8388607.0F), 0},
      {8, 0x80, 0xFF80, 0},
      {8, 0x7F, 0x007F, 0},
      {9, 0x8000000000000000, Bits(-9223372036854775808.0F), 0},
      {9, (1ULL << 53) + 1, Bits(9007199254740992.0F), 1},
      {10, 0xFFFFFFFF, Bits(4294967296.0F), 1},
      {10, 0x80000000, Bits(2147483648.0F), 0},
      {11, 0xFFFF, Bits(65535.0F), 0},
      {12, 0xFFFFFFFFFFFFFFFF, Bits(18446744073709551616.0F), 1},
      {15, 0xFFFFFF, Bits(16777215.0F), 0},
      {16, 0xFF, 0x00FF, 0},
  };
  for (const FormatCase& c : cases) {
    const segy_standard::SampleFormat* format = FindSampleFormat(c.code);
    ASSERT_NE(format, nullptr) << c.code;
    for (const ByteOrder order : {ByteOrder::BigEndian, ByteOrder::LittleEndian}) {
      SCOPED_TRACE(testing::Message() << "code " << c.code << " raw 0x" << std::hex << c.raw << " "
                                      << segy_standard::ByteOrderName(order));
      unsigned char in[8];
      unsigned char out[4] = {0xAA, 0xAA, 0xAA, 0xAA};
      segy_standard::StoreUnsigned(in, format->Width, order, c.raw);
      SampleChanges changes;
      ConvertSamples(*format, order, in, out, 1, changes);
      const int width = segy_standard::OutputWidth(format->OutputCode);
      EXPECT_EQ(segy_standard::LoadUnsigned(out, width, ByteOrder::LittleEndian), c.out);
      EXPECT_EQ(changes.Rounded, c.changed == 1 ? 1U : 0U);
      EXPECT_EQ(changes.ToInfinity, c.changed == 2 ? 1U : 0U);
      EXPECT_EQ(changes.ToZero, c.changed == 3 ? 1U : 0U);
    }
  }
}

TEST(ConvertSamples, DoubleNanStaysNanWithItsSign) {
  unsigned char in[8];
  unsigned char out[4];
  segy_standard::StoreUnsigned(in, 8, ByteOrder::BigEndian, 0xFFF8000000000001ULL);
  SampleChanges changes;
  ConvertSamples(*FindSampleFormat(6), ByteOrder::BigEndian, in, out, 1, changes);
  const float value = std::bit_cast<float>(
      static_cast<std::uint32_t>(segy_standard::LoadUnsigned(out, 4, ByteOrder::LittleEndian)));
  EXPECT_TRUE(std::isnan(value));
  EXPECT_TRUE(std::signbit(value));
  EXPECT_EQ(changes.Total(), 0U);
}

TEST(SampleFormats, CodesOutsideTheConvertibleSetAreRefused) {
  for (const int code : {-1, 0, 13, 14, 17, 256}) {
    EXPECT_EQ(FindSampleFormat(code), nullptr) << code;
  }
  EXPECT_EQ(FindSampleFormat(4)->OutputCode, 0);
}

} // namespace
