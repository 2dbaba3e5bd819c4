#include "segy/ibm_evidence.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace segy_standard {

namespace {

// log2(1.125): the width of a band in the folded scale, where it lies at [1, 1 + BandWidth).
const double BandWidth = std::log2(1.125);

// The IEEE magnitude's place in the two-octave period, or -1 for zeros, subnormals,
// infinities and NaNs, which no gain moves against the bands.
double Folded(std::uint32_t word) {
  const int exponent = static_cast<int>((word >> 23) & 0xFF);
  if (exponent == 0 || exponent == 255) {
    return -1.0;
  }
  const double mantissa = static_cast<double>(word & 0x007FFFFFu) / 8388608.0;
  return static_cast<double>((exponent - 127) & 1) + std::log2(1.0 + mantissa);
}

} // namespace

void IbmSampleTest::Add(const unsigned char* words, std::size_t count, ByteOrder order) {
  for (std::size_t i = 0; i < count; ++i) {
    const auto word = static_cast<std::uint32_t>(LoadUnsigned(words + 4 * i, 4, order));
    ++counts_.Samples;
    if ((word & 0x00FFFFFFu) != 0 && seen_.insert(word).second) {
      ++counts_.Distinct;
      if ((word & 0x00F00000u) == 0) {
        ++counts_.Unnormalised;
      }
      if (const double place = Folded(word); place >= 0.0) {
        folded_.push_back(place);
      }
    }
  }
}

IbmEvidence IbmSampleTest::Evidence() const {
  IbmEvidence evidence = counts_;
  evidence.IeeeChance = GainChance(folded_);
  return evidence;
}

double GainChance(std::vector<double> folded) {
  if (folded.empty()) {
    return 1.0;
  }
  std::sort(folded.begin(), folded.end());
  // A gain shifts every folded place alike; the places miss the band for the shifts that fit
  // it into a gap between neighbours, around the circle.
  double free = 0.0;
  for (std::size_t i = 0; i < folded.size(); ++i) {
    const double next = i + 1 < folded.size() ? folded[i + 1] : folded.front() + 2.0;
    free += std::max(0.0, next - folded[i] - BandWidth);
  }
  return std::min(1.0, free / 2.0);
}

IbmVerdict JudgeIbmEvidence(const IbmEvidence& evidence) {
  if (evidence.Unnormalised != 0) {
    return IbmVerdict::Ieee;
  }
  return evidence.Distinct >= IbmDistinctNeeded && evidence.IeeeChance <= IbmErrorRate
             ? IbmVerdict::Ibm
             : IbmVerdict::Undecided;
}

std::string ChanceText(const IbmEvidence& evidence) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2g", evidence.IeeeChance);
  return text;
}

} // namespace segy_standard
