#pragma once

#include <cstdint>
#include <string_view>

// Leading white space (characters 9 to 13 and 32), one optional sign, then decimal digits
// up to the first non-digit; text without digits gives 0. Never fails. Values beyond the
// 32-bit range saturate, so an overlong number never wraps onto a real trace.
[[nodiscard]] std::int32_t ParseTraceNumber(std::string_view text);
