#pragma once
// What INPUT is, decided in small steps, each with a typed result and where it came from:
// Seismic Unix or SEG-Y, byte order, revision, extended textual headers, sample format (and
// the IBM or IEEE test on the samples), sample count and interval, the record length that
// the file size allows, the trace count. The conversion, --info and every refusal read the
// same Determination, so they never disagree. Reads INPUT only; writes nothing.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "segy/ibm_evidence.h"
#include "segy/segy_file.h"
#include "segy/segy_standard.h"
#include "segy/textual_header.h"
#include "segyconv/overrides.h"
#include "segyconv/refusal.h"
#include "segyconv/sample_test.h"
#include "segyconv/source_layout.h"

namespace segyconv {

enum class FileKind { Segy, SeismicUnix };

enum class ValueSource {
  BinaryHeader,
  ExtendedField,    // revision 2's wider field in the binary header
  FirstTraceHeader, // bytes 115-116 or 117-118 of the first trace
  LongestTrace,     // --pad: the longest of traces of differing lengths
  Override,
};

enum class FormatSource { BinaryHeader, Override, SampleTest, SeismicUnix };

enum class ExtendedVerdict {
  None,
  Counted,            // bytes 3505-3506, revision 1 or later
  UntilEndText,       // -1: up to the EndText stanza
  FromTraceOffset,    // revision 2's byte offset of the first trace
  Rev0Counted,        // revision 0 with a count that the size and the text confirm
  Rev0CountedNotText, // revision 0, blocks not all text, but only with them the size fits
  Rev0Ignored,        // revision 0 with a count that they do not
};

enum class Rev0Doubt {
  None,
  Negative,        // neither a count nor -1
  FileTooShort,    // the file ends before the counted headers do
  NotText,         // the bytes where they would lie are no text
  NoEndText,       // -1, but no header with the EndText stanza follows
  NotWholeRecords, // with them, the traces do not fill the file exactly
};

// The count the binary header gives did not fill the file exactly; the first trace's did.
enum class CountWarning { None, BinaryCountMisfits };

struct Determination {
  FileKind Kind = FileKind::Segy;
  // Kind and Layout.Order come from the file's headers, not from a refusal before them.
  bool Recognised = false;
  std::int64_t Size = 0;
  // The textual and binary headers in the source's order (written for Seismic Unix).
  std::array<unsigned char, segy_standard::FirstTraceOffset> Head{};
  SourceLayout Layout;
  FormatSource FormatFrom = FormatSource::BinaryHeader;
  ValueSource CountFrom = ValueSource::BinaryHeader;
  ValueSource IntervalFrom = ValueSource::BinaryHeader;
  int BinaryCount = 0;     // as the binary header gives it (0: none)
  int FirstTraceCount = 0; // bytes 115-116 of the first trace
  CountWarning Count = CountWarning::None;
  ExtendedVerdict Extended = ExtendedVerdict::None;
  Rev0Doubt Rev0Why = Rev0Doubt::None;
  int Rev0TextBlocks = 0; // of the counted blocks, those that are text before one that is not
  segy_standard::TextEncoding Text = segy_standard::TextEncoding::Ascii;
  std::uint64_t Traces = 0;
  std::int64_t IncompleteRecordBytes = 0; // of a last record left out
  std::int64_t IgnoredTrailingBytes = 0;  // past the traces the binary header counts
  int ShortestTrace = 0;                  // traces of differing lengths: their extremes
  int LongestTrace = 0;
  SampleTest Test;
};

enum class DetermineStatus { Determined, Refused, Failed };

struct DetermineOutcome {
  DetermineStatus Status = DetermineStatus::Failed;
  Determination Facts;  // as far as the steps got
  RefusalFacts Refused; // Refused: why
  int Error = 0;        // Failed: the errno of the read
};

// `size` is the file's size at the start; `name` goes into a Seismic Unix file's new
// textual header. With overrides, the file is also read without them: when that reading
// recognises the file, every fact the overrides do not name must come out the same.
[[nodiscard]] DetermineOutcome Determine(const SegyFile& in, std::int64_t size,
                                         const std::string& name, const Overrides& overrides);

// Traces whose header gives another sample count than the one used (0 counts as agreeing).
struct TraceCountScan {
  std::uint64_t Disagreeing = 0;
  std::vector<std::uint64_t> First; // their numbers from 0, at most FirstFewTraces
};
inline constexpr std::size_t FirstFewTraces = 5;
void NoteDisagreement(TraceCountScan& scan, std::uint64_t trace);
// Reads every trace header; false with errno set when a read fails.
[[nodiscard]] bool ScanTraceCounts(const SegyFile& in, const Determination& facts,
                                   TraceCountScan& scan);

// A record at `at` whose header disagrees with a count the file size allows: a stale count
// (Fixed), or the first of records that chain, each as long as its own header says, exactly
// to the end of the file. Then `facts` become the padded reading (Padded), or the chain is
// refused (Refused: `refused` says why, naming --pad when it is not given).
enum class ChainVerdict { Fixed, Padded, Refused, ReadFailed };
[[nodiscard]] ChainVerdict ChainFromDisagreement(const SegyFile& in, const Overrides& overrides,
                                                 Determination& facts, std::int64_t at,
                                                 RefusalFacts& refused);

// ScanTraceCounts, then ChainFromDisagreement at the first disagreeing trace: what --info and
// --headers read before they report. `chainRefused` with `refused` when the chain is refused.
[[nodiscard]] bool ScanTraceCounts(const SegyFile& in, const Overrides& overrides,
                                   Determination& facts, TraceCountScan& scan,
                                   RefusalFacts& refused, bool& chainRefused);

[[nodiscard]] const char* ValueSourceName(ValueSource source);
[[nodiscard]] const char* FormatSourceName(FormatSource source);
[[nodiscard]] const char* Rev0DoubtText(Rev0Doubt doubt);

} // namespace segyconv
