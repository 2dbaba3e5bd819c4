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

  const DetermineOutcome determined = Determine(in, inputStat.st_size, input, given);
  RecordLayout records;
  segy_standard::ByteOrder order = segy_standard::ByteOrder::LittleEndian;
  int revision = 1;
  switch (determined.Status) {
  case DetermineStatus::Determined:
    records = {determined.Facts.Layout.FirstTraceOffset,
               determined.Facts.Layout.InputRecordLength(),
               static_cast<std::int64_t>(determined.Facts.Traces)};
    order = determined.Facts.Layout.Order;
    revision = determined.Facts.Layout.MajorRevision;
    break;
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
  if (std::int64_t failedAt = 0;
      header_table::AppendTraceHeadersCsv(rows, columns, order, text, failedAt) !=
      LoadStatus::Loaded) {
    return Stop(HeadersStatus::Failed,
                "cannot read " + input + " at trace " + std::to_string(failedAt));
  }

  // segy-to-pc's rules and words for OUTPUT hold for CSV as well.
  const files::WriteOutcome written =
      files::WriteFileWhole(csv, text, OutputExistingName(replace),
                            OutputWriteOptions(/*unnamedTemporary=*/true, /*durable=*/true));
  if (written.Status != files::WriteStatus::Written) {
    return Stop(written.Status == files::WriteStatus::NameExists ? HeadersStatus::Refused
                                                                 : HeadersStatus::Failed,
                OutputFailure(csv, written, OutputStage::Commit));
  }
  return {HeadersStatus::Written, {}, static_cast<std::uint64_t>(records.TraceCount)};
}

} // namespace segyconv
