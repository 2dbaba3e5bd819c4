#pragma once
// Telling IBM floats from IEEE singles stored under the same format code, from the samples
// alone. A normalised IBM number has a non-zero top hex digit of its fraction (bits 20-23 of
// the word); IEEE singles read as IBM have that digit zero about one time in sixteen, so N
// distinct non-zero IEEE values all pass only with probability about (15/16)^N. Distinct
// bit patterns count, not samples: quantised data repeats a few values, which are no more
// evidence than one each. Words whose IBM fraction is zero tell nothing and are skipped.
// Pure functions over sample bytes.

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_set>

#include "segy/byte_order.h"

namespace segy_standard {

struct IbmEvidence {
  std::uint64_t Samples = 0;      // words looked at
  std::uint64_t Distinct = 0;     // distinct words with a non-zero IBM fraction
  std::uint64_t Unnormalised = 0; // of those, with a zero top hex digit: not IBM as written
};

// Convert as IBM only when IEEE data would pass with probability below this.
inline constexpr double IbmErrorRate = 1e-9;
inline constexpr const char* IbmErrorRateText = "1e-09";
// The fewest distinct normalised values that bring (15/16)^N below IbmErrorRate:
// ceil(ln 1e-9 / ln(15/16)) = ceil(321.1...).
inline constexpr std::uint64_t IbmDistinctNeeded = 322;

enum class IbmVerdict {
  Ibm,       // every distinct value normalised, and enough of them
  Ieee,      // some value is not a normalised IBM number
  Undecided, // too little evidence either way (short, zero or quantised traces)
};

// Adds `count` 4-byte words stored in `order` to the evidence; `seen` holds the distinct
// words so far, across calls.
void AddIbmEvidence(const unsigned char* words, std::size_t count, ByteOrder order,
                    std::unordered_set<std::uint32_t>& seen, IbmEvidence& evidence);

[[nodiscard]] IbmVerdict JudgeIbmEvidence(const IbmEvidence& evidence);

// (15/16)^Distinct: how likely IEEE data would look this much like IBM.
[[nodiscard]] double IeeeLookalikeChance(const IbmEvidence& evidence);
// The same as text: "0.31", "9.7e-43", or "below 1e-300" where a double cannot hold it.
[[nodiscard]] std::string ChanceText(const IbmEvidence& evidence);

} // namespace segy_standard
