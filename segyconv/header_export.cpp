#include "segyconv/header_export.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

#include "files/whole_file.h"
#include "segy/header_csv.h"
#include "segy/header_rows.h"
#include "segy/header_table.h"
#include "segy/trace_decoding.h"
#include "segyconv/determination.h"
#include "segyconv/input_file.h"
#include "segyconv/output_file.h"
#include "segyconv/refusal.h"

namespace segyconv {

namespace {

HeadersOutcome Stop(HeadersStatus status, std::string message) {
  return {status, std::move(message), 0};
}

// segy-to-pc's rules and words for OUTPUT hold for CSV as well.
HeadersOutcome WriteCsv(const std::string& csv, const std::string& text, bool replace,
                        std::uint64_t traces) {
  const files::WriteOutcome written =
      files::WriteFileWhole(csv, text, OutputExistingName(replace),
                            OutputWriteOptions(/*unnamedTemporary=*/true, /*durable=*/true));
  if (written.Status != files::WriteStatus::Written) {
    return Stop(written.Status == files::WriteStatus::NameExists ? HeadersStatus::Refused
                                                                 : HeadersStatus::Failed,
                OutputFailure(csv, written, OutputStage::Commit));
  }
  return {HeadersStatus::Written, {}, traces};
}

// Padded traces: each header where the one before it says its record ends.
HeadersOutcome WriteChainedHeaders(const SegyFile& in, const std::string& input,
                                   const std::string& csv, const Determination& facts,
                                   bool replace) {
  const SourceLayout& l = facts.Layout;
  const std::vector<header_table::Column> columns = header_table::TraceColumns(l.MajorRevision);
  std::string text;
  header_table::AppendCsvHeader(columns, text);
  unsigned char header[segy_standard::TraceHeaderSize];
  std::int64_t at = l.FirstTraceOffset;
  for (std::uint64_t trace = 0; trace < facts.Traces; ++trace) {
    if (ReadAt(in, header, sizeof header, at) != segy_standard::TraceHeaderSize) {
      return Stop(HeadersStatus::Failed,
                  "cannot read " + input + " at trace " + std::to_string(trace));
    }
    header_table::AppendCsvRow(static_cast<std::int64_t>(trace), columns, header, l.Order, text);
    const auto count = static_cast<std::int64_t>(
        segy_standard::LoadUnsigned(header, segy_standard::trace_field::SampleCount, l.Order));
    at += segy_standard::TraceHeaderSize + count * l.Format->Width;
  }
  return WriteCsv(csv, text, replace, facts.Traces);
}

} // namespace

HeadersOutcome WriteTraceHeaders(const std::string& input, const std::string& csv,
                                 const Overrides& given, bool replace) {
  SegyFile in;
  struct stat inputStat {};
  if (const InputCheck check = OpenInput(input, in, inputStat);
      check.Status != InputStatus::Readable) {
    return Stop(HeadersStatus::Refused, InputRefusalText(input, check));
  }
  struct stat csvStat {};
  if (::stat(csv.c_str(), &csvStat) == 0 && csvStat.st_dev == inputStat.st_dev &&
      csvStat.st_ino == inputStat.st_ino) {
    return Stop(HeadersStatus::Refused,
                csv + " is the same file as " + input + "; the input is never changed");
  }
  // lstat: a dangling symbolic link is a name that exists too.
  if (!replace && ::lstat(csv.c_str(), &csvStat) == 0) {
    return Stop(HeadersStatus::Refused,
                OutputFailure(csv, {files::WriteStatus::NameExists, 0}, OutputStage::Open));
  }

  DetermineOutcome determined = Determine(in, inputStat.st_size, input, given);
  RecordLayout records;
  segy_standard::ByteOrder order = segy_standard::ByteOrder::LittleEndian;
  int revision = 1;
  switch (determined.Status) {
  case DetermineStatus::Determined: {
    // Traces of differing lengths show only in their headers: read them as the conversion
    // would, and follow their chain when they are padded.
    TraceCountScan scan;
    RefusalFacts refused;
    bool chainRefused = false;
    if (!ScanTraceCounts(in, given, determined.Facts, scan, refused, chainRefused)) {
      return Stop(HeadersStatus::Failed, "cannot read " + input + ": " + std::strerror(errno));
    }
    if (chainRefused) {
      return Stop(HeadersStatus::Refused, input + ": " + RefusalText(refused));
    }
    if (determined.Facts.Layout.Padded) {
      return WriteChainedHeaders(in, input, csv, determined.Facts, replace);
    }
    records = {determined.Facts.Layout.FirstTraceOffset,
               determined.Facts.Layout.InputRecordLength(),
               static_cast<std::int64_t>(determined.Facts.Traces)};
    order = determined.Facts.Layout.Order;
    revision = determined.Facts.Layout.MajorRevision;
    break;
  }
  case DetermineStatus::Refused: {
    // A file already in PC format is not converted, but its headers are there to read, as
    // the viewer reads them: its binary header, as the determination read it.
    const BinaryHeaderBytes binary(determined.Facts.Head.data() + segy_standard::TextualHeaderSize,
                                   segy_standard::BinaryHeaderSize);
    TraceFileLayout pc;
    if (determined.Refused.Why != Refusal::PcFormat ||
        DecodeBinaryHeader(binary, pc) != LoadStatus::Loaded) {
      return Stop(HeadersStatus::Refused, input + ": " + RefusalText(determined.Refused));
    }
    records = {segy_standard::FirstTraceOffset, pc.RecordLength,
               WholeRecords(pc, inputStat.st_size)};
    revision = header_table::MajorRevision(binary, order);
    break;
  }
  case DetermineStatus::Failed:
    return Stop(HeadersStatus::Failed,
                "cannot read " + input + ": " + std::strerror(determined.Error));
  }

  TraceHeaderRows rows;
  rows.Open(std::move(in), records);
  const std::vector<header_table::Column> columns = header_table::TraceColumns(revision);
  std::string text;
  if (std::int64_t failedAt = 0; header_table::AppendTraceHeadersCsv(
                                     rows, columns, order, text, failedAt) != LoadStatus::Loaded) {
    return Stop(HeadersStatus::Failed,
                "cannot read " + input + " at trace " + std::to_string(failedAt));
  }

  return WriteCsv(csv, text, replace, static_cast<std::uint64_t>(records.TraceCount));
}

} // namespace segyconv
