#pragma once
// Unsigned integers of 1, 2, 4 or 8 bytes in either byte order, assembled from bytes so that
// the host's own order never matters and no buffer is read through a cast pointer.

#include <cstddef>
#include <cstdint>

namespace segy_standard {

enum class ByteOrder {
  BigEndian,    // the standard's order
  LittleEndian, // the order of "PC format" files
};

[[nodiscard]] constexpr const char* ByteOrderName(ByteOrder order) {
  return order == ByteOrder::BigEndian ? "big-endian" : "little-endian";
}

[[nodiscard]] constexpr std::uint64_t LoadUnsigned(const unsigned char* p, int width,
                                                   ByteOrder order) {
  std::uint64_t value = 0;
  for (int i = 0; i < width; ++i) {
    const int at = order == ByteOrder::BigEndian ? i : width - 1 - i;
    value = (value << 8) | p[at];
  }
  return value;
}

// The low `width` bytes of value.
constexpr void StoreUnsigned(unsigned char* p, int width, ByteOrder order, std::uint64_t value) {
  for (int i = 0; i < width; ++i) {
    const int at = order == ByteOrder::BigEndian ? width - 1 - i : i;
    p[at] = static_cast<unsigned char>(value >> (8 * i));
  }
}

// The two's-complement value of a field of `width` bytes.
[[nodiscard]] constexpr std::int64_t LoadSigned(const unsigned char* p, int width,
                                                ByteOrder order) {
  const std::uint64_t bits = LoadUnsigned(p, width, order);
  if (width >= 8) {
    return static_cast<std::int64_t>(bits);
  }
  const std::uint64_t sign = std::uint64_t{1} << (8 * width - 1);
  return static_cast<std::int64_t>(bits ^ sign) - static_cast<std::int64_t>(sign);
}

// Reverses a field of `width` bytes in place: the whole of converting it between the orders.
constexpr void SwapBytes(unsigned char* p, int width) {
  for (int i = 0, j = width - 1; i < j; ++i, --j) {
    const unsigned char t = p[i];
    p[i] = p[j];
    p[j] = t;
  }
}

} // namespace segy_standard
