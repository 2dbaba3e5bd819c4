#include "segyconv/file_info.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "segy/sample_formats.h"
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

enum class Shape { Text, Number, NumberList };

// The facts in order, as (key, value, shape) for both renderings; a list is ", "-separated.
struct Item {
  std::string Key;
  std::string Value;
  Shape Is;
};

std::vector<Item> Items(const std::string& input, const FileInfo& info) {
  const Determination& f = info.Facts;
  const SourceLayout& l = f.Layout;
  std::vector<Item> items;
  const auto text = [&items](std::string key, std::string value) {
    items.push_back({std::move(key), std::move(value), Shape::Text});
  };
  const auto number = [&items](std::string key, auto value) {
    items.push_back({std::move(key), std::to_string(value), Shape::Number});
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
    items.push_back({"first disagreeing traces", first, Shape::NumberList});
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
    items.push_back({"ibm test ieee chance", ChanceText(f.Test.Evidence), Shape::Number});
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

// Bytes of the UTF-8 sequence at s[at], or 0 when it is not one (overlong forms, surrogates
// and code points above U+10FFFF included).
std::size_t Utf8Length(const std::string& s, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char lead = byte(at);
  std::size_t length;
  std::uint32_t point;
  if (lead < 0x80) {
    return 1;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, point = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, point = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, point = lead & 0x07u;
  } else {
    return 0;
  }
  if (at + length > s.size()) {
    return 0;
  }
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) {
      return 0;
    }
    point = (point << 6) | (byte(at + i) & 0x3Fu);
  }
  const bool overlong = (length == 3 && point < 0x800) || (length == 4 && point < 0x10000);
  const bool surrogate = point >= 0xD800 && point <= 0xDFFF;
  return overlong || surrogate || point > 0x10FFFF ? 0 : length;
}

// A file name is bytes, JSON text is Unicode: bytes that are no UTF-8 become U+FFFD.
std::string JsonString(const std::string& s) {
  std::string out = "\"";
  for (std::size_t at = 0; at < s.size();) {
    const auto u = static_cast<unsigned char>(s[at]);
    const std::size_t length = Utf8Length(s, at);
    if (length == 0) {
      out += "\\ufffd";
      ++at;
    } else if (u == '"' || u == '\\') {
      out += '\\';
      out += s[at++];
    } else if (u < 0x20 || u == 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", u);
      out += escaped;
      ++at;
    } else {
      out.append(s, at, length);
      at += length;
    }
  }
  return out + "\"";
}

std::string JsonValue(const Item& item) {
  switch (item.Is) {
  case Shape::Text:
    return JsonString(item.Value);
  case Shape::Number:
    return item.Value;
  case Shape::NumberList:
    return "[" + item.Value + "]";
  }
  return "";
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
  std::string text;
  for (const Item& item : Items(input, info)) {
    text += item.Key + ": " + item.Value + "\n";
  }
  return text;
}

std::string InfoJson(const std::string& input, const FileInfo& info) {
  std::string json = "{";
  for (const Item& item : Items(input, info)) {
    std::string key = item.Key;
    for (char& c : key) {
      c = c == ' ' ? '_' : c;
    }
    json += (json.size() == 1 ? "" : ", ") + JsonString(key) + ": " + JsonValue(item);
  }
  return json + "}\n";
}

} // namespace segyconv
