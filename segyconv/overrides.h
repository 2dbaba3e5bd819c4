#pragma once
// What the user tells segy-to-pc about a file, over what its headers say (--byte-order,
// --format, --samples, --interval, --pad). Unset fields leave the decision to the file.

#include <array>
#include <optional>
#include <string_view>

#include "segy/byte_order.h"

namespace segyconv {

struct Overrides {
  std::optional<segy_standard::ByteOrder> Order;
  std::optional<int> FormatCode; // a code of the standard
  std::optional<int> SampleCount;
  std::optional<int> SampleInterval; // microseconds
  bool Pad = false;                  // traces of differing lengths padded to the longest

  // Overrides that change the record length, and so must agree with the file size.
  [[nodiscard]] bool ShapeRecords() const {
    return Order.has_value() || FormatCode.has_value() || SampleCount.has_value();
  }
};

struct FormatName {
  std::string_view Name;
  int Code;
};

// Names --format accepts besides the codes.
inline constexpr std::array FormatNames = {
    FormatName{"ibm", 1},     FormatName{"int32", 2},   FormatName{"int16", 3},
    FormatName{"ieee", 5},    FormatName{"float32", 5}, FormatName{"ieee64", 6},
    FormatName{"float64", 6}, FormatName{"int24", 7},   FormatName{"int8", 8},
    FormatName{"int64", 9},   FormatName{"uint32", 10}, FormatName{"uint16", 11},
    FormatName{"uint64", 12}, FormatName{"uint24", 15}, FormatName{"uint8", 16},
};

} // namespace segyconv
