#pragma once
// One conversion of a standard SEG-Y file to PC format, streamed record by record through
// buffers of a fixed size, so memory stays bounded whatever the file's size. INPUT is only
// read. OUTPUT appears complete or not at all (output_file.h).

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "segy/sample_formats.h"
#include "segy/textual_header.h"
#include "segyconv/determination.h"
#include "segyconv/overrides.h"
#include "segyconv/source_layout.h"

namespace segyconv {

struct ConvertProgress {
  std::uint64_t TracesDone = 0;
  std::uint64_t TracesTotal = 0;
  std::int64_t BytesDone = 0; // of INPUT
  std::int64_t BytesTotal = 0;
};

struct ConvertOptions {
  bool Replace = false;         // an existing OUTPUT may be replaced
  bool UnnamedTemporary = true; // off: always a named temporary (to test that path)
  bool Durable = true;          // fsync before OUTPUT gets its name; off only to measure
  std::size_t BufferBytes = std::size_t{1} << 20; // per buffer, in and out; at least one record
  std::function<void(const ConvertProgress&)> OnProgress; // after every buffer
  std::function<bool()> Cancelled;                        // asked after every buffer
  Overrides Given;                                        // what the user says the file is
};

struct ConvertSummary {
  Determination Facts; // the layout, the trace count and the bytes left out
  segy_standard::TextEncoding Text = segy_standard::TextEncoding::Ascii;
  std::uint64_t DeadTraces = 0;
  std::uint64_t HeldBytes213To216 = 0; // traces whose bytes 213-216 were replaced
  std::uint64_t DelaysRounded = 0;
  std::uint64_t OddTimeScalars = 0;
  segy_standard::SampleChanges Changes;
  TraceCountScan OtherCounts;      // stale trace-header sample counts
  std::uint64_t PaddedSamples = 0; // zeros added by --pad
  std::int64_t GrewTo = 0;         // INPUT's size at the end, when it grew while read
  double Seconds = 0.0;
};

enum class ConvertStatus {
  Converted,
  Refused,   // INPUT, OUTPUT or the options do not allow a conversion
  Failed,    // reading or writing failed midway
  Cancelled, // ConvertOptions::Cancelled said so; OUTPUT is left as it was
};

struct ConvertOutcome {
  ConvertStatus Status = ConvertStatus::Failed;
  std::string Message; // for Refused and Failed: names the file, and the trace and field
  ConvertSummary Summary;
};

// The end of every message about an INPUT that shrank or ended early during the conversion.
inline constexpr const char* ChangedWhileRead = "it changed while being read";

[[nodiscard]] ConvertOutcome ConvertFile(const std::string& input, const std::string& output,
                                         const ConvertOptions& options);

// The one-line report of a conversion.
[[nodiscard]] std::string SummaryLine(const std::string& input, const ConvertSummary& summary);

// What the conversion left out or chose on a doubt, one line each, for standard error or a
// message box.
[[nodiscard]] std::vector<std::string> ConversionWarnings(const std::string& input,
                                                          const ConvertSummary& summary);

} // namespace segyconv
