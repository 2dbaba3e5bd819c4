#include "seg2/data_formats.h"

#include <bit>
#include <stdexcept>

namespace seg2 {

double SampleValue(int formatCode, ByteOrder order, const unsigned char* p) {
  switch (formatCode) {
  case 1:
    return static_cast<double>(static_cast<std::int16_t>(LoadUnsigned(p, 2, order)));
  case 2:
    return static_cast<double>(static_cast<std::int32_t>(LoadUnsigned(p, 4, order)));
  case 4:
    return static_cast<double>(
        std::bit_cast<float>(static_cast<std::uint32_t>(LoadUnsigned(p, 4, order))));
  case 5:
    return std::bit_cast<double>(LoadUnsigned(p, 8, order));
  default:
    throw std::invalid_argument("seg2::SampleValue: a format the kit does not read");
  }
}

void DecodeSamples(const Seg2Trace& trace, ByteOrder order, std::span<const unsigned char> file,
                   std::span<double> out) {
  const DataFormat* format = FindDataFormat(trace.FormatCode);
  if (format == nullptr || !format->Read || out.size() != trace.SampleCount ||
      trace.DataOffset < 0 ||
      static_cast<std::uint64_t>(trace.DataOffset) +
              std::uint64_t{trace.SampleCount} * static_cast<std::uint64_t>(format->Width) >
          file.size()) {
    throw std::invalid_argument("seg2::DecodeSamples: the spans do not fit the trace");
  }
  const unsigned char* p = file.data() + trace.DataOffset;
  const auto width = static_cast<std::size_t>(format->Width);
  for (std::size_t i = 0; i < out.size(); ++i) {
    out[i] = SampleValue(trace.FormatCode, order, p + i * width);
  }
}

} // namespace seg2
