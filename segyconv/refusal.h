#pragma once
// Why segy-to-pc refuses a file, as a typed value with the numbers its message quotes; the
// words are made in one place, RefusalText, from a switch that names every kind.

#include <cstdint>
#include <optional>
#include <string>

#include "segy/byte_order.h"
#include "segyconv/sample_test.h"

namespace segyconv {

enum class Refusal {
  // the binary header
  PcFormat,                  // Value: the little-endian format code
  ByteOrderUnknown,          // Value, Second: the format code big- and little-endian
  UnknownFormatCode,         // Value: the code, in Layout.Order
  FormatNotConvertible,      // Value: the code
  ExtendedCountTooLarge,     // Value: bytes 3269-3272
  ExtendedIntervalInvalid,   // Real: bytes 3273-3280
  FirstTraceOffsetInvalid,   // Unsigned: bytes 3521-3528
  ExtendedHeadersNegative,   // Value: bytes 3505-3506
  AdditionalTraceHeaders,    // Value: bytes 3507-3510
  TrailersWithoutTraceCount, //
  // the sample count and interval, as Layout holds them and where they came from
  NoSampleCount,
  TooManySamples,
  NoInterval,
  IntervalTooLong,
  // the file
  ShorterThanHeaders,         // Size
  ShorterThanExtendedHeaders, // Size, Layout
  NoEndText,                  // Value: the whole headers that follow
  Rev0HeadersPartlyText,      // Value: the count; Second: the blocks that are text
  OverridesMisfit,            // Size, Layout
  VariableLength,             // Value, Second: the shortest and longest trace
  LongestTraceTooLong,        // Second: the longest trace
  PadBelowLongest,            // Layout.SampleCount: --samples; Second: the longest trace
  SeismicUnixTooManySamples,  // Layout
  SeismicUnixBadInterval,     // Layout
  SeismicUnixFormat,          // Value: the format code given
  OverridesContradict,        // Changed, OwnReading, GivenReading
};

struct RefusalFacts {
  Refusal Why = Refusal::TrailersWithoutTraceCount;
  std::int64_t Value = 0;
  std::int64_t Second = 0;
  std::uint64_t Unsigned = 0;
  double Real = 0.0;
  // The layout as far as it was read (SourceLayout's fields of the same names).
  segy_standard::ByteOrder Order = segy_standard::ByteOrder::BigEndian;
  int SampleCount = 0;
  int SampleInterval = 0;
  bool CountFromTraceHeader = false;
  bool IntervalFromTraceHeader = false;
  bool CountFromExtendedField = false;
  bool IntervalFromExtendedField = false;
  int ExtendedTextualHeaders = 0;
  std::int64_t FirstTraceOffset = 0;
  int SampleWidth = 0;  // bytes
  bool HasTrace = true; // a first trace to take a missing count or interval from
  std::int64_t Size = 0;
  // Both readings of a first trace header's sample count, when the file was looked at as a
  // Seismic Unix one (ByteOrderUnknown, ShorterThanHeaders).
  std::optional<std::uint64_t> SeismicUnixBig;
  std::uint64_t SeismicUnixLittle = 0;
  std::optional<SampleTest> Test; // PcFormat: the samples test that kept the refusal
  // OverridesContradict: the fact changed, and the file read without and with the overrides.
  const char* Changed = "";
  std::string OwnReading;
  std::string GivenReading;
};

// The refusal in words, without the file's name.
[[nodiscard]] std::string RefusalText(const RefusalFacts& refusal);

} // namespace segyconv
