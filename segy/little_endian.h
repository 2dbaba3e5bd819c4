#pragma once
// Little-endian field decoding from a byte buffer, independent of the host's byte order.

#include <bit>
#include <cstdint>

namespace segy_layout {

[[nodiscard]] inline std::int16_t ReadInt16(const unsigned char* p) {
  const auto bits = static_cast<std::uint16_t>(p[0] | (p[1] << 8));
  return static_cast<std::int16_t>(bits);
}

[[nodiscard]] inline std::uint32_t ReadUint32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

[[nodiscard]] inline std::int32_t ReadInt32(const unsigned char* p) {
  return static_cast<std::int32_t>(ReadUint32(p));
}

[[nodiscard]] inline float ReadFloat32(const unsigned char* p) {
  return std::bit_cast<float>(ReadUint32(p));
}

} // namespace segy_layout
