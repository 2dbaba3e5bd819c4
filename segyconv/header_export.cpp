#include "segyconv/header_export.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

#include "files/whole_file.h"
#include "segy/header_rows.h"
#include "segy/header_table.h"
#include "segy/trace_file.h"
#include "segyconv/determination.h"
#include "segyconv/input_file.h"
#include "segyconv/output_file.h"
#include "segyconv/refusal.h"

namespace segyconv {

namespace {

HeadersOutcome Stop(HeadersStatus status, std::string message) {
  return {status, std::move(message), 0};
}

constexpr std::int64_t PassRows = 4096;

} // namespace

HeadersOutcome WriteTraceHeaders(const std::string& input, const std::string& csv,
                                 const Overrides& given, bool replace) {
  const InputFile in(input);
  struct stat inputStat {};
  if (std::string why = InputRefusal(in, input, inputStat); !why.empty()) {
    return Stop(HeadersStatus::Refused, std::move(why));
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
  in.Blocking();

  const DetermineOutcome determined = Determine(in.Fd(), inputStat.st_size, input, given);
  HeaderRowsLayout rowsLayout;
  segy_standard::ByteOrder order = segy_standard::ByteOrder::LittleEndian;
  int revision = 1;
  switch (determined.Status) {
  case DetermineStatus::Determined:
    rowsLayout = {determined.Facts.Layout.FirstTraceOffset,
                  determined.Facts.Layout.InputRecordLength(),
                  static_cast<std::int64_t>(determined.Facts.Traces)};
    order = determined.Facts.Layout.Order;
    revision = determined.Facts.Layout.MajorRevision;
    break;
  case DetermineStatus::Refused: {
    // A file already in PC format is not converted, but its headers are there to read, as
    // the viewer reads them.
    TraceFile pc;
    if (determined.Refused.Why != Refusal::PcFormat || pc.Open(input) != LoadStatus::Loaded) {
      return Stop(HeadersStatus::Refused, input + ": " + RefusalText(determined.Refused));
    }
    rowsLayout = {segy_standard::FirstTraceOffset, pc.Layout().RecordLength,
                  pc.Layout().TraceCount};
    revision = header_table::MajorRevision(
        std::span<const unsigned char, segy_standard::BinaryHeaderSize>(
            determined.Facts.Head.data() + segy_standard::TextualHeaderSize,
            segy_standard::BinaryHeaderSize),
        order);
    break;
  }
  case DetermineStatus::Failed:
    return Stop(HeadersStatus::Failed,
                "cannot read " + input + ": " + std::strerror(determined.Error));
  }

  TraceHeaderRows rows;
  const std::int64_t traces = rowsLayout.TraceCount;
  if (rows.Open(input, rowsLayout) != HeaderRowsStatus::Read) {
    return Stop(HeadersStatus::Refused, "cannot open " + input + ": " + std::strerror(errno));
  }
  const std::vector<header_table::Column> columns =
      header_table::TraceColumns(revision);
  std::string text;
  header_table::AppendCsvHeader(columns, text);
  std::vector<unsigned char> buffer(static_cast<std::size_t>(PassRows) *
                                    segy_standard::TraceHeaderSize);
  for (std::int64_t first = 0; first < traces; first += PassRows) {
    const std::int64_t n = std::min(PassRows, traces - first);
    if (rows.ReadRange(first, n, buffer) != HeaderRowsStatus::Read) {
      return Stop(HeadersStatus::Failed,
                  "cannot read " + input + " at trace " + std::to_string(first));
    }
    for (std::int64_t k = 0; k < n; ++k) {
      header_table::AppendCsvRow(
          first + k, columns,
          buffer.data() + static_cast<std::size_t>(k) * segy_standard::TraceHeaderSize,
          order, text);
    }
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
  return {HeadersStatus::Written, {}, static_cast<std::uint64_t>(traces)};
}

} // namespace segyconv
