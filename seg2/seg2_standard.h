#pragma once
// The SEG-2 format of field seismographs (revision 1), as tables. Offsets are bytes from the
// start of their block, counted from 0. Every binary number of a file is in the byte order its
// file descriptor block id shows; the id reads 0x3A55 in that order. Strings are ASCII text
// behind a 16-bit pointer to the next string, ended by the terminator the file declares.

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace seg2 {

enum class ByteOrder { LittleEndian, BigEndian };

[[nodiscard]] constexpr const char* ByteOrderName(ByteOrder order) {
  return order == ByteOrder::BigEndian ? "big-endian" : "little-endian";
}

inline constexpr std::uint16_t FileBlockId = 0x3A55;
inline constexpr std::uint16_t TraceBlockId = 0x4422;
inline constexpr int FixedPartSize = 32; // of either block, before its pointers or strings
inline constexpr int KnownRevision = 1;

// A field of a block's fixed part: where it lies and how wide it is.
struct Field {
  int Offset;
  int Width;
  const char* Name;
};

namespace file_field {
inline constexpr Field BlockId{0, 2, "file descriptor block id"};
inline constexpr Field Revision{2, 2, "revision number"};
inline constexpr Field PointerBlockSize{4, 2, "size of the trace pointer sub-block"};
inline constexpr Field TraceCount{6, 2, "number of traces"};
inline constexpr Field StringTerminatorSize{8, 1, "string terminator size"};
inline constexpr Field StringTerminator{9, 2, "string terminator"};
inline constexpr Field LineTerminatorSize{11, 1, "line terminator size"};
inline constexpr Field LineTerminator{12, 2, "line terminator"};
} // namespace file_field

namespace trace_field {
inline constexpr Field BlockId{0, 2, "trace descriptor block id"};
inline constexpr Field BlockSize{2, 2, "size of the trace descriptor block"};
inline constexpr Field DataSize{4, 4, "size of the data block"};
inline constexpr Field SampleCount{8, 4, "number of samples"};
inline constexpr Field FormatCode{12, 1, "data format code"};
} // namespace trace_field

inline constexpr int TracePointerWidth = 4;
inline constexpr int StringPointerWidth = 2;
static_assert(file_field::LineTerminator.Offset + file_field::LineTerminator.Width < FixedPartSize);
static_assert(trace_field::FormatCode.Offset + trace_field::FormatCode.Width < FixedPartSize);

struct DataFormat {
  int Code;
  int Width; // bytes a sample; 0 where samples are packed in groups
  bool Read;
  const char* Name;
};

inline constexpr std::array DataFormats = {
    DataFormat{1, 2, true, "16-bit integer"},
    DataFormat{2, 4, true, "32-bit integer"},
    DataFormat{3, 0, false, "20-bit packed floating point"},
    DataFormat{4, 4, true, "32-bit IEEE float"},
    DataFormat{5, 8, true, "64-bit IEEE float"},
};

[[nodiscard]] constexpr const DataFormat* FindDataFormat(int code) {
  for (const DataFormat& format : DataFormats) {
    if (format.Code == code) {
      return &format;
    }
  }
  return nullptr;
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

[[nodiscard]] constexpr std::uint64_t LoadField(const unsigned char* block, Field field,
                                                ByteOrder order) {
  return LoadUnsigned(block + field.Offset, field.Width, order);
}

// The order in which the first two bytes read as the file descriptor block id, if any.
[[nodiscard]] constexpr std::optional<ByteOrder>
FileByteOrder(std::span<const unsigned char> head) {
  if (head.size() < 2) {
    return std::nullopt;
  }
  for (const ByteOrder order : {ByteOrder::LittleEndian, ByteOrder::BigEndian}) {
    if (LoadUnsigned(head.data(), 2, order) == FileBlockId) {
      return order;
    }
  }
  return std::nullopt;
}

} // namespace seg2
