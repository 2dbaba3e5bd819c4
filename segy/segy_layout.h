#pragma once
// The part of the SEG-Y layout that the viewer reads, for files whose numbers are all
// little-endian ("PC format"). Offsets are bytes; file offsets count from the start of
// the file, field offsets from the start of their header. Sizes and positions come from the
// standard's tables (segy_standard.h); what the viewer reads its own way is asserted there.

#include <cstdint>

#include "segy/segy_standard.h"

// Capacity of a trace's sample store: every positive 16-bit sample count fits.
inline constexpr int MaxTraceSamples = 32768;

namespace segy_layout {

namespace binary_field = segy_standard::binary_field;
namespace trace_field = segy_standard::trace_field;

inline constexpr std::int64_t TextualHeaderSize = segy_standard::TextualHeaderSize;
inline constexpr std::int64_t BinaryHeaderOffset = TextualHeaderSize;
inline constexpr int BinaryHeaderSize = segy_standard::BinaryHeaderSize;
inline constexpr int BinaryHeaderItemSize = 2; // read as two-byte items
inline constexpr int BinaryHeaderItems = BinaryHeaderSize / BinaryHeaderItemSize;
// No extended textual headers are recognised: the first record always starts here.
inline constexpr std::int64_t FirstTraceOffset = segy_standard::FirstTraceOffset;

// Binary file header fields, all read as 16-bit signed.
enum BinaryHeaderField : int {
  SampleIntervalField = binary_field::SampleInterval.Offset, // microseconds
  SampleCountField = binary_field::SampleCount.Offset,       // samples per trace, the same for all
  FormatCodeField = binary_field::FormatCode.Offset,         // sample encoding
};
static_assert(binary_field::SampleInterval.Width == 2 && binary_field::SampleCount.Width == 2 &&
              binary_field::FormatCode.Width == 2);

inline constexpr int TraceHeaderSize = segy_standard::TraceHeaderSize;

// Trace header fields.
enum TraceHeaderField : int {
  TraceIdCodeField = trace_field::TraceIdCode.Offset, // 16-bit signed
  DelayTimeField = trace_field::DelayTime.Offset,     // 16-bit signed, milliseconds
  // 32-bit signed, milliseconds: the viewer's own reading of the bytes where the standard
  // has two 16-bit fields, the device/trace identifier and the time scalar.
  ExtraDelayField = trace_field::DeviceTraceIdentifier.Offset,
};
static_assert(trace_field::TraceIdCode.Width == 2 && trace_field::DelayTime.Width == 2);
static_assert(trace_field::DeviceTraceIdentifier.Width == 2 &&
              trace_field::TimeScalar.Offset == ExtraDelayField + 2 &&
              trace_field::TimeScalar.Width == 2);

// Format code 3 is 16-bit integers; 0, 1, 2 and 4 are all read as IEEE singles.
inline constexpr int MinFormatCode = 0;
inline constexpr int MaxFormatCode = 4;
inline constexpr int TwoByteFormatCode = 3;

[[nodiscard]] constexpr int SampleWidth(bool twoByteSamples) {
  return twoByteSamples ? 2 : 4;
}

// The record buffer holds the longest record at either sample width.
inline constexpr int MaxRecordLength = TraceHeaderSize + 4 * MaxTraceSamples;

} // namespace segy_layout
