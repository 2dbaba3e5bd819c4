#include "segy/ibm_evidence.h"

#include <cmath>
#include <cstdio>

namespace segy_standard {

void AddIbmEvidence(const unsigned char* words, std::size_t count, ByteOrder order,
                    std::unordered_set<std::uint32_t>& seen, IbmEvidence& evidence) {
  for (std::size_t i = 0; i < count; ++i) {
    const auto word = static_cast<std::uint32_t>(LoadUnsigned(words + 4 * i, 4, order));
    ++evidence.Samples;
    if ((word & 0x00FFFFFFu) == 0 || !seen.insert(word).second) {
      continue;
    }
    ++evidence.Distinct;
    if ((word & 0x00F00000u) == 0) {
      ++evidence.Unnormalised;
    }
  }
}

IbmVerdict JudgeIbmEvidence(const IbmEvidence& evidence) {
  if (evidence.Unnormalised != 0) {
    return IbmVerdict::Ieee;
  }
  return evidence.Distinct >= IbmDistinctNeeded ? IbmVerdict::Ibm : IbmVerdict::Undecided;
}

double IeeeLookalikeChance(const IbmEvidence& evidence) {
  if (evidence.Unnormalised != 0) {
    return 1.0;
  }
  return std::pow(15.0 / 16.0, static_cast<double>(evidence.Distinct));
}

std::string ChanceText(const IbmEvidence& evidence) {
  const double chance = IeeeLookalikeChance(evidence);
  if (chance < 1e-300) {
    return "below 1e-300";
  }
  char text[32];
  std::snprintf(text, sizeof text, "%.2g", chance);
  return text;
}

} // namespace segy_standard
