#pragma once
// The IBM-or-IEEE test as segy-to-pc runs it on a file: how many traces it read, spread over
// the file, and what their samples showed.

#include <cstddef>
#include <cstdint>
#include <string>

#include "segy/ibm_evidence.h"

namespace segyconv {

struct SampleTest {
  bool Ran = false;
  std::uint64_t Traces = 0; // looked at, spread over the file
  segy_standard::IbmEvidence Evidence;
  segy_standard::IbmVerdict Verdict = segy_standard::IbmVerdict::Undecided;
};

inline constexpr std::uint64_t SampleTestTraces = 64;
inline constexpr std::size_t SampleTestSamplesPerTrace = 1024;

// "N distinct non-zero values in T traces, U of them not normalised ...", or "..., all
// normalised IBM floats; IEEE data would look like that under a share P of recording gains".
[[nodiscard]] std::string IbmEvidenceFigures(const SampleTest& test);

// The words that name the override when the samples test keeps a file refused.
inline constexpr const char* IbmOverrideHint = "--format ibm converts it as IBM floats";

} // namespace segyconv
