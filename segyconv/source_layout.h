#pragma once
// What the headers of a standard SEG-Y file say about its layout: byte order, revision,
// sample format, samples per trace, sample interval and where the traces start. Pure
// functions over header bytes; every refusal comes back as a message naming the field.

#include <cstdint>
#include <optional>
#include <string>

#include "segy/byte_order.h"
#include "segy/sample_formats.h"

namespace segyconv {

enum class OrderEvidence {
  ByteOrderConstant, // the revision 2 constant at bytes 3297-3300
  FormatCode,        // the format code is a code of the standard in one order only
};

struct SourceLayout {
  segy_standard::ByteOrder Order = segy_standard::ByteOrder::BigEndian;
  OrderEvidence Evidence = OrderEvidence::FormatCode;
  int MajorRevision = 0;
  const segy_standard::SampleFormat* Format = nullptr;
  int SampleCount = 0;    // 1 ... 32767 once complete; 0 while it must come from a trace
  int SampleInterval = 0; // microseconds, likewise
  bool CountFromTraceHeader = false;
  bool IntervalFromTraceHeader = false;
  bool CountFromExtendedField = false;
  bool IntervalFromExtendedField = false;
  int ExtendedTextualHeaders = 0;
  // A count of -1: as many extended textual headers as lie before the one that opens with
  // "((SEG: EndText))"; FirstTraceOffset is then found by reading them.
  bool ExtendedHeadersUntilEndText = false;
  std::int64_t FirstTraceOffset = 0;
  std::uint64_t TraceLimit = 0; // 0: every whole record up to the end of the file

  [[nodiscard]] std::int64_t InputRecordLength() const;
  [[nodiscard]] std::int64_t OutputRecordLength() const;
};

// The layout or the reason the file is refused.
struct LayoutOutcome {
  std::optional<SourceLayout> Layout;
  std::string Refusal;
};

inline constexpr int MaxSampleCount = 32767;    // the viewer's 16-bit signed count
inline constexpr int MaxSampleInterval = 32767; // microseconds, likewise

// From the 400 bytes of the binary file header. The sample count or interval stay 0 where
// the binary header holds none; CompleteFromTraceHeader then takes them from a trace.
[[nodiscard]] LayoutOutcome ReadBinaryHeader(const unsigned char* binaryHeader);

// Fills what the binary header left open from the first trace header (nullptr when the
// file has no trace) and checks the sample count and interval.
[[nodiscard]] LayoutOutcome CompleteFromTraceHeader(const SourceLayout& layout,
                                                    const unsigned char* traceHeader);

} // namespace segyconv
