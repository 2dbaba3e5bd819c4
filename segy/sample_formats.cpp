#include "segy/sample_formats.h"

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
// exactly to float and an exponent adjustment; a block with any lane outside that range is
// redone by the exact integer path.
template <ByteOrder Order>
__attribute__((target_clones("avx2", "default"))) void
ConvertIbm(const unsigned char* __restrict in, unsigned char* __restrict out, std::size_t count,
           SampleChanges& changes) {
  constexpr std::size_t Block = 64;
  std::size_t done = 0;
  for (; done + Block <= count; done += Block) {
    std::uint32_t result[Block];
    std::uint32_t outside = 0;
    for (std::size_t j = 0; j < Block; ++j) {
      std::uint32_t word;
      std::memcpy(&word, in + 4 * (done + j), 4);
      if constexpr ((Order == ByteOrder::BigEndian) == (std::endian::native == std::endian::little)) {
        word = __builtin_bswap32(word);
      }
      const std::uint32_t fraction = word & 0xFFFFFF;
      const auto adjust = static_cast<std::int32_t>(4 * ((word >> 24) & 0x7F)) - 280;
      const auto exact = std::bit_cast<std::uint32_t>(static_cast<float>(static_cast<std::int32_t>(fraction)));
      const std::int32_t biased = static_cast<std::int32_t>(exact >> 23) + adjust;
      const std::uint32_t bits = exact + (static_cast<std::uint32_t>(adjust) << 23);
      outside |= static_cast<std::uint32_t>(fraction != 0) &
                 static_cast<std::uint32_t>(static_cast<std::uint32_t>(biased - 1) > 253U);
      result[j] = (fraction == 0 ? 0U : bits) | (word & SignBit);
    }
    if (outside != 0) {
      for (std::size_t j = 0; j < Block; ++j) {
        const Rounding r = ExactIbmToIeee(
            static_cast<std::uint32_t>(Load<Order, 4>(in + 4 * (done + j))));
        Count(r, changes);
        result[j] = r.Bits;
      }
    }
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(out + 4 * done, result, sizeof result);
    } else {
      for (std::size_t j = 0; j < Block; ++j) {
        StoreFloatBits(out + 4 * (done + j), result[j]);
      }
    }
  }
  for (; done < count; ++done) {
    const Rounding r = ExactIbmToIeee(static_cast<std::uint32_t>(Load<Order, 4>(in + 4 * done)));
    Count(r, changes);
    StoreFloatBits(out + 4 * done, r.Bits);
  }
}

template <ByteOrder Order>
void ConvertFloat32(const unsigned char* in, unsigned char* out, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    StoreFloatBits(out + 4 * i, static_cast<std::uint32_t>(Load<Order, 4>(in + 4 * i)));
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
void ConvertInteger(const unsigned char* in, unsigned char* out, std::size_t count,
                    int outputCode, SampleChanges& changes) {
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint64_t bits = Load<Order, Width>(in + Width * i);
    if (outputCode == Int16OutputCode) {
      const std::int64_t value = IsSigned ? LoadSigned(in + Width * i, Width, Order)
                                          : static_cast<std::int64_t>(bits);
      StoreInt16(out + 2 * i, value);
      continue;
    }
    float single;
    std::uint64_t magnitude;
    if constexpr (IsSigned) {
      const std::int64_t value = LoadSigned(in + Width * i, Width, Order);
      single = static_cast<float>(value);
      magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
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
