// The SEG-2 reader on arbitrary bytes: a file is read or refused, never read out of bounds,
// and a file it reads decodes every sample it claims.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "seg2/data_formats.h"
#include "seg2/seg2_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const unsigned char> bytes(data, size);
  seg2::Seg2File file;
  const seg2::Seg2Outcome outcome = seg2::ReadSeg2(bytes, file);
  if (outcome.Status == seg2::Seg2Status::Refused) {
    (void)seg2::RefusalText("fuzz.dat", outcome.Refusal);
    return 0;
  }
  std::vector<double> samples;
  for (const seg2::Seg2Trace& trace : file.Traces) {
    samples.resize(trace.SampleCount);
    seg2::DecodeSamples(trace, file.Order, bytes, samples);
  }
  return 0;
}
