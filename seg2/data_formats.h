#pragma once
// The samples of a SEG-2 data block, in the file's byte order: 16- and 32-bit two's-complement
// integers and 32- and 64-bit IEEE floats, each decoded exactly into a double (every value of
// these formats is one). Assembled from bytes; the host's order never matters.

#include <cstdint>
#include <span>

#include "seg2/seg2_file.h"

namespace seg2 {

// One sample of a format the kit reads (DataFormat::Read) at p.
[[nodiscard]] double SampleValue(int formatCode, ByteOrder order, const unsigned char* p);

// The trace's samples from the file's bytes, as ReadSeg2 found them; out holds SampleCount.
// Throws std::invalid_argument when the spans do not fit the trace.
void DecodeSamples(const Seg2Trace& trace, ByteOrder order, std::span<const unsigned char> file,
                   std::span<double> out);

} // namespace seg2
