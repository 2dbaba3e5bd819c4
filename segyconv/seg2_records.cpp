#include "segyconv/seg2_records.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string_view>

#include "seg2/data_formats.h"
#include "seg2/shot_locations.h"
#include "segy/segy_standard.h"
#include "segyconv/source_layout.h"

namespace segyconv {

using seg2::Decimal;
using seg2::Seg2File;
using seg2::Seg2Trace;
using namespace segy_standard;

namespace {

// Trace-header fields the keywords fill, by the standard's 1-based positions.
struct Slot {
  int First;
  int Width;
};
constexpr Slot LineSequence{1, 4};
constexpr Slot FileSequence{5, 4};
constexpr Slot FieldRecord{9, 4};
constexpr Slot Channel{13, 4};
constexpr Slot SourcePoint{17, 4};
constexpr Slot TraceId{29, 2};
constexpr Slot Summed{31, 2};
constexpr Slot Offset{37, 4};
constexpr Slot ReceiverElevation{41, 4};
constexpr Slot SourceElevation{45, 4};
constexpr Slot ElevationScalar{69, 2};
constexpr Slot CoordinateScalar{71, 2};
constexpr Slot SourceX{73, 4};
constexpr Slot SourceY{77, 4};
constexpr Slot GroupX{81, 4};
constexpr Slot GroupY{85, 4};
constexpr Slot CoordinateUnits{89, 2};
constexpr Slot Delay{109, 2};
constexpr Slot Samples{115, 2};
constexpr Slot Interval{117, 2};
constexpr Slot Year{157, 2};
constexpr Slot DayOfYear{159, 2};
constexpr Slot Hour{161, 2};
constexpr Slot Minute{163, 2};
constexpr Slot Second{165, 2};

// Binary-header fields, positions from the start of the file.
constexpr Slot DataTraces{3213, 2};
constexpr Slot BinaryInterval{3217, 2};
constexpr Slot OriginalInterval{3219, 2};
constexpr Slot BinarySamples{3221, 2};
constexpr Slot OriginalSamples{3223, 2};
constexpr Slot FormatCode{3225, 2};
constexpr Slot SortingCode{3229, 2};
constexpr Slot MeasurementSystem{3255, 2};

// Every slot is a field of the standard's tables.
template <std::size_t N>
constexpr bool InTable(const std::array<HeaderField, N>& fields, Slot slot) {
  for (const HeaderField& f : fields) {
    if (f.First == slot.First && f.Width == slot.Width && f.Kind != Bytes) {
      return true;
    }
  }
  return false;
}
static_assert(InTable(TraceHeaderFields, Offset) && InTable(TraceHeaderFields, Summed) &&
              InTable(TraceHeaderFields, GroupX) && InTable(TraceHeaderFields, Delay) &&
              InTable(TraceHeaderFields, Second) && InTable(TraceHeaderFields, CoordinateUnits) &&
              InTable(TraceHeaderFields, SourcePoint) && InTable(TraceHeaderFields, Interval));
static_assert(InTable(BinaryHeaderFields, DataTraces) &&
              InTable(BinaryHeaderFields, MeasurementSystem) &&
              InTable(BinaryHeaderFields, FormatCode) && InTable(BinaryHeaderFields, SortingCode));

void Put(unsigned char* header, Slot slot, int headerFirst, std::int64_t value) {
  StoreUnsigned(header + (slot.First - headerFirst), slot.Width, ByteOrder::LittleEndian,
                static_cast<std::uint64_t>(value));
}

std::int64_t Min(Slot slot) {
  return slot.Width == 2 ? -32768 : std::numeric_limits<std::int32_t>::min();
}
std::int64_t Max(Slot slot) {
  return slot.Width == 2 ? 32767 : std::numeric_limits<std::int32_t>::max();
}

std::string SlotName(Slot slot) {
  return "bytes " + std::to_string(slot.First) + "-" + std::to_string(slot.First + slot.Width - 1);
}

// The string a typed keyword came from, for the messages.
const seg2::KeywordString* StringOf(const Seg2Trace& trace, std::string_view keyword) {
  for (const seg2::KeywordString& s : trace.Strings) {
    if (s.Keyword == keyword) {
      return &s;
    }
  }
  return nullptr;
}

Seg2BuildOutcome Refuse(Seg2ConvertProblem problem, int trace, std::int64_t byte, const char* field,
                        std::string quoted = {}, std::string limit = {}) {
  return {Seg2BuildStatus::Refused,
          {problem, trace, byte, field, std::move(quoted), std::move(limit)}};
}

Seg2BuildOutcome BeyondRange(const Seg2Trace& trace, int t, const char* keyword, Slot slot,
                             const std::string& unit = {}) {
  const seg2::KeywordString* s = StringOf(trace, keyword);
  return Refuse(Seg2ConvertProblem::BeyondRange, t, s ? s->Offset : trace.BlockOffset, keyword,
                s ? s->Value : std::string(),
                SlotName(slot) + " hold " + std::to_string(Min(slot)) + " to " +
                    std::to_string(Max(slot)) + unit);
}

constexpr const char* Months[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                  "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

std::optional<int> WholeNumber(std::string_view text) {
  int value = 0;
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || ptr != text.data() + text.size() || text.empty()) {
    return std::nullopt;
  }
  return value;
}

struct Date {
  int Year = 0;
  int DayOfYear = 0;
};

// "DD/MMM/YYYY" with the month's name, as the standard writes it; nothing else is guessed at.
std::optional<Date> ParseDate(const std::string& text) {
  if (text.size() != 11 || text[2] != '/' || text[6] != '/') {
    return std::nullopt;
  }
  const std::optional<int> day = WholeNumber(std::string_view(text).substr(0, 2));
  const std::optional<int> year = WholeNumber(std::string_view(text).substr(7, 4));
  int month = -1;
  for (int m = 0; m < 12; ++m) {
    bool same = true;
    for (int k = 0; k < 3; ++k) {
      const char c = text[static_cast<std::size_t>(3 + k)];
      same = same && (c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c) == Months[m][k];
    }
    month = same ? m : month;
  }
  if (!day || !year || month < 0 || *year < 1) {
    return std::nullopt;
  }
  const bool leap = (*year % 4 == 0 && *year % 100 != 0) || *year % 400 == 0;
  constexpr int Days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (*day < 1 || *day > Days[month] + (month == 1 && leap ? 1 : 0)) {
    return std::nullopt;
  }
  int yday = *day;
  for (int m = 0; m < month; ++m) {
    yday += Days[m] + (m == 1 && leap ? 1 : 0);
  }
  return Date{*year, yday};
}

struct Clock {
  int Hour, Minute, Second;
};

std::optional<Clock> ParseTime(const std::string& text) {
  if (text.size() != 8 || text[2] != ':' || text[5] != ':') {
    return std::nullopt;
  }
  const std::optional<int> h = WholeNumber(std::string_view(text).substr(0, 2));
  const std::optional<int> m = WholeNumber(std::string_view(text).substr(3, 2));
  const std::optional<int> s = WholeNumber(std::string_view(text).substr(6, 2));
  if (!h || !m || !s || *h > 23 || *m > 59 || *s > 60) {
    return std::nullopt;
  }
  return Clock{*h, *m, *s};
}

// Printable ASCII only: control characters become blanks, other bytes '?'.
std::string Printable(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    out += u < 0x20 || u == 0x7F ? ' ' : u > 0x7E ? '?' : c;
  }
  return out;
}

// Keywords whose values have a header field of their own, so the text need not repeat them.
bool HasField(std::string_view keyword) {
  return keyword == "SAMPLE_INTERVAL" || keyword == "CHANNEL_NUMBER" ||
         keyword == "SHOT_SEQUENCE_NUMBER" || keyword == "STACK" ||
         keyword == "RECEIVER_LOCATION" || keyword == "SOURCE_LOCATION";
}

constexpr int CardText = TextColumns - 4; // after "C 1 "

// A line cut into cards, the continuations indented.
void AddLine(std::vector<std::string>& lines, const std::string& text) {
  std::string rest = Printable(text);
  bool first = true;
  while (first || !rest.empty()) {
    const std::size_t room = static_cast<std::size_t>(first ? CardText : CardText - 4);
    // Cut at a blank where there is one in the second half, so values stay whole.
    std::size_t cut = rest.size() > room ? rest.rfind(' ', room) : rest.size();
    cut = cut != std::string::npos && cut > room / 2 ? cut : std::min(room, rest.size());
    lines.push_back((first ? "" : "    ") + rest.substr(0, cut));
    rest = cut < rest.size() ? rest.substr(rest[cut] == ' ' ? cut + 1 : cut) : std::string();
    first = false;
  }
}

// Whole DELAY milliseconds, or none when the DELAY needs more digits.
std::optional<std::int64_t> DelayMilliseconds(const Seg2Trace& t) {
  return t.Keys.Delay ? seg2::ScaledInteger(*t.Keys.Delay, 3) : std::optional<std::int64_t>(0);
}

// IEEE singles keep their bits, NaN payloads included; the common case is one copy.
void CopyFloats(const unsigned char* in, unsigned char* out, std::size_t count,
                seg2::ByteOrder order) {
  if ((order == seg2::ByteOrder::LittleEndian) == (std::endian::native == std::endian::little)) {
    std::memcpy(out, in, 4 * count);
    return;
  }
  for (std::size_t i = 0; i < count; ++i) {
    std::uint32_t bits;
    std::memcpy(&bits, in + 4 * i, 4);
    bits = (bits >> 24) | ((bits >> 8) & 0xFF00u) | ((bits << 8) & 0xFF0000u) | (bits << 24);
    std::memcpy(out + 4 * i, &bits, 4);
  }
}

// The trace identification code of a TRACE_TYPE: seismic data unless the trace says what
// else it is; a type SEG-Y has no code for is 0, unknown (the text keeps its name).
std::int64_t TraceIdCode(const std::optional<std::string>& type) {
  if (!type || *type == "SEISMIC_DATA") {
    return 1;
  }
  return *type == "DEAD" ? 2 : *type == "TIMEBREAK" ? 4 : *type == "UPHOLE" ? 5 : 0;
}

bool WholeStation(const std::optional<Decimal>& station) {
  return !station || seg2::ScaledInteger(*station, 0).has_value();
}

} // namespace

std::vector<std::string> TextualCards(const Seg2File& file, const std::string& name, int& leftOut) {
  std::vector<std::string> lines;
  AddLine(lines, "SEG-2 FILE " + name + ", CONVERTED BY SEGY-TO-PC");
  for (const seg2::KeywordString& s : file.Strings) {
    if (s.Keyword == "NOTE") {
      const std::vector<std::string> note = seg2::NoteLines(s.Value, file.LineTerminator);
      for (std::size_t i = 0; i < note.size(); ++i) {
        AddLine(lines, (i == 0 ? "NOTE " : "     ") + note[i]);
      }
    } else {
      AddLine(lines, s.Keyword + (s.Value.empty() ? "" : " " + s.Value));
    }
  }
  // Trace keywords without a field of their own: once when every trace agrees, else by trace.
  const bool delaysWhole =
      std::all_of(file.Traces.begin(), file.Traces.end(),
                  [](const Seg2Trace& t) { return DelayMilliseconds(t).has_value(); });
  const bool stationsWhole =
      std::all_of(file.Traces.begin(), file.Traces.end(),
                  [](const Seg2Trace& t) { return WholeStation(t.Keys.SourceStationNumber); });
  std::vector<std::string> keywords;
  for (const Seg2Trace& t : file.Traces) {
    for (const seg2::KeywordString& s : t.Strings) {
      const bool covered = HasField(s.Keyword) || s.Keyword == "NOTE" ||
                           (s.Keyword == "DELAY" && delaysWhole) ||
                           (s.Keyword == "SOURCE_STATION_NUMBER" && stationsWhole);
      if (!covered && std::find(keywords.begin(), keywords.end(), s.Keyword) == keywords.end()) {
        keywords.push_back(s.Keyword);
      }
    }
  }
  for (const std::string& keyword : keywords) {
    std::vector<std::string> values;
    for (const Seg2Trace& t : file.Traces) {
      const seg2::KeywordString* s = StringOf(t, keyword);
      values.push_back(s != nullptr ? s->Value : "-");
    }
    if (std::all_of(values.begin(), values.end(),
                    [&](const std::string& v) { return v == values[0]; })) {
      AddLine(lines, keyword + (values[0].empty() ? "" : " " + values[0]) + " (EVERY TRACE)");
    } else {
      std::string list = keyword + " BY TRACE FROM 0:";
      for (std::size_t i = 0; i < values.size(); ++i) {
        list += (i == 0 ? " " : "; ") + values[i];
      }
      AddLine(lines, list);
    }
  }
  for (std::size_t t = 0; t < file.Traces.size(); ++t) {
    for (const std::string& line : file.Traces[t].Keys.Note) {
      AddLine(lines, "TRACE " + std::to_string(t) + " NOTE " + line);
    }
  }
  leftOut = 0;
  if (lines.size() > TextCards) {
    leftOut = static_cast<int>(lines.size()) - (TextCards - 1);
    lines.resize(TextCards - 1);
    lines.push_back("... " + std::to_string(leftOut) + " MORE LINES IN THE SEG-2 FILE");
  }
  return lines;
}

Seg2BuildOutcome BuildPcFile(const Seg2File& file, std::span<const unsigned char> bytes,
                             const std::string& name, bool descale, Seg2PcFile& out) {
  std::vector<unsigned char> pc;
  Seg2Notes notes;
  const auto put = [&pc](std::int64_t offset, const unsigned char* piece, std::size_t size) {
    const auto at = static_cast<std::size_t>(offset);
    pc.resize(std::max(pc.size(), at + size));
    std::memcpy(pc.data() + at, piece, size);
    return true;
  };
  const PcWriter writer{[&put](std::int64_t offset, std::span<const unsigned char> piece) {
                          return put(offset, piece.data(), piece.size());
                        },
                        [&put, bytes](std::int64_t offset, std::int64_t from, std::int64_t size) {
                          return put(offset, bytes.data() + from, static_cast<std::size_t>(size));
                        }};
  const Seg2BuildOutcome built = StreamPcFile(file, bytes, name, descale, writer, notes);
  if (built.Status == Seg2BuildStatus::Built) {
    out.Bytes = std::move(pc);
    out.Notes = notes;
  }
  return built;
}

Seg2BuildOutcome StreamPcFile(const Seg2File& file, std::span<const unsigned char> bytes,
                              const std::string& name, bool descale, const PcWriter& writer,
                              Seg2Notes& notesOut) {
  Seg2Notes notes;
  notes.Descaled = descale;
  const std::size_t traces = file.Traces.size();
  if (traces == 0) {
    return Refuse(Seg2ConvertProblem::NoTraces, -1, seg2::file_field::TraceCount.Offset,
                  seg2::file_field::TraceCount.Name);
  }
  if (traces > static_cast<std::size_t>(Max(DataTraces))) {
    return Refuse(Seg2ConvertProblem::TooManyTraces, -1, seg2::file_field::TraceCount.Offset,
                  seg2::file_field::TraceCount.Name, std::to_string(traces),
                  std::to_string(Max(DataTraces)));
  }
  const Seg2Trace& first = file.Traces[0];
  for (std::size_t t = 0; t < traces; ++t) {
    const Seg2Trace& trace = file.Traces[t];
    if (trace.SampleCount != first.SampleCount) {
      return Refuse(Seg2ConvertProblem::DifferingSampleCounts, static_cast<int>(t),
                    trace.BlockOffset + seg2::trace_field::SampleCount.Offset,
                    seg2::trace_field::SampleCount.Name, std::to_string(trace.SampleCount),
                    std::to_string(first.SampleCount));
    }
  }
  const std::int64_t sampleBlock = first.BlockOffset + seg2::trace_field::SampleCount.Offset;
  if (first.SampleCount == 0) {
    return Refuse(Seg2ConvertProblem::NoSamples, 0, sampleBlock,
                  seg2::trace_field::SampleCount.Name);
  }
  if (first.SampleCount > static_cast<std::uint32_t>(MaxSampleCount)) {
    return Refuse(Seg2ConvertProblem::TooManySamples, 0, sampleBlock,
                  seg2::trace_field::SampleCount.Name, std::to_string(first.SampleCount),
                  std::to_string(MaxSampleCount));
  }
  notes.SampleCount = first.SampleCount;
  const seg2::KeywordString* intervalString = StringOf(first, "SAMPLE_INTERVAL");
  const std::optional<std::int64_t> us = seg2::ScaledInteger(*first.Keys.SampleInterval, 6);
  if (!us) {
    return Refuse(Seg2ConvertProblem::IntervalNotWhole, 0, intervalString->Offset,
                  "SAMPLE_INTERVAL", intervalString->Value);
  }
  if (*us > MaxSampleInterval) {
    return Refuse(Seg2ConvertProblem::IntervalTooLong, 0, intervalString->Offset, "SAMPLE_INTERVAL",
                  intervalString->Value, std::to_string(MaxSampleInterval));
  }
  notes.IntervalMicroseconds = *us;

  seg2::ShotLocations locations;
  if (const seg2::LocationOutcome placed = seg2::ReadLocations(file, locations);
      placed.Status != seg2::LocationStatus::Placed) {
    if (placed.Status == seg2::LocationStatus::TooFine) {
      return Refuse(Seg2ConvertProblem::TooFine, placed.Trace, placed.Byte, placed.Keyword,
                    placed.Value);
    }
    return Refuse(Seg2ConvertProblem::BeyondRange, placed.Trace, placed.Byte, placed.Keyword,
                  placed.Value, "beyond any whole number of units");
  }
  const bool located = locations.Located;
  const int decimals = locations.Decimals;
  int scalar = 0;
  if (located) {
    scalar = -1;
    for (int d = 0; d < decimals; ++d) {
      scalar *= 10;
    }
  }
  notes.CoordinateScalar = scalar;

  const std::size_t record = TraceHeaderSize + 4 * std::size_t{first.SampleCount};
  std::vector<unsigned char> pc(static_cast<std::size_t>(FirstTraceOffset), 0);
  const std::vector<std::string> cards = TextualCards(file, name, notes.TextLinesLeftOut);
  for (int c = 0; c < TextCards; ++c) {
    char prefix[8];
    std::snprintf(prefix, sizeof prefix, "C%2d ", c + 1);
    std::string card =
        prefix + (c < static_cast<int>(cards.size()) ? cards[static_cast<std::size_t>(c)] : "");
    card.resize(TextColumns, ' ');
    std::memcpy(pc.data() + c * TextColumns, card.data(), TextColumns);
  }
  unsigned char* binary = pc.data() + TextualHeaderSize;
  const int b = static_cast<int>(BinaryHeaderFirst);
  Put(binary, DataTraces, b, static_cast<std::int64_t>(traces));
  Put(binary, BinaryInterval, b, *us);
  Put(binary, OriginalInterval, b, *us);
  Put(binary, BinarySamples, b, first.SampleCount);
  Put(binary, OriginalSamples, b, first.SampleCount);
  Put(binary, FormatCode, b, IeeeOutputCode);
  Put(binary, SortingCode, b, 1); // as recorded
  const std::string units = file.Keys.Units.value_or("");
  Put(binary, MeasurementSystem, b,
      units == "METERS" || units == "METRES" ? 1
      : units == "FEET"                      ? 2
                                             : 0);

  const std::optional<Date> date =
      file.Keys.AcquisitionDate ? ParseDate(*file.Keys.AcquisitionDate) : std::nullopt;
  const std::optional<Clock> clock =
      file.Keys.AcquisitionTime ? ParseTime(*file.Keys.AcquisitionTime) : std::nullopt;

  if (!writer.Write(0, pc)) {
    return {Seg2BuildStatus::WriteFailed, {}};
  }
  std::vector<unsigned char> buffer(record);
  for (std::size_t i = 0; i < traces; ++i) {
    const Seg2Trace& t = file.Traces[i];
    const int ti = static_cast<int>(i);
    std::memset(buffer.data(), 0, TraceHeaderSize);
    const seg2::TraceKeywords& k = t.Keys;
    unsigned char* h = buffer.data();
    const auto fits = [](Slot slot, std::int64_t v) { return v >= Min(slot) && v <= Max(slot); };
    Put(h, LineSequence, 1, static_cast<std::int64_t>(i + 1));
    Put(h, FileSequence, 1, static_cast<std::int64_t>(i + 1));
    if (k.ShotSequenceNumber) {
      if (!fits(FieldRecord, *k.ShotSequenceNumber)) {
        return BeyondRange(t, ti, "SHOT_SEQUENCE_NUMBER", FieldRecord);
      }
      Put(h, FieldRecord, 1, *k.ShotSequenceNumber);
    }
    const std::int64_t channel = k.ChannelNumber.value_or(static_cast<std::int64_t>(i + 1));
    if (!fits(Channel, channel)) {
      return BeyondRange(t, ti, "CHANNEL_NUMBER", Channel);
    }
    Put(h, Channel, 1, channel);
    if (k.SourceStationNumber) {
      const std::optional<std::int64_t> station = seg2::ScaledInteger(*k.SourceStationNumber, 0);
      if (!station) {
        ++notes.StationsLeftOut;
      } else if (!fits(SourcePoint, *station)) {
        return BeyondRange(t, ti, "SOURCE_STATION_NUMBER", SourcePoint);
      } else {
        Put(h, SourcePoint, 1, *station);
      }
    }
    Put(h, TraceId, 1, TraceIdCode(k.TraceType));
    if (k.Stack) {
      if (*k.Stack < 0 || *k.Stack > Max(Summed)) {
        return BeyondRange(t, ti, "STACK", Summed);
      }
      Put(h, Summed, 1, *k.Stack);
    }
    if (located) {
      Put(h, ElevationScalar, 1, scalar);
      Put(h, CoordinateScalar, 1, scalar);
      Put(h, CoordinateUnits, 1, 1); // length
    }
    // x, y and elevation of each location, at the file's scalar.
    const seg2::TraceLocations& at = locations.Traces[i];
    struct Where {
      const char* Keyword;
      const seg2::Place* Values;
      Slot Fields[3];
    };
    const Where places[] = {
        {"RECEIVER_LOCATION", &at.Receiver, {GroupX, GroupY, ReceiverElevation}},
        {"SOURCE_LOCATION", &at.Source, {SourceX, SourceY, SourceElevation}}};
    for (const Where& p : places) {
      for (std::size_t c = 0; c < p.Values->Values.size(); ++c) {
        const std::int64_t v = p.Values->Values[c];
        if (!fits(p.Fields[c], v)) {
          return BeyondRange(t, ti, p.Keyword, p.Fields[c],
                             " at a scalar of " + std::to_string(scalar));
        }
        Put(h, p.Fields[c], 1, v);
      }
    }
    if (!at.Receiver.Values.empty() && !at.Source.Values.empty()) {
      const std::int64_t unit = -scalar;
      const std::int64_t offset = at.Receiver.Values[0] - at.Source.Values[0];
      if (offset % unit == 0 && fits(Offset, offset / unit)) {
        Put(h, Offset, 1, offset / unit);
      } else {
        ++notes.OffsetsLeftOut;
      }
    }
    // Milliseconds, rounded to nearest (ties to even) when the DELAY has finer digits.
    std::int64_t delay = 0;
    if (k.Delay) {
      if (const std::optional<std::int64_t> ms = seg2::ScaledInteger(*k.Delay, 3)) {
        delay = *ms;
      } else {
        const std::optional<std::int64_t> rounded = seg2::RoundedInteger(*k.Delay, 3);
        if (!rounded) {
          return BeyondRange(t, ti, "DELAY", Delay, " ms");
        }
        delay = *rounded;
        if (notes.DelaysRounded++ == 0) {
          notes.FirstRoundedDelayTrace = ti;
        }
      }
      if (!fits(Delay, delay)) {
        return BeyondRange(t, ti, "DELAY", Delay, " ms");
      }
    }
    Put(h, Delay, 1, delay);
    Put(h, Samples, 1, first.SampleCount);
    Put(h, Interval, 1, *us);
    if (date) {
      Put(h, Year, 1, date->Year);
      Put(h, DayOfYear, 1, date->DayOfYear);
    }
    if (clock) {
      Put(h, Hour, 1, clock->Hour);
      Put(h, Minute, 1, clock->Minute);
      Put(h, Second, 1, clock->Second);
    }

    // The samples: float bits kept as recorded; everything else rounded once to a single.
    const seg2::DataFormat* format = seg2::FindDataFormat(t.FormatCode);
    const auto width = static_cast<std::size_t>(format->Width);
    const unsigned char* in = bytes.data() + t.DataOffset;
    unsigned char* samples = h + TraceHeaderSize;
    const bool scale = descale && k.DescalingFactor.has_value();
    notes.TracesWithoutFactor += descale && !scale ? 1 : 0;
    const double factor = scale ? k.DescalingFactor->Value : 1.0;
    const std::int64_t recordAt = FirstTraceOffset + static_cast<std::int64_t>(i * record);
    if (t.FormatCode == 4 && !scale && file.Order == seg2::ByteOrder::LittleEndian) {
      if (!writer.Write(recordAt, std::span<const unsigned char>(h, TraceHeaderSize)) ||
          !writer.Copy(recordAt + TraceHeaderSize, t.DataOffset,
                       static_cast<std::int64_t>(4 * std::size_t{first.SampleCount}))) {
        return {Seg2BuildStatus::WriteFailed, {}};
      }
      continue;
    }
    if (t.FormatCode == 4 && !scale) {
      CopyFloats(in, samples, first.SampleCount, file.Order);
    } else {
      for (std::size_t s = 0; s < first.SampleCount; ++s) {
        const double value = seg2::SampleValue(t.FormatCode, file.Order, in + s * width) * factor;
        const auto single = static_cast<float>(value);
        if (std::isinf(single) && std::isfinite(value)) {
          ++notes.Changes.ToInfinity;
        } else if (single == 0.0f && value != 0.0) {
          ++notes.Changes.ToZero;
        } else if (static_cast<double>(single) != value && !std::isnan(value)) {
          ++notes.Changes.Rounded;
        }
        StoreUnsigned(samples + 4 * s, 4, ByteOrder::LittleEndian,
                      std::bit_cast<std::uint32_t>(single));
      }
    }
    if (!writer.Write(recordAt, buffer)) {
      return {Seg2BuildStatus::WriteFailed, {}};
    }
  }
  notesOut = notes;
  return {};
}

std::string Seg2ConvertRefusalText(const std::string& input, const Seg2ConvertRefusal& r) {
  std::string why;
  switch (r.Problem) {
  case Seg2ConvertProblem::NoTraces:
    why = "the file holds no traces";
    break;
  case Seg2ConvertProblem::DifferingSampleCounts:
    why = r.Quoted + ", but trace 0 has " + r.Limit +
          "; traces of differing lengths cannot make one record";
    break;
  case Seg2ConvertProblem::NoSamples:
    why = "the traces hold no samples";
    break;
  case Seg2ConvertProblem::TooManySamples:
    why = r.Quoted + " samples, more than the " + r.Limit + " a PC-format trace holds";
    break;
  case Seg2ConvertProblem::TooManyTraces:
    why = r.Quoted + " traces, more than the " + r.Limit + " bytes 3213-3214 hold";
    break;
  case Seg2ConvertProblem::IntervalNotWhole:
    why = "\"" + r.Quoted + "\" s is not a whole number of microseconds, which bytes 117-118 hold";
    break;
  case Seg2ConvertProblem::IntervalTooLong:
    why = "\"" + r.Quoted + "\" s is more than the " + r.Limit + " us bytes 117-118 hold";
    break;
  case Seg2ConvertProblem::BeyondRange:
    why = "\"" + r.Quoted + "\" is beyond the range of its header field (" + r.Limit + ")";
    break;
  case Seg2ConvertProblem::TooFine:
    why = "\"" + r.Quoted + "\" has more decimals than a coordinate scalar keeps (4)";
    break;
  }
  std::string where = input + ": byte " + std::to_string(r.Byte);
  if (r.Trace >= 0) {
    where += " (trace " + std::to_string(r.Trace) + ")";
  }
  return where + ": " + r.Field + ": " + why;
}

} // namespace segyconv
