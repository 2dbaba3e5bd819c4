// The IBM-or-IEEE test on samples: its threshold keeps the stated error rate, distinct words
// count once, and one unnormalised word settles it for IEEE.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <unordered_set>
#include <vector>

#include "segy/ibm_evidence.h"

namespace {

using namespace segy_standard;

TEST(IbmEvidence, TheThresholdIsTheFewestValuesThatKeepTheErrorRate) {
  EXPECT_GT(std::pow(15.0 / 16.0, static_cast<double>(IbmDistinctNeeded - 1)), IbmErrorRate);
  EXPECT_LE(std::pow(15.0 / 16.0, static_cast<double>(IbmDistinctNeeded)), IbmErrorRate);
}

// Words as stored big-endian.
std::vector<unsigned char> Stored(const std::vector<std::uint32_t>& words) {
  std::vector<unsigned char> bytes(4 * words.size());
  for (std::size_t i = 0; i < words.size(); ++i) {
    StoreUnsigned(bytes.data() + 4 * i, 4, ByteOrder::BigEndian, words[i]);
  }
  return bytes;
}

IbmEvidence Weigh(const std::vector<std::uint32_t>& words) {
  IbmEvidence evidence;
  std::unordered_set<std::uint32_t> seen;
  const std::vector<unsigned char> bytes = Stored(words);
  AddIbmEvidence(bytes.data(), words.size(), ByteOrder::BigEndian, seen, evidence);
  return evidence;
}

TEST(IbmEvidence, VerdictsAtTheThresholdAndOnRepeatsZerosAndOneMisfit) {
  std::vector<std::uint32_t> normalised;
  for (std::uint32_t k = 0; k < IbmDistinctNeeded; ++k) {
    normalised.push_back(0x41100000u + k); // 1.0 and its neighbours: top hex digit 1
  }
  std::vector<std::uint32_t> oneShort(normalised.begin(), normalised.end() - 1);
  for (int i = 0; i < 50; ++i) {
    oneShort.push_back(oneShort.front()); // repeats are no new evidence
    oneShort.push_back(0);                // nor are zeros
    oneShort.push_back(0xC1000000u);      // nor a zero fraction with an exponent
  }
  std::vector<std::uint32_t> misfit = normalised;
  // IEEE words that pass as IBM ones (top hex digits 1 and 8), then one that cannot.
  misfit.push_back(std::bit_cast<std::uint32_t>(2.25F));
  misfit.push_back(std::bit_cast<std::uint32_t>(1.0F));
  misfit.push_back(0x420FFFFFu);

  const IbmEvidence full = Weigh(normalised);
  EXPECT_EQ(full.Distinct, IbmDistinctNeeded);
  EXPECT_EQ(JudgeIbmEvidence(full), IbmVerdict::Ibm);
  const IbmEvidence shortOne = Weigh(oneShort);
  EXPECT_EQ(shortOne.Samples, oneShort.size());
  EXPECT_EQ(shortOne.Distinct, IbmDistinctNeeded - 1);
  EXPECT_EQ(JudgeIbmEvidence(shortOne), IbmVerdict::Undecided);
  const IbmEvidence ieee = Weigh(misfit);
  EXPECT_EQ(ieee.Unnormalised, 1U);
  EXPECT_EQ(JudgeIbmEvidence(ieee), IbmVerdict::Ieee);
  EXPECT_EQ(IeeeLookalikeChance(ieee), 1.0);
  EXPECT_EQ(ChanceText(Weigh(std::vector<std::uint32_t>(1, 0x41100000u))), "0.94");
}

} // namespace
