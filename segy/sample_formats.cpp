#include "segy/sample_formats.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace segy_standard {
namespace {

constexpr std::uint32_t SignBit = 0x80000000U;
constexpr std::uint32_t Infinity = 0x7F800000U;

struct Rounding {
  std::uint32_t Bits;
  bool Inexact;
};

// Integer arithmetic only, so that it can serve as the reference the fast path falls back on.
Rounding ExactIbmToIeee(std::uint32_t ibm) {
  const std::uint32_t sign = ibm & SignBit;
  const int exponent = static_cast<int>((ibm >> 24) & 0x7F);
  const std::uint32_t fraction = ibm & 0xFFFFFF;
  if (fraction == 0) {
    return {sign, false};
  }
  // value = fraction * 2^(4 * exponent - 280); its leading bit has weight 2^binary.
  const int lead = std::countl_zero(fraction) - 8;
  const int binary = 4 * exponent - 257 - lead;
  if (binary > 127) {
    return {sign | Infinity, true};
  }
  if (binary >= -126) {
    const std::uint32_t mantissa = (fraction << lead) & 0x7FFFFF;
    return {sign | (static_cast<std::uint32_t>(binary + 127) << 23) | mantissa, false};
  }
  // Subnormal: the result counts units of 2^-149.
  const int shift = 4 * exponent - 131;
  if (shift >= 0) {
    return {sign | (fraction << shift), false};
  }
  const int drop = -shift;
  if (drop > 25) {
    return {sign, true};
  }
  std::uint32_t kept = fraction >> drop;
  const std::uint32_t rest = fraction & ((1U << drop) - 1);
  const std::uint32_t half = 1U << (drop - 1);
  if (rest > half || (rest == half && (kept & 1) != 0)) {
    ++kept; // a carry into the exponent field gives the least normal, as it should
  }
  return {sign | kept, rest != 0};
}

void Count(const Rounding& r, SampleChanges& changes) {
  if (!r.Inexact) {
    return;
  }
  const std::uint32_t magnitude = r.Bits & ~SignBit;
  if (magnitude == Infinity) {
    ++changes.ToInfinity;
  } else if (magnitude == 0) {
    ++changes.ToZero;
  } else {
    ++changes.Rounded;
  }
}

template <ByteOrder Order, int Width> std::uint64_t Load(const unsigned char* p) {
  return LoadUnsigned(p, Width, Order);
}

void StoreFloatBits(unsigned char* p, std::uint32_t bits) {
  StoreUnsigned(p, 4, ByteOrder::LittleEndian, bits);
}

void StoreInt16(unsigned char* p, std::int64_t value) {
  StoreUnsigned(p, 2, ByteOrder::LittleEndian, static_cast<std::uint64_t>(value));
}

// Every value of the normal single range is exact (an IBM fraction holds at most 24
// significant bits), so the vectorised path builds the single from the fraction converted
// exactly to float and an exponent adjustment; a block with any lane whose exponent may
// leave that range is redone by the exact integer path.
template <ByteOrder Order>
[[gnu::always_inline]] inline void ConvertIbmIn(const unsigned char* __restrict in,
                                                unsigned char* __restrict out, std::size_t count,
                                                SampleChanges& changes) {
  static_assert(std::endian::native == std::endian::little, "stores little-endian words");
  constexpr std::size_t Block = 256;
  for (std::size_t done = 0; done < count; done += Block) {
    const std::size_t size = std::min(Block, count - done);
    std::uint32_t outside = 0;
    for (std::size_t j = 0; j < size; ++j) {
      std::uint32_t word;
      std::memcpy(&word, in + 4 * (done + j), 4);
      if constexpr (Order == ByteOrder::BigEndian) {
        word = __builtin_bswap32(word);
      }
      const auto fraction = static_cast<std::int32_t>(word & 0xFFFFFF);
      const auto exponent = static_cast<std::int32_t>((word >> 24) & 0x7F);
      const auto exact = std::bit_cast<std::uint32_t>(static_cast<float>(fraction));
      // Adds 4 * exponent - 280 to the binary exponent, in wrapping arithmetic; the result is
      // normal for every fraction when that lies in [-126, 104].
      const std::uint32_t bits = exact + (static_cast<std::uint32_t>(exponent) << 25) - (70U << 25);
      outside |= static_cast<std::uint32_t>((fraction != 0) & ((exponent < 39) | (exponent > 96)));
      // A mask, not a choice: a branch here would keep the loop from vectorising.
      const std::uint32_t keep = 0U - static_cast<std::uint32_t>(fraction != 0);
      const std::uint32_t result = (bits & keep) | (word & SignBit);
      std::memcpy(out + 4 * (done + j), &result, 4);
    }
    if (outside != 0) {
      for (std::size_t j = 0; j < size; ++j) {
        const Rounding r =
            ExactIbmToIeee(static_cast<std::uint32_t>(Load<Order, 4>(in + 4 * (done + j))));
        Count(r, changes);
        StoreFloatBits(out + 4 * (done + j), r.Bits);
      }
    }
  }
}

// Wider registers where the processor has them, chosen once at run time.
using IbmKernel = void (*)(const unsigned char*, unsigned char*, std::size_t, SampleChanges&);

// Both compilers keep to 256-bit vectors unless told otherwise, each in its own words.
#if defined(__clang__)
#define SEGY_WIDE_VECTORS __attribute__((target("avx512f,avx512bw"), min_vector_width(512)))
#else
#define SEGY_WIDE_VECTORS __attribute__((target("avx512f,avx512bw,prefer-vector-width=512")))
#endif

template <ByteOrder Order>
SEGY_WIDE_VECTORS void ConvertIbmAvx512(const unsigned char* in, unsigned char* out,
                                        std::size_t count, SampleChanges& changes) {
  ConvertIbmIn<Order>(in, out, count, changes);
}

template <ByteOrder Order>
__attribute__((target("avx2"))) void ConvertIbmAvx2(const unsigned char* in, unsigned char* out,
                                                    std::size_t count, SampleChanges& changes) {
  ConvertIbmIn<Order>(in, out, count, changes);
}

template <ByteOrder Order>
void ConvertIbmPlain(const unsigned char* in, unsigned char* out, std::size_t count,
                     SampleChanges& changes) {
  ConvertIbmIn<Order>(in, out, count, changes);
}

template <ByteOrder Order> IbmKernel ChooseIbmKernel() {
  if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw")) {
    return ConvertIbmAvx512<Order>;
  }
  if (__builtin_cpu_supports("avx2")) {
    return ConvertIbmAvx2<Order>;
  }
  return ConvertIbmPlain<Order>;
}

template <ByteOrder Order>
void ConvertIbm(const unsigned char* in, unsigned char* out, std::size_t count,
                SampleChanges& changes) {
  static const IbmKernel kernel = ChooseIbmKernel<Order>();
  kernel(in, out, count, changes);
}

// Plain byte reversal of whole words; written so that it vectorises.
__attribute__((target_clones("avx2", "default"))) void
SwapWords32(const unsigned char* __restrict in, unsigned char* __restrict out, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    std::uint32_t word;
    std::memcpy(&word, in + 4 * i, 4);
    word = __builtin_bswap32(word);
    std::memcpy(out + 4 * i, &word, 4);
  }
}

__attribute__((target_clones("avx2", "default"))) void
SwapWords16(const unsigned char* __restrict in, unsigned char* __restrict out, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    std::uint16_t word;
    std::memcpy(&word, in + 2 * i, 2);
    word = __builtin_bswap16(word);
    std::memcpy(out + 2 * i, &word, 2);
  }
}

template <ByteOrder Order>
void ConvertFloat32(const unsigned char* in, unsigned char* out, std::size_t count) {
  if constexpr (Order == ByteOrder::BigEndian) {
    SwapWords32(in, out, count);
  } else {
    std::memcpy(out, in, 4 * count);
  }
}

template <ByteOrder Order>
void ConvertFloat64(const unsigned char* in, unsigned char* out, std::size_t count,
                    SampleChanges& changes) {
  for (std::size_t i = 0; i < count; ++i) {
    const double value = std::bit_cast<double>(Load<Order, 8>(in + 8 * i));
    const float single = static_cast<float>(value); // NaNs stay NaNs, with their sign
    if (std::isfinite(value) && static_cast<double>(single) != value) {
      if (std::isinf(single)) {
        ++changes.ToInfinity;
      } else if (single == 0.0F) {
        ++changes.ToZero;
      } else {
        ++changes.Rounded;
      }
    }
    StoreFloatBits(out + 4 * i, std::bit_cast<std::uint32_t>(single));
  }
}

// Exact in a single when the magnitude's significant bits fit its 24-bit significand.
bool FitsSingle(std::uint64_t magnitude) {
  return magnitude == 0 || (magnitude >> std::countr_zero(magnitude)) < (std::uint64_t{1} << 24);
}

template <ByteOrder Order, int Width, bool IsSigned>
void ConvertInteger(const unsigned char* in, unsigned char* out, std::size_t count, int outputCode,
                    SampleChanges& changes) {
  if constexpr (Width == 2 && IsSigned) {
    if constexpr (Order == ByteOrder::BigEndian) {
      SwapWords16(in, out, count);
    } else {
      std::memcpy(out, in, 2 * count);
    }
    return;
  }
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint64_t bits = Load<Order, Width>(in + Width * i);
    if (outputCode == Int16OutputCode) {
      const std::int64_t value =
          IsSigned ? LoadSigned(in + Width * i, Width, Order) : static_cast<std::int64_t>(bits);
      StoreInt16(out + 2 * i, value);
      continue;
    }
    float single;
    std::uint64_t magnitude;
    if constexpr (IsSigned) {
      const std::int64_t value = LoadSigned(in + Width * i, Width, Order);
      single = static_cast<float>(value);
      magnitude =
          value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    } else {
      single = static_cast<float>(bits);
      magnitude = bits;
    }
    if (!FitsSingle(magnitude)) {
      ++changes.Rounded;
    }
    StoreFloatBits(out + 4 * i, std::bit_cast<std::uint32_t>(single));
  }
}

template <ByteOrder Order>
void ConvertIn(const SampleFormat& format, const unsigned char* in, unsigned char* out,
               std::size_t count, SampleChanges& changes) {
  const bool isSigned = format.Kind == SampleKind::SignedInteger;
  switch (format.Kind) {
  case SampleKind::IbmFloat:
    ConvertIbm<Order>(in, out, count, changes);
    return;
  case SampleKind::IeeeFloat:
    if (format.Width == 4) {
      ConvertFloat32<Order>(in, out, count);
    } else {
      ConvertFloat64<Order>(in, out, count, changes);
    }
    return;
  case SampleKind::SignedInteger:
  case SampleKind::UnsignedInteger:
    switch (format.Width) {
    case 1:
      isSigned ? ConvertInteger<Order, 1, true>(in, out, count, format.OutputCode, changes)
               : ConvertInteger<Order, 1, false>(in, out, count, format.OutputCode, changes);
      return;
    case 2:
      isSigned ? ConvertInteger<Order, 2, true>(in, out, count, format.OutputCode, changes)
               : ConvertInteger<Order, 2, false>(in, out, count, format.OutputCode, changes);
      return;
    case 3:
      isSigned ? ConvertInteger<Order, 3, true>(in, out, count, format.OutputCode, changes)
               : ConvertInteger<Order, 3, false>(in, out, count, format.OutputCode, changes);
      return;
    case 4:
      isSigned ? ConvertInteger<Order, 4, true>(in, out, count, format.OutputCode, changes)
               : ConvertInteger<Order, 4, false>(in, out, count, format.OutputCode, changes);
      return;
    case 8:
      isSigned ? ConvertInteger<Order, 8, true>(in, out, count, format.OutputCode, changes)
               : ConvertInteger<Order, 8, false>(in, out, count, format.OutputCode, changes);
      return;
    default:
      return;
    }
  case SampleKind::FixedPointWithGain:
    return;
  }
}

} // namespace

const SampleFormat* FindSampleFormat(std::int64_t code) {
  for (const SampleFormat& format : SampleFormats) {
    if (format.Code == code) {
      return &format;
    }
  }
  return nullptr;
}

std::uint32_t IbmToIeee(std::uint32_t ibm) {
  return ExactIbmToIeee(ibm).Bits;
}

void ConvertSamples(const SampleFormat& format, ByteOrder order, const unsigned char* in,
                    unsigned char* out, std::size_t count, SampleChanges& changes) {
  if (order == ByteOrder::BigEndian) {
    ConvertIn<ByteOrder::BigEndian>(format, in, out, count, changes);
  } else {
    ConvertIn<ByteOrder::LittleEndian>(format, in, out, count, changes);
  }
}

} // namespace segy_standard
