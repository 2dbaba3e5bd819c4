#pragma once
// What the headers of a standard SEG-Y file say about its layout: byte order, revision,
// sample format, samples per trace, sample interval and where the traces start. Pure
// functions over header bytes; every refusal comes back as a message naming the field.

#include <cstdint>
#include <optional>
#include <string>

#include "segy/byte_order.h"
#include "segy/sample_formats.h"
#include "segyconv/overrides.h"
#include "segyconv/refusal.h"

namespace segyconv {

enum class OrderEvidence {
  ByteOrderConstant, // the revision 2 constant at bytes 3297-3300
  FormatCode,        // the format code is a code of the standard in one order only
  Override,          // --byte-order
  SeismicUnix,       // the first trace header's sample count fits the file in this order
};

[[nodiscard]] constexpr const char* OrderEvidenceName(OrderEvidence evidence) {
  switch (evidence) {
  case OrderEvidence::ByteOrderConstant:
    return "byte-order constant";
  case OrderEvidence::FormatCode:
    return "format code";
  case OrderEvidence::Override:
    return "command line";
  case OrderEvidence::SeismicUnix:
    return "first trace header";
  }
  return "";
}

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
  // Revision 0 says nothing of extended textual headers, but many writers count them at
  // bytes 3505-3506 anyway: the count as read, for the determination to weigh.
  int Rev0ExtendedCount = 0;
  bool FormatOverridden = false;
  // The file size divides exactly into records of SampleCount: a trace header that says
  // otherwise is stale (a cropped survey), not a trace of another length.
  bool TrustRecordLength = false;
  // Records of differing lengths, each padded with zeros to SampleCount (--pad).
  bool Padded = false;

  [[nodiscard]] std::int64_t InputRecordLength() const;
  [[nodiscard]] std::int64_t OutputRecordLength() const;
};

// The layout, or why the file is refused (Refused.Why; meaningful when Layout is empty).
struct LayoutOutcome {
  std::optional<SourceLayout> Layout;
  RefusalFacts Refused;
};

// What a refusal's message quotes of the layout read so far.
[[nodiscard]] RefusalFacts RefusalOf(Refusal why, const SourceLayout& layout);

inline constexpr int MaxSampleCount = 32767;    // the viewer's 16-bit signed count
inline constexpr int MaxSampleInterval = 32767; // microseconds, likewise

// From the 400 bytes of the binary file header. The sample count or interval stay 0 where
// the binary header holds none; CompleteFromTraceHeader then takes them from a trace.
// Overrides replace what the fields would say.
[[nodiscard]] LayoutOutcome ReadBinaryHeader(const unsigned char* binaryHeader,
                                             const Overrides& overrides = {});

// Fills what the binary header left open from the first trace header (nullptr when the
// file has no trace) and checks the sample count and interval.
[[nodiscard]] LayoutOutcome CompleteFromTraceHeader(const SourceLayout& layout,
                                                    const unsigned char* traceHeader);

} // namespace segyconv
