#pragma once
// Converts the headers and trace records of a standard SEG-Y file, laid out as SourceLayout
// says, to the PC format the viewer reads: every header field little-endian by its own
// width, samples as little-endian IEEE singles (code 1) or 16-bit integers (code 3), and
// trace bytes 213-216 holding the extra delay that makes the viewer's first-sample time
// equal the recording delay.

#include <cstdint>
#include <string>

#include "segy/sample_formats.h"
#include "segy/textual_header.h"
#include "segyconv/source_layout.h"

namespace segyconv {

// The time scalars the standard allows (bytes 215-216); 0 means 1.
[[nodiscard]] bool IsStandardTimeScalar(std::int64_t scalar);

// The recording delay in whole milliseconds: delay × scalar, or delay / −scalar rounded to
// nearest with ties to even. A scalar outside the standard's set counts as 1.
struct ScaledDelay {
  std::int64_t Milliseconds;
  bool Rounded;
};
[[nodiscard]] ScaledDelay ScaleDelay(std::int64_t delay, std::int64_t scalar);

// The 3200-byte textual header, written as ASCII.
segy_standard::TextEncoding ConvertTextualHeader(const unsigned char* in, unsigned char* out);

// The 400-byte binary header. Fields that describe the source's encoding are rewritten:
// format code, samples per trace and interval (16-bit, as the viewer reads them); revision,
// byte-order constant, extended textual header count, first-trace offset and trailer count
// become 0, since the output follows no revision and has none of them.
void ConvertBinaryHeader(const SourceLayout& layout, const unsigned char* in, unsigned char* out);

// The trace header gives another sample count than the layout's (0 counts as agreeing).
[[nodiscard]] bool DisagreesWithLayout(const SourceLayout& layout, const unsigned char* header);

// Why a record whose header gives another sample count cannot be converted, when the file
// size does not show that count to be stale; and where a record lies, for the messages.
[[nodiscard]] std::string OtherLengthRefusal(std::uint64_t count, int layoutCount);
[[nodiscard]] std::string TraceAt(std::uint64_t trace, std::int64_t offset);

struct RecordNotes {
  bool HeldBytes213To216 = false; // the source had non-zero bytes there
  bool DelayRounded = false;
  bool OddTimeScalar = false;
  bool Dead = false;             // trace identification code 2 or negative
  bool OtherSampleCount = false; // a stale count where the layout trusts the record length
};

struct RecordOutcome {
  bool Converted = false;
  std::string Refusal; // names the field when the record cannot be converted
};

// One record: layout.InputRecordLength() bytes in, layout.OutputRecordLength() bytes out. A
// padded record's bytes 115-116 give the padded count, as its output record holds.
[[nodiscard]] RecordOutcome ConvertRecord(const SourceLayout& layout, const unsigned char* in,
                                          unsigned char* out, segy_standard::SampleChanges& changes,
                                          RecordNotes& notes);

} // namespace segyconv
