#pragma once
// segy-to-pc --headers CSV INPUT: the trace-header table of INPUT as the viewer's headers
// window exports it (segy/header_table.h: a "trace" column from 0, then every field of
// INPUT's revision), each header read in INPUT's own byte order; nothing is converted. CSV
// appears complete or not at all; it replaces a file of that name only when asked, and never
// INPUT itself.

#include <cstdint>
#include <string>

#include "segyconv/overrides.h"

namespace segyconv {

enum class HeadersStatus {
  Written,
  Refused, // INPUT is no file segy-to-pc reads, or CSV may not be written
  Failed,  // reading or writing failed midway
};

struct HeadersOutcome {
  HeadersStatus Status = HeadersStatus::Failed;
  std::string Message; // for Refused and Failed: names the file
  std::uint64_t Traces = 0;
};

[[nodiscard]] HeadersOutcome WriteTraceHeaders(const std::string& input, const std::string& csv,
                                               const Overrides& given, bool replace);

} // namespace segyconv
