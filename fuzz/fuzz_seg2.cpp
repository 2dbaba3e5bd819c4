// The SEG-2 reader on arbitrary bytes: a file is read or refused, never read out of bounds; a
// file it reads decodes every sample it claims, and its conversion to the PC format is built
// or refused, with a file of the size its traces make.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "seg2/data_formats.h"
#include "seg2/seg2_file.h"
#include "segyconv/seg2_records.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const unsigned char> bytes(data, size);
  seg2::Seg2File file;
  const seg2::Seg2Outcome outcome = seg2::ReadSeg2(bytes, file);
  if (outcome.Status != seg2::Seg2Status::Read) {
    (void)seg2::RefusalText("fuzz.dat", outcome.Refusal);
    return 0;
  }
  std::vector<double> samples;
  for (const seg2::Seg2Trace& trace : file.Traces) {
    samples.resize(trace.SampleCount);
    seg2::DecodeSamples(trace, file.Order, bytes, samples);
  }
  segyconv::Seg2PcFile pc;
  const segyconv::Seg2BuildOutcome built =
      segyconv::BuildPcFile(file, bytes, "fuzz.dat", (size & 1) != 0, pc);
  if (built.Status != segyconv::Seg2BuildStatus::Built) {
    (void)segyconv::Seg2ConvertRefusalText("fuzz.dat", built.Refusal);
    return 0;
  }
  const std::size_t record = 240 + 4 * std::size_t{pc.Notes.SampleCount};
  if (pc.Bytes.size() != 3600 + file.Traces.size() * record) {
    std::abort();
  }
  return 0;
}
