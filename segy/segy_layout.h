#pragma once
// The part of the SEG-Y layout that the viewer reads, for files whose numbers are all
// little-endian ("PC format"). Offsets are bytes; file offsets count from the start of
// the file, field offsets from the start of their header.

#include <cstdint>

// Capacity of a trace's sample store: every positive 16-bit sample count fits.
inline constexpr int MaxTraceSamples = 32768;

namespace segy_layout {

inline constexpr std::int64_t TextualHeaderSize = 3200;
inline constexpr std::int64_t BinaryHeaderOffset = TextualHeaderSize;
inline constexpr int BinaryHeaderItems = 200; // read as two-byte items
inline constexpr int BinaryHeaderItemSize = 2;
inline constexpr int BinaryHeaderSize = BinaryHeaderItems * BinaryHeaderItemSize;
// No extended textual headers are recognised: the first record always starts here.
inline constexpr std::int64_t FirstTraceOffset = BinaryHeaderOffset + BinaryHeaderSize;
static_assert(BinaryHeaderSize == 400 && FirstTraceOffset == 3600);

// Binary file header fields, all 16-bit signed.
enum BinaryHeaderField : int {
  SampleIntervalField = 16, // microseconds
  SampleCountField = 20,    // samples per trace, the same for every trace
  FormatCodeField = 24,     // sample encoding
};

inline constexpr int TraceHeaderSize = 240;

// Trace header fields.
enum TraceHeaderField : int {
  TraceIdCodeField = 28, // 16-bit signed
  DelayTimeField = 108,  // 16-bit signed, milliseconds
  ExtraDelayField = 212, // 32-bit signed, milliseconds
};
static_assert(ExtraDelayField + 4 <= TraceHeaderSize);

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
