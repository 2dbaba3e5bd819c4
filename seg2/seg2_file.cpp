#include "seg2/seg2_file.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <numeric>
#include <string_view>
#include <utility>

namespace seg2 {

namespace {

using Bytes = std::span<const unsigned char>;

Seg2Outcome Refuse(Seg2Problem problem, std::int64_t byte, int trace, const char* field,
                   std::uint64_t value = 0, std::string quoted = {}) {
  return {Seg2Status::Refused, {problem, byte, trace, field, value, std::move(quoted)}};
}

const Seg2Outcome Fine{};

std::string_view TextAt(Bytes bytes, std::int64_t first, std::int64_t last) {
  return {reinterpret_cast<const char*>(bytes.data()) + first,
          static_cast<std::size_t>(last - first)};
}

// The strings of [first, end): each behind its pointer to the next, ended by the terminator;
// a zero pointer, or too little room for one, ends the list.
Seg2Outcome ReadStrings(Bytes bytes, ByteOrder order, std::int64_t first, std::int64_t end,
                        const std::string& terminator, int trace, std::vector<KeywordString>& out) {
  std::int64_t at = first;
  while (end - at >= StringPointerWidth) {
    const auto next =
        static_cast<std::int64_t>(LoadUnsigned(bytes.data() + at, StringPointerWidth, order));
    if (next == 0) {
      break;
    }
    if (next > end - at) {
      return Refuse(Seg2Problem::StringOutsideBlock, at, trace, "string pointer",
                    static_cast<std::uint64_t>(next));
    }
    const std::string_view room = next > StringPointerWidth
                                      ? TextAt(bytes, at + StringPointerWidth, at + next)
                                      : std::string_view();
    const std::size_t stop = room.find(terminator);
    if (stop == std::string_view::npos) {
      return Refuse(Seg2Problem::StringUnterminated, at, trace, "string",
                    static_cast<std::uint64_t>(next), std::string(room.substr(0, 60)));
    }
    out.push_back(SplitKeyword(at, std::string(room.substr(0, stop))));
    at += next;
  }
  return Fine;
}

std::optional<std::int64_t> ParseInteger(std::string_view text) {
  std::int64_t value = 0;
  const char* first = text.data() + (!text.empty() && text.front() == '+' ? 1 : 0);
  const char* last = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(first, last, value);
  if (ec != std::errc() || ptr != last || first == last) {
    return std::nullopt;
  }
  return value;
}

enum class Kind { Number, Location, Integer, Text, Note };

struct TypedKeyword {
  const char* Name;
  Kind Type;
};

// What each block's typed keywords are; every other keyword stays text only.
constexpr TypedKeyword FileTyped[] = {
    {"ACQUISITION_DATE", Kind::Text}, {"ACQUISITION_TIME", Kind::Text},
    {"COORDINATE_UNITS", Kind::Text}, {"UNITS", Kind::Text},
    {"INSTRUMENT", Kind::Text},       {"NOTE", Kind::Note},
};
constexpr TypedKeyword TraceTyped[] = {
    {"SAMPLE_INTERVAL", Kind::Number},
    {"DELAY", Kind::Number},
    {"DESCALING_FACTOR", Kind::Number},
    {"RECEIVER_LOCATION", Kind::Location},
    {"SOURCE_LOCATION", Kind::Location},
    {"RECEIVER_STATION_NUMBER", Kind::Number},
    {"SOURCE_STATION_NUMBER", Kind::Number},
    {"CHANNEL_NUMBER", Kind::Integer},
    {"SHOT_SEQUENCE_NUMBER", Kind::Integer},
    {"STACK", Kind::Integer},
    {"TRACE_TYPE", Kind::Text},
    {"NOTE", Kind::Note},
};

template <std::size_t N>
const TypedKeyword* FindTyped(const TypedKeyword (&table)[N], const std::string& keyword) {
  for (const TypedKeyword& typed : table) {
    if (keyword == typed.Name) {
      return &typed;
    }
  }
  return nullptr;
}

// Sets a typed slot once; the same value again is no fault, another one is.
template <typename T>
Seg2Outcome SetOnce(std::optional<T>& slot, T value, const KeywordString& s, int trace,
                    const char* name) {
  if (slot && !(*slot == value)) {
    return Refuse(Seg2Problem::KeywordTwice, s.Offset, trace, name, 0, s.Value);
  }
  slot = std::move(value);
  return Fine;
}

Seg2Outcome TypeFileString(const KeywordString& s, const std::string& lineEnd, FileKeywords& k) {
  const TypedKeyword* typed = FindTyped(FileTyped, s.Keyword);
  if (typed == nullptr) {
    return Fine;
  }
  const std::string_view name = typed->Name;
  if (typed->Type == Kind::Note) {
    for (std::string& line : NoteLines(s.Value, lineEnd)) {
      k.Note.push_back(std::move(line));
    }
    return Fine;
  }
  std::optional<std::string>& slot = name == "ACQUISITION_DATE"   ? k.AcquisitionDate
                                     : name == "ACQUISITION_TIME" ? k.AcquisitionTime
                                     : name == "INSTRUMENT"       ? k.Instrument
                                                                  : k.Units;
  std::string value = s.Value;
  if (&slot == &k.Units) {
    for (char& c : value) {
      c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
  }
  return SetOnce(slot, std::move(value), s, -1, typed->Name);
}

Seg2Outcome TypeTraceString(const KeywordString& s, const std::string& lineEnd, int trace,
                            TraceKeywords& k) {
  const TypedKeyword* typed = FindTyped(TraceTyped, s.Keyword);
  if (typed == nullptr) {
    return Fine;
  }
  const std::string_view name = typed->Name;
  const auto bad = [&] {
    return Refuse(Seg2Problem::BadNumber, s.Offset, trace, typed->Name, 0, s.Value);
  };
  switch (typed->Type) {
  case Kind::Note:
    for (std::string& line : NoteLines(s.Value, lineEnd)) {
      k.Note.push_back(std::move(line));
    }
    return Fine;
  case Kind::Text: { // TRACE_TYPE
    std::string value = s.Value;
    for (char& c : value) {
      c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return SetOnce(k.TraceType, std::move(value), s, trace, typed->Name);
  }
  case Kind::Integer: {
    const std::optional<std::int64_t> value = ParseInteger(s.Value);
    if (!value) {
      return bad();
    }
    std::optional<std::int64_t>& slot = name == "CHANNEL_NUMBER"         ? k.ChannelNumber
                                        : name == "SHOT_SEQUENCE_NUMBER" ? k.ShotSequenceNumber
                                                                         : k.Stack;
    return SetOnce(slot, *value, s, trace, typed->Name);
  }
  case Kind::Number: {
    const std::optional<Decimal> value = ParseDecimal(s.Value);
    if (!value) {
      return bad();
    }
    std::optional<Decimal>& slot = name == "SAMPLE_INTERVAL"           ? k.SampleInterval
                                   : name == "DELAY"                   ? k.Delay
                                   : name == "DESCALING_FACTOR"        ? k.DescalingFactor
                                   : name == "RECEIVER_STATION_NUMBER" ? k.ReceiverStationNumber
                                                                       : k.SourceStationNumber;
    return SetOnce(slot, *value, s, trace, typed->Name);
  }
  case Kind::Location: {
    const std::vector<std::string_view> words = Words(s.Value);
    if (words.empty() || words.size() > 3) {
      return bad();
    }
    std::vector<Decimal> values;
    for (const std::string_view word : words) {
      const std::optional<Decimal> value = ParseDecimal(word);
      if (!value) {
        return bad();
      }
      values.push_back(*value);
    }
    std::vector<Decimal>& slot =
        name == "RECEIVER_LOCATION" ? k.ReceiverLocation : k.SourceLocation;
    if (!slot.empty() && slot != values) {
      return Refuse(Seg2Problem::KeywordTwice, s.Offset, trace, typed->Name, 0, s.Value);
    }
    slot = std::move(values);
    return Fine;
  }
  }
  return Fine;
}

// Fixed part, pointer sub-block and terminators; `out` gets what they say.
Seg2Outcome ReadFileBlock(Bytes bytes, Seg2File& out, std::uint64_t& pointerBlock,
                          std::uint64_t& traces) {
  const auto size = static_cast<std::int64_t>(bytes.size());
  if (size < FixedPartSize) {
    const std::optional<ByteOrder> order = FileByteOrder(bytes);
    if (!order) {
      return Refuse(Seg2Problem::WrongBlockId, 0, -1, file_field::BlockId.Name,
                    size >= 2 ? LoadUnsigned(bytes.data(), 2, ByteOrder::LittleEndian) : 0);
    }
    return Refuse(Seg2Problem::ShortFile, size, -1, "file descriptor block",
                  static_cast<std::uint64_t>(size));
  }
  const std::optional<ByteOrder> order = FileByteOrder(bytes);
  if (!order) {
    return Refuse(Seg2Problem::WrongBlockId, 0, -1, file_field::BlockId.Name,
                  LoadUnsigned(bytes.data(), 2, ByteOrder::LittleEndian));
  }
  const unsigned char* b = bytes.data();
  out.Order = *order;
  const std::uint64_t revision = LoadField(b, file_field::Revision, *order);
  if (revision > KnownRevision) {
    return Refuse(Seg2Problem::UnknownRevision, file_field::Revision.Offset, -1,
                  file_field::Revision.Name, revision);
  }
  out.Revision = static_cast<int>(revision);
  pointerBlock = LoadField(b, file_field::PointerBlockSize, *order);
  traces = LoadField(b, file_field::TraceCount, *order);
  const std::uint64_t stringEnd = LoadField(b, file_field::StringTerminatorSize, *order);
  const std::uint64_t lineEnd = LoadField(b, file_field::LineTerminatorSize, *order);
  if (stringEnd < 1 || stringEnd > 2) {
    return Refuse(Seg2Problem::BadTerminatorSize, file_field::StringTerminatorSize.Offset, -1,
                  file_field::StringTerminatorSize.Name, stringEnd);
  }
  if (lineEnd > 2) {
    return Refuse(Seg2Problem::BadTerminatorSize, file_field::LineTerminatorSize.Offset, -1,
                  file_field::LineTerminatorSize.Name, lineEnd);
  }
  out.StringTerminator =
      std::string(TextAt(bytes, file_field::StringTerminator.Offset,
                         file_field::StringTerminator.Offset + static_cast<int>(stringEnd)));
  out.LineTerminator =
      std::string(TextAt(bytes, file_field::LineTerminator.Offset,
                         file_field::LineTerminator.Offset + static_cast<int>(lineEnd)));
  if (pointerBlock < traces * TracePointerWidth) {
    return Refuse(Seg2Problem::PointerBlockTooSmall, file_field::PointerBlockSize.Offset, -1,
                  file_field::PointerBlockSize.Name, pointerBlock, std::to_string(traces));
  }
  if (static_cast<std::int64_t>(FixedPartSize + pointerBlock) > size) {
    return Refuse(Seg2Problem::PointerBlockCutShort, FixedPartSize, -1,
                  file_field::PointerBlockSize.Name, pointerBlock, std::to_string(size));
  }
  return Fine;
}

Seg2Outcome ReadTraceBlock(Bytes bytes, ByteOrder order, std::int64_t at, int trace,
                           std::int64_t headEnd, const Seg2File& file, Seg2Trace& t) {
  const auto size = static_cast<std::int64_t>(bytes.size());
  t.BlockOffset = at;
  if (at < headEnd || at >= size) {
    return Refuse(Seg2Problem::TracePointerOutside,
                  FixedPartSize + static_cast<std::int64_t>(trace) * TracePointerWidth, trace,
                  "trace pointer", static_cast<std::uint64_t>(at), std::to_string(headEnd));
  }
  if (size - at < FixedPartSize) {
    return Refuse(Seg2Problem::TraceBlockCutShort, at, trace, "trace descriptor block",
                  static_cast<std::uint64_t>(size - at));
  }
  const unsigned char* b = bytes.data() + at;
  const std::uint64_t id = LoadField(b, trace_field::BlockId, order);
  if (id != TraceBlockId) {
    return Refuse(Seg2Problem::WrongTraceBlockId, at, trace, trace_field::BlockId.Name, id);
  }
  t.BlockSize = static_cast<std::uint32_t>(LoadField(b, trace_field::BlockSize, order));
  t.DataSize = static_cast<std::uint32_t>(LoadField(b, trace_field::DataSize, order));
  t.SampleCount = static_cast<std::uint32_t>(LoadField(b, trace_field::SampleCount, order));
  t.FormatCode = static_cast<int>(LoadField(b, trace_field::FormatCode, order));
  if (t.BlockSize < FixedPartSize) {
    return Refuse(Seg2Problem::TraceBlockTooSmall, at + trace_field::BlockSize.Offset, trace,
                  trace_field::BlockSize.Name, t.BlockSize);
  }
  if (t.BlockSize > size - at) {
    return Refuse(Seg2Problem::TraceBlockCutShort, at + trace_field::BlockSize.Offset, trace,
                  trace_field::BlockSize.Name, t.BlockSize, std::to_string(size - at));
  }
  t.DataOffset = at + t.BlockSize;
  if (t.DataSize > size - t.DataOffset) {
    return Refuse(Seg2Problem::DataBlockCutShort, at + trace_field::DataSize.Offset, trace,
                  trace_field::DataSize.Name, t.DataSize, std::to_string(size - t.DataOffset));
  }
  const DataFormat* format = FindDataFormat(t.FormatCode);
  if (format == nullptr) {
    return Refuse(Seg2Problem::UnknownFormatCode, at + trace_field::FormatCode.Offset, trace,
                  trace_field::FormatCode.Name, static_cast<std::uint64_t>(t.FormatCode));
  }
  if (!format->Read) {
    return Refuse(Seg2Problem::UnreadFormat, at + trace_field::FormatCode.Offset, trace,
                  trace_field::FormatCode.Name, static_cast<std::uint64_t>(t.FormatCode),
                  format->Name);
  }
  if (std::uint64_t{t.SampleCount} * static_cast<std::uint64_t>(format->Width) > t.DataSize) {
    return Refuse(Seg2Problem::SamplesExceedData, at + trace_field::SampleCount.Offset, trace,
                  trace_field::SampleCount.Name, t.SampleCount,
                  std::to_string(t.DataSize) + " " + std::to_string(format->Width));
  }
  if (const Seg2Outcome strings = ReadStrings(bytes, order, at + FixedPartSize, t.DataOffset,
                                              file.StringTerminator, trace, t.Strings);
      strings.Status != Seg2Status::Read) {
    return strings;
  }
  for (const KeywordString& s : t.Strings) {
    if (const Seg2Outcome typed = TypeTraceString(s, file.LineTerminator, trace, t.Keys);
        typed.Status != Seg2Status::Read) {
      return typed;
    }
  }
  if (!t.Keys.SampleInterval) {
    return Refuse(Seg2Problem::NoSampleInterval, at, trace, "SAMPLE_INTERVAL");
  }
  if (t.Keys.SampleInterval->Digits <= 0) {
    return Refuse(Seg2Problem::BadSampleInterval, at, trace, "SAMPLE_INTERVAL", 0,
                  std::to_string(t.Keys.SampleInterval->Value));
  }
  return Fine;
}

std::string IntervalText(const Seg2Trace& t) {
  for (const KeywordString& s : t.Strings) {
    if (s.Keyword == "SAMPLE_INTERVAL") {
      return s.Value;
    }
  }
  return {};
}

} // namespace

Seg2Outcome ReadSeg2(Bytes bytes, Seg2File& out) {
  Seg2File file;
  std::uint64_t pointerBlock = 0;
  std::uint64_t traces = 0;
  if (Seg2Outcome head = ReadFileBlock(bytes, file, pointerBlock, traces);
      head.Status != Seg2Status::Read) {
    return head;
  }
  const ByteOrder order = file.Order;
  const auto size = static_cast<std::int64_t>(bytes.size());
  const std::int64_t headEnd = FixedPartSize + static_cast<std::int64_t>(pointerBlock);

  std::vector<std::int64_t> pointers(traces);
  for (std::size_t i = 0; i < traces; ++i) {
    pointers[i] = static_cast<std::int64_t>(LoadUnsigned(
        bytes.data() + FixedPartSize + i * TracePointerWidth, TracePointerWidth, order));
  }
  // The file's strings run from the pointers to the first trace block.
  std::int64_t stringsEnd = size;
  for (const std::int64_t p : pointers) {
    if (p >= headEnd) {
      stringsEnd = std::min(stringsEnd, p);
    }
  }
  file.Traces.resize(traces);
  for (std::size_t i = 0; i < traces; ++i) {
    if (Seg2Outcome trace = ReadTraceBlock(bytes, order, pointers[i], static_cast<int>(i), headEnd,
                                           file, file.Traces[i]);
        trace.Status != Seg2Status::Read) {
      return trace;
    }
  }
  // Each block with its data must stand alone.
  std::vector<std::size_t> byPlace(traces);
  std::iota(byPlace.begin(), byPlace.end(), std::size_t{0});
  std::stable_sort(byPlace.begin(), byPlace.end(), [&file](std::size_t a, std::size_t b) {
    return file.Traces[a].BlockOffset < file.Traces[b].BlockOffset;
  });
  for (std::size_t k = 1; k < byPlace.size(); ++k) {
    const Seg2Trace& before = file.Traces[byPlace[k - 1]];
    const Seg2Trace& after = file.Traces[byPlace[k]];
    if (before.DataOffset + before.DataSize > after.BlockOffset) {
      return Refuse(Seg2Problem::BlocksOverlap, after.BlockOffset, static_cast<int>(byPlace[k]),
                    "trace pointer", byPlace[k - 1]);
    }
  }
  if (Seg2Outcome strings =
          ReadStrings(bytes, order, headEnd, stringsEnd, file.StringTerminator, -1, file.Strings);
      strings.Status != Seg2Status::Read) {
    return strings;
  }
  for (const KeywordString& s : file.Strings) {
    if (Seg2Outcome typed = TypeFileString(s, file.LineTerminator, file.Keys);
        typed.Status != Seg2Status::Read) {
      return typed;
    }
  }
  for (std::size_t i = 1; i < traces; ++i) {
    if (!(*file.Traces[i].Keys.SampleInterval == *file.Traces[0].Keys.SampleInterval)) {
      return Refuse(Seg2Problem::DifferingIntervals, file.Traces[i].BlockOffset,
                    static_cast<int>(i), "SAMPLE_INTERVAL", 0,
                    IntervalText(file.Traces[i]) + " " + IntervalText(file.Traces[0]));
    }
  }
  out = std::move(file);
  return Fine;
}

std::string RefusalText(const std::string& file, const Seg2Refusal& r) {
  const std::string value = std::to_string(r.Value);
  std::string why;
  switch (r.Problem) {
  case Seg2Problem::ShortFile:
    why = "the file has " + value + " bytes, fewer than the " + std::to_string(FixedPartSize) +
          " of a file descriptor block";
    break;
  case Seg2Problem::WrongBlockId: {
    char hex[8];
    std::snprintf(hex, sizeof hex, "%04llX", static_cast<unsigned long long>(r.Value));
    why = std::string("0x") + hex +
          " (read little-endian), not 0x3A55 in either byte order: " + "not a SEG-2 file";
    break;
  }
  case Seg2Problem::UnknownRevision:
    why = value + ", a revision this reader does not know (it reads 1)";
    break;
  case Seg2Problem::BadTerminatorSize:
    why = value + " bytes, where the standard allows " +
          (std::strcmp(r.Field, file_field::StringTerminatorSize.Name) == 0 ? "1 or 2" : "0 to 2");
    break;
  case Seg2Problem::PointerBlockTooSmall:
    why = value + " bytes cannot hold the pointers of " + r.Quoted + " traces (4 bytes each)";
    break;
  case Seg2Problem::PointerBlockCutShort:
    why = value + " bytes run past the end of the file (" + r.Quoted + " bytes)";
    break;
  case Seg2Problem::TracePointerOutside:
    why = value + " lies outside the file's trace blocks (they start at byte " + r.Quoted +
          ", after the trace pointers)";
    break;
  case Seg2Problem::TraceBlockCutShort:
    why = "the file ends " + (r.Quoted.empty() ? value : r.Quoted) + " bytes into the block" +
          (r.Quoted.empty() ? "" : ", which says it has " + value);
    break;
  case Seg2Problem::WrongTraceBlockId: {
    char hex[8];
    std::snprintf(hex, sizeof hex, "%04llX", static_cast<unsigned long long>(r.Value));
    why = std::string("0x") + hex + ", not 0x4422";
    break;
  }
  case Seg2Problem::TraceBlockTooSmall:
    why =
        value + " bytes, fewer than the block's " + std::to_string(FixedPartSize) + " fixed bytes";
    break;
  case Seg2Problem::DataBlockCutShort:
    why = value + " bytes, but the file has " + r.Quoted + " after the trace descriptor block";
    break;
  case Seg2Problem::BlocksOverlap:
    why = "the trace's block overlaps the data of trace " + value;
    break;
  case Seg2Problem::UnknownFormatCode:
    why = value + " is not a format code of the standard (1 to 5)";
    break;
  case Seg2Problem::UnreadFormat:
    why = value + " (" + r.Quoted + ") is not read by the kit";
    break;
  case Seg2Problem::SamplesExceedData: {
    const std::size_t space = r.Quoted.find(' ');
    why = value + " samples of " + r.Quoted.substr(space + 1) +
          " bytes do not fit the data size of " + r.Quoted.substr(0, space) + " bytes";
    break;
  }
  case Seg2Problem::StringOutsideBlock:
    why = "the next string at " + value + " bytes from this one lies past the end of its block";
    break;
  case Seg2Problem::StringUnterminated:
    why = "\"" + r.Quoted + "\" has no string terminator before the next string";
    break;
  case Seg2Problem::BadNumber:
    why = "\"" + r.Quoted + "\" is not the number the keyword takes";
    break;
  case Seg2Problem::KeywordTwice:
    why = "given again as \"" + r.Quoted + "\", with another value";
    break;
  case Seg2Problem::NoSampleInterval:
    why = "the trace descriptor block has none";
    break;
  case Seg2Problem::BadSampleInterval:
    why = "it must be above zero";
    break;
  case Seg2Problem::DifferingIntervals: {
    const std::size_t space = r.Quoted.find(' ');
    why = r.Quoted.substr(0, space) + " s, but trace 0 has " + r.Quoted.substr(space + 1) +
          " s; traces of differing sample intervals cannot make one record";
    break;
  }
  }
  std::string where = file + ": byte " + std::to_string(r.Byte);
  if (r.Trace >= 0) {
    where += " (trace " + std::to_string(r.Trace) + ")";
  }
  return where + ": " + r.Field + ": " + why;
}

} // namespace seg2
