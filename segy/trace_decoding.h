#pragma once
// Decoding of the little-endian SEG-Y subset the viewer reads, as pure functions over byte
// spans that hold the bytes as they lie in the file: no files, no state, no output. The
// loader, the range reader and the fuzz targets all decode through these, so there is one
// reading of the format. Times are seconds, offsets bytes from the start of the file.

#include <cstdint>
#include <span>

#include "segy/load_status.h"
#include "segy/segy_layout.h"

// What the binary header says about every record of the file.
struct RecordFormat {
  std::int32_t SampleCount = 0;  // 1 ... 32767 once decoded
  double SampleInterval = 0.0;   // > 0 once decoded
  std::int16_t FormatCode = 0;   // 0 ... 4 once decoded
  bool TwoByteSamples = false;   // format code 3: 16-bit integer samples
  std::int32_t RecordLength = 0; // trace header plus samples
  bool operator==(const RecordFormat&) const = default;
};

// The records' format and how many whole records the file holds.
struct TraceFileLayout : RecordFormat {
  std::int64_t TraceCount = 0;
  bool operator==(const TraceFileLayout&) const = default;
};

// The trace header fields the viewer uses.
struct TraceHeaderValues {
  std::int16_t TraceIdCode = 0;
  std::int16_t DelayTime = 0;   // milliseconds
  std::int32_t ExtraDelay = 0;  // milliseconds, added to DelayTime
  double FirstSampleTime = 0.0; // (DelayTime + ExtraDelay) * 0.001
  bool operator==(const TraceHeaderValues&) const = default;
};

using BinaryHeaderBytes = std::span<const unsigned char, segy_layout::BinaryHeaderSize>;
using TraceHeaderBytes = std::span<const unsigned char, segy_layout::TraceHeaderSize>;

// Refusals in the load's order: BadFormatCode, BadSampleCount, BadSampleInterval. Writes
// everything but TraceCount (that needs the file's size), and only when the result is Loaded.
[[nodiscard]] LoadStatus DecodeBinaryHeader(BinaryHeaderBytes bytes, TraceFileLayout& layout);

[[nodiscard]] TraceHeaderValues DecodeTraceHeader(TraceHeaderBytes bytes);

// Decodes samples.size() samples from the front of raw, which must hold at least that many
// (2 or 4 bytes each). 16-bit samples convert exactly; 4-byte ones keep their bit pattern.
void DecodeSamples(std::span<const unsigned char> raw, bool twoByteSamples,
                   std::span<float> samples);

// The same for 4-byte samples already read into their store: nothing to do on a
// little-endian host.
void DecodeFourByteSamplesInPlace(std::span<float> samples);

// Dead by the loader's rule: identification code negative or 2.
[[nodiscard]] bool IsDeadTrace(std::int16_t traceIdCode);

// The spectrum window refuses dead traces; the trace window plots them like any other.
enum class DeadTraceCheck { Skip, Refuse };

// DeadTrace when the check refuses this code, else Loaded.
[[nodiscard]] LoadStatus ApplyDeadTraceRule(DeadTraceCheck check, std::int16_t traceIdCode);

// Where record traceNumber (from 0) starts. 64 bits: records of large files lie far beyond
// byte 2147483647.
[[nodiscard]] constexpr std::int64_t RecordOffset(const TraceFileLayout& layout,
                                                  std::int64_t traceNumber) {
  return segy_layout::FirstTraceOffset + traceNumber * layout.RecordLength;
}

// Whole records in a file of fileSize bytes; a trailing partial record does not count.
[[nodiscard]] constexpr std::int64_t WholeRecords(const TraceFileLayout& layout,
                                                  std::int64_t fileSize) {
  return fileSize <= segy_layout::FirstTraceOffset || layout.RecordLength <= 0
             ? 0
             : (fileSize - segy_layout::FirstTraceOffset) / layout.RecordLength;
}
