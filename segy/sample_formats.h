#pragma once
// The standard's data sample formats and their conversion to the two sample encodings the
// viewer reads: little-endian IEEE singles (written under format code 1) and little-endian
// 16-bit integers (code 3). Pure functions over byte spans.

#include <array>
#include <cstddef>
#include <cstdint>

#include "segy/byte_order.h"

namespace segy_standard {

enum class SampleKind {
  IbmFloat,
  IeeeFloat, // 4 or 8 bytes
  SignedInteger,
  UnsignedInteger,
  FixedPointWithGain, // never converted: its gain lives outside the sample
};

struct SampleFormat {
  int Code;
  int Width; // bytes
  SampleKind Kind;
  const char* Name;
  int OutputCode; // format code written; 0 when the format is refused
};

inline constexpr int IeeeOutputCode = 1; // the viewer reads code 1 as IEEE singles
inline constexpr int Int16OutputCode = 3;

[[nodiscard]] constexpr int OutputWidth(int outputCode) {
  return outputCode == Int16OutputCode ? 2 : 4;
}

inline constexpr std::array SampleFormats = {
    SampleFormat{1, 4, SampleKind::IbmFloat, "4-byte IBM float", IeeeOutputCode},
    SampleFormat{2, 4, SampleKind::SignedInteger, "4-byte integer", IeeeOutputCode},
    SampleFormat{3, 2, SampleKind::SignedInteger, "2-byte integer", Int16OutputCode},
    SampleFormat{4, 4, SampleKind::FixedPointWithGain, "4-byte fixed point with gain", 0},
    SampleFormat{5, 4, SampleKind::IeeeFloat, "4-byte IEEE float", IeeeOutputCode},
    SampleFormat{6, 8, SampleKind::IeeeFloat, "8-byte IEEE float", IeeeOutputCode},
    SampleFormat{7, 3, SampleKind::SignedInteger, "3-byte integer", IeeeOutputCode},
    SampleFormat{8, 1, SampleKind::SignedInteger, "1-byte integer", Int16OutputCode},
    SampleFormat{9, 8, SampleKind::SignedInteger, "8-byte integer", IeeeOutputCode},
    SampleFormat{10, 4, SampleKind::UnsignedInteger, "4-byte unsigned integer", IeeeOutputCode},
    SampleFormat{11, 2, SampleKind::UnsignedInteger, "2-byte unsigned integer", IeeeOutputCode},
    SampleFormat{12, 8, SampleKind::UnsignedInteger, "8-byte unsigned integer", IeeeOutputCode},
    SampleFormat{15, 3, SampleKind::UnsignedInteger, "3-byte unsigned integer", IeeeOutputCode},
    SampleFormat{16, 1, SampleKind::UnsignedInteger, "1-byte unsigned integer", Int16OutputCode},
};

// The format of a code of the standard, or nullptr.
[[nodiscard]] const SampleFormat* FindSampleFormat(std::int64_t code);

// How many converted values differ from their source value.
struct SampleChanges {
  std::uint64_t ToInfinity = 0; // finite values beyond the single range
  std::uint64_t ToZero = 0;     // non-zero values below half the least subnormal
  std::uint64_t Rounded = 0;    // other values not representable exactly
  [[nodiscard]] std::uint64_t Total() const { return ToInfinity + ToZero + Rounded; }
  SampleChanges& operator+=(const SampleChanges& other) {
    ToInfinity += other.ToInfinity;
    ToZero += other.ToZero;
    Rounded += other.Rounded;
    return *this;
  }
};

// The IEEE single nearest to an IBM single (ties to even), as bits: values beyond the single
// range become infinities of their sign, tiny ones subnormals or zeros of their sign.
[[nodiscard]] std::uint32_t IbmToIeee(std::uint32_t ibm);

// Converts `count` samples of `format`, stored in `order`, to the format's output encoding
// (OutputWidth(format.OutputCode) bytes each, little-endian), counting the values that change.
// IEEE singles keep their bits, NaN payloads included. The spans must not overlap. Expects a
// format whose OutputCode is not 0.
void ConvertSamples(const SampleFormat& format, ByteOrder order, const unsigned char* in,
                    unsigned char* out, std::size_t count, SampleChanges& changes);

} // namespace segy_standard
