#include "segyconv/file_info.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "segy/sample_formats.h"
#include "segyconv/info_items.h"
#include "segyconv/input_file.h"
#include "segyconv/record_conversion.h"

namespace segyconv {

using namespace segy_standard;

namespace {

const char* KindName(FileKind kind) {
  return kind == FileKind::SeismicUnix ? "Seismic Unix" : "SEG-Y";
}

const char* ExtendedName(ExtendedVerdict verdict) {
  switch (verdict) {
  case ExtendedVerdict::None:
    return "none";
  case ExtendedVerdict::Counted:
    return "counted";
  case ExtendedVerdict::UntilEndText:
    return "up to the EndText stanza";
  case ExtendedVerdict::FromTraceOffset:
    return "from the byte offset of the first trace";
  case ExtendedVerdict::Rev0Counted:
    return "counted, revision 0";
  case ExtendedVerdict::Rev0CountedNotText:
    return "counted, revision 0, not plain text";
  case ExtendedVerdict::Rev0Ignored:
    return "ignored";
  }
  return "";
}

const char* VerdictName(IbmVerdict verdict) {
  switch (verdict) {
  case IbmVerdict::Ibm:
    return "ibm";
  case IbmVerdict::Ieee:
    return "ieee";
  case IbmVerdict::Undecided:
    return "undecided";
  }
  return "";
}

// The facts in order, for both renderings.
std::vector<InfoItem> Items(const std::string& input, const FileInfo& info) {
  const Determination& f = info.Facts;
  const SourceLayout& l = f.Layout;
  std::vector<InfoItem> items;
  const auto text = [&items](std::string key, std::string value) {
    items.push_back({std::move(key), std::move(value), InfoShape::Text});
  };
  const auto number = [&items](std::string key, auto value) {
    items.push_back({std::move(key), std::to_string(value), InfoShape::Number});
  };
  text("file", input);
  if (info.Status == InfoStatus::Unreadable) {
    text("conversion", "cannot read it: " + info.Reason);
    return items;
  }
  if (!info.Examined) {
    text("conversion", "would refuse: " + info.Reason);
    return items;
  }
  number("size", f.Size);
  const bool known = l.Format != nullptr;
  text("kind", KindName(f.Kind));
  if (known) {
    text("byte order", ByteOrderName(l.Order));
    text("byte order from", OrderEvidenceName(l.Evidence));
    number("revision", l.MajorRevision);
    number("format", l.Format->Code);
    text("format name", l.Format->Name);
    text("format from", FormatSourceName(f.FormatFrom));
  }
  if (known && l.SampleCount > 0) {
    number("samples", l.SampleCount);
    text("samples from", ValueSourceName(f.CountFrom));
    number("binary header samples", f.BinaryCount);
    number("first trace samples", f.FirstTraceCount);
  }
  if (known && l.SampleInterval > 0) {
    number("interval us", l.SampleInterval);
    text("interval from", ValueSourceName(f.IntervalFrom));
  }
  if (known) {
    number("extended headers", l.ExtendedTextualHeaders);
    text("extended headers verdict", ExtendedName(f.Extended));
    if (f.Extended == ExtendedVerdict::Rev0Ignored) {
      number("extended headers counted", l.Rev0ExtendedCount);
      text("extended headers ignored because", Rev0DoubtText(f.Rev0Why));
    }
    number("first trace at", l.FirstTraceOffset);
  }
  if (info.Status == InfoStatus::WouldConvert) {
    number("traces", f.Traces);
    number("incomplete record bytes", f.IncompleteRecordBytes);
    number("ignored trailing bytes", f.IgnoredTrailingBytes);
  }
  text("text encoding", TextEncodingName(f.Text));
  if (info.Status == InfoStatus::WouldConvert) {
    number("disagreeing trace headers", info.OtherCounts.Disagreeing);
    std::string first;
    for (const std::uint64_t t : info.OtherCounts.First) {
      first += (first.empty() ? "" : ", ") + std::to_string(t);
    }
    items.push_back({"first disagreeing traces", first, InfoShape::NumberList});
    if (l.Padded) {
      number("shortest trace", f.ShortestTrace);
      number("longest trace", f.LongestTrace);
    }
  }
  if (f.Test.Ran) {
    number("ibm test traces", f.Test.Traces);
    number("ibm test samples", f.Test.Evidence.Samples);
    number("ibm test distinct values", f.Test.Evidence.Distinct);
    number("ibm test unnormalised", f.Test.Evidence.Unnormalised);
    items.push_back({"ibm test ieee chance", ChanceText(f.Test.Evidence), InfoShape::Number});
    text("ibm test verdict", VerdictName(f.Test.Verdict));
  }
  if (info.Status == InfoStatus::WouldConvert) {
    const SampleFormat* out = FindSampleFormat(l.Format->OutputCode);
    text("conversion",
         "would write " + std::to_string(info.OutputBytes) + " bytes: " + std::to_string(f.Traces) +
             " traces of " + std::to_string(l.SampleCount) + " samples at " +
             std::to_string(l.SampleInterval) + " us as PC format " + std::to_string(out->Code) +
             " (" + (out->Code == IeeeOutputCode ? "4-byte IEEE float" : out->Name) + ")");
  } else {
    text("conversion", "would refuse: " + info.Reason);
  }
  return items;
}

} // namespace

FileInfo InspectFile(const std::string& input, const Overrides& overrides) {
  FileInfo info;
  SegyFile in;
  struct stat st {};
  switch (const InputCheck check = OpenInput(input, in, st); check.Status) {
  case InputStatus::Readable:
    break;
  case InputStatus::OpenFailed:
  case InputStatus::StatFailed:
    info.Reason = std::strerror(check.Error);
    return info;
  case InputStatus::NotRegular:
    info.Status = InfoStatus::WouldRefuse;
    info.Reason = "not a regular file";
    return info;
  }
  DetermineOutcome determined = Determine(in, st.st_size, input, overrides);
  info.Examined = true;
  info.Facts = std::move(determined.Facts);
  switch (determined.Status) {
  case DetermineStatus::Determined:
    break;
  case DetermineStatus::Refused:
    info.Status = InfoStatus::WouldRefuse;
    info.Reason = RefusalText(determined.Refused);
    return info;
  case DetermineStatus::Failed:
    info.Reason = std::strerror(determined.Error);
    return info;
  }
  RefusalFacts chainRefusal;
  bool chainRefused = false;
  if (!ScanTraceCounts(in, overrides, info.Facts, info.OtherCounts, chainRefusal, chainRefused)) {
    info.Reason = std::strerror(errno);
    return info;
  }
  if (chainRefused) {
    info.Status = InfoStatus::WouldRefuse;
    info.Reason = RefusalText(chainRefusal);
    return info;
  }
  const SourceLayout& l = info.Facts.Layout;
  if (info.OtherCounts.Disagreeing != 0 && !l.TrustRecordLength) {
    // The conversion stops at the first such trace, with these words.
    const std::uint64_t trace = info.OtherCounts.First.front();
    unsigned char header[TraceHeaderSize];
    const std::int64_t at =
        l.FirstTraceOffset + static_cast<std::int64_t>(trace) * l.InputRecordLength();
    if (ReadAt(in, header, sizeof header, at) != TraceHeaderSize) {
      info.Reason = std::strerror(errno);
      return info;
    }
    info.Status = InfoStatus::WouldRefuse;
    info.Reason =
        TraceAt(trace, at) + ": " +
        OtherLengthRefusal(LoadUnsigned(header, trace_field::SampleCount, l.Order), l.SampleCount);
    return info;
  }
  info.Status = InfoStatus::WouldConvert;
  info.OutputBytes = FirstTraceOffset + static_cast<std::int64_t>(info.Facts.Traces) *
                                            info.Facts.Layout.OutputRecordLength();
  return info;
}

std::string InfoText(const std::string& input, const FileInfo& info) {
  return InfoItemsText(Items(input, info));
}

std::string InfoJson(const std::string& input, const FileInfo& info) {
  return InfoItemsJson(Items(input, info));
}

} // namespace segyconv
