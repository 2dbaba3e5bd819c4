#pragma once
// Telling IBM floats from IEEE singles stored under the same format code, from the samples
// alone, by weighing the two readings of the same words against each other.
//
// A normalised IBM number has a non-zero top hex digit (bits 20-23 of the word). Read as
// IBM, an IEEE single has that digit zero exactly when its magnitude lies in a band
// [2^(2k+1), 1.125 * 2^(2k+1)); elsewhere it reads as a normalised IBM number. So IEEE data
// pass the digit test whenever they miss every band, which positive, offset, narrow or
// quantised data easily do: the digit test alone proves nothing about them.
//
// The error rate comes from where the data lie against the bands, with no assumption on how
// samples depend on each other: fold every distinct magnitude, as IEEE, into the two-octave
// period of the bands (log2 modulo 2). If the data were IEEE, their gain against the binary
// scale is arbitrary: a recording scaled by any factor is as likely. The share of gains
// under which the same data would still miss every band is what the circular gaps between
// the folded magnitudes leave beyond one band's width. Genuine IBM data, read as IEEE, miss
// the band by construction and crowd both its edges, so that share is small; IEEE data miss
// it only when they are narrow or sparse, and then the share is large.
//
// Smoothness does not tell the readings apart: read as IEEE, IBM recordings come out about
// as the square root of their magnitudes, which is smoother, not rougher, than the truth.
// Pure functions over sample bytes; words are 4 bytes in the given order.

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "segy/byte_order.h"

namespace segy_standard {

struct IbmEvidence {
  std::uint64_t Samples = 0;      // words looked at
  std::uint64_t Distinct = 0;     // distinct words with a non-zero IBM fraction
  std::uint64_t Unnormalised = 0; // of those, with a zero top hex digit: not IBM as written
  // Share of recording gains under which IEEE data of this shape would miss every band
  // (1 when nothing was seen); the chance of taking IEEE data for IBM.
  double IeeeChance = 1.0;
};

// Convert as IBM only when IEEE data would pass with at most this chance.
inline constexpr double IbmErrorRate = 1e-3;
inline constexpr const char* IbmErrorRateText = "0.001";
// The fewest distinct normalised values worth weighing at all.
inline constexpr std::uint64_t IbmDistinctNeeded = 322;

enum class IbmVerdict {
  Ibm,       // every value normalised, enough of them, and the IEEE chance at most the rate
  Ieee,      // some value is not a normalised IBM number
  Undecided, // the readings are not told apart beyond doubt
};

// Collects the words of traces; the distinct ones count, across calls.
class IbmSampleTest {
public:
  void Add(const unsigned char* words, std::size_t count, ByteOrder order);
  [[nodiscard]] IbmEvidence Evidence() const;

private:
  IbmEvidence counts_;
  std::unordered_set<std::uint32_t> seen_;
  std::vector<double> folded_; // of distinct words with an IEEE exponent of 1 ... 254
};

[[nodiscard]] IbmVerdict JudgeIbmEvidence(const IbmEvidence& evidence);

// The share of gains from folded positions in [0, 2), for the tests of the model.
[[nodiscard]] double GainChance(std::vector<double> folded);

// The chance as text: "0.31", "9.7e-05", or "0" when no gain would let IEEE data pass.
[[nodiscard]] std::string ChanceText(const IbmEvidence& evidence);

} // namespace segy_standard
