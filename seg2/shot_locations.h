#pragma once
// Where a shot's receivers and source lie, from RECEIVER_LOCATION and SOURCE_LOCATION (x,
// then y, then elevation, in the file's units), as whole numbers of 10^-Decimals units: one
// scale for the whole shot, centimetres (2) unless the file's own digits need 3 or 4. The
// scale is what a SEG-Y coordinate scalar of -10^Decimals says, so both the converter and
// the picker place a trace alike.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "seg2/seg2_file.h"

namespace seg2 {

inline constexpr int LeastDecimals = 2;
inline constexpr int MostDecimals = 4;

struct Place {
  std::vector<std::int64_t> Values; // x [, y [, elevation]], as many as the string gives
};

struct TraceLocations {
  Place Receiver;
  Place Source;
};

struct ShotLocations {
  int Decimals = LeastDecimals;
  bool Located = false; // any trace gives a location
  std::vector<TraceLocations> Traces;
};

enum class [[nodiscard]] LocationStatus{Placed, TooFine, TooLarge};

struct LocationOutcome {
  LocationStatus Status = LocationStatus::Placed;
  int Trace = -1;
  std::int64_t Byte = 0;    // of the string at fault
  const char* Keyword = ""; // RECEIVER_LOCATION or SOURCE_LOCATION
  std::string Value;        // as written
};

// `out` is written only when placed.
[[nodiscard]] LocationOutcome ReadLocations(const Seg2File& file, ShotLocations& out);

} // namespace seg2
