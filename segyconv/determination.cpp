#include "segyconv/determination.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <unordered_set>

#include "segy/seismic_unix.h"
#include "segyconv/input_file.h"
#include "segyconv/record_conversion.h"

namespace segyconv {

using namespace segy_standard;

namespace {

DetermineOutcome Refused(Determination facts, RefusalFacts why) {
  return {DetermineStatus::Refused, std::move(facts), std::move(why), 0};
}
DetermineOutcome Refused(Determination facts, Refusal why) {
  RefusalFacts refusal = RefusalOf(why, facts.Layout);
  refusal.Size = facts.Size;
  return Refused(std::move(facts), refusal);
}
DetermineOutcome Failed(Determination facts) {
  const int error = errno;
  return {DetermineStatus::Failed, std::move(facts), {}, error};
}

// The sample count of the trace header at `offset`, or -1 when it cannot be read.
int TraceCountAt(const SegyFile& in, std::int64_t offset, ByteOrder order) {
  unsigned char header[TraceHeaderSize];
  if (ReadAt(in, header, sizeof header, offset) != TraceHeaderSize) {
    return -1;
  }
  return static_cast<int>(LoadUnsigned(header, trace_field::SampleCount, order));
}

// Records that chain from `first` to exactly `size`, each as long as its own header says.
struct Chain {
  bool Exact = false;
  std::uint64_t Traces = 0;
  int Shortest = 0;
  int Longest = 0;
};
Chain WalkChain(const SegyFile& in, std::int64_t first, std::int64_t size, ByteOrder order, int width) {
  Chain chain;
  std::int64_t at = first;
  while (at < size) {
    const int count = TraceCountAt(in, at, order);
    if (count <= 0) {
      return chain;
    }
    chain.Shortest = chain.Traces == 0 ? count : std::min(chain.Shortest, count);
    chain.Longest = std::max(chain.Longest, count);
    ++chain.Traces;
    at += TraceHeaderSize + std::int64_t{count} * width;
  }
  chain.Exact = at == size;
  return chain;
}

// The record step: which sample count the file size allows, given the layout's count from
// the binary header (0: none) and the first trace's. A refusal when none will do.
std::optional<Refusal> ShapeRecords(const SegyFile& in, const Overrides& overrides, Determination& d) {
  SourceLayout& l = d.Layout;
  const std::int64_t data = d.Size - l.FirstTraceOffset;
  const auto fits = [&](int count) {
    const std::int64_t record = TraceHeaderSize + std::int64_t{count} * l.Format->Width;
    return count > 0 && data >= record && data % record == 0;
  };
  if (l.TraceLimit != 0) {
    return {}; // trailer stanzas follow the traces: the size proves nothing
  }
  if (overrides.ShapeRecords()) {
    if (!fits(l.SampleCount)) {
      return Refusal::OverridesMisfit;
    }
    l.TrustRecordLength = true;
    return {};
  }
  if (fits(l.SampleCount)) {
    l.TrustRecordLength = true;
    return {};
  }
  if (d.CountFrom != ValueSource::FirstTraceHeader && d.FirstTraceCount != l.SampleCount &&
      d.FirstTraceCount <= MaxSampleCount && fits(d.FirstTraceCount)) {
    l.SampleCount = d.FirstTraceCount;
    d.CountFrom = ValueSource::FirstTraceHeader;
    d.Count = CountWarning::BinaryCountMisfits;
    l.TrustRecordLength = true;
    return {};
  }
  const Chain chain = WalkChain(in, l.FirstTraceOffset, d.Size, l.Order, l.Format->Width);
  if (chain.Exact && chain.Shortest != chain.Longest) {
    d.ShortestTrace = chain.Shortest;
    d.LongestTrace = chain.Longest;
    if (!overrides.Pad) {
      return Refusal::VariableLength;
    }
    if (chain.Longest > MaxSampleCount) {
      return Refusal::LongestTraceTooLong;
    }
    l.SampleCount = chain.Longest;
    l.Padded = true;
    l.TrustRecordLength = true;
    d.CountFrom = ValueSource::LongestTrace;
    d.Traces = chain.Traces;
  }
  return {};
}

// Steps after the binary header, for a first trace at layout.FirstTraceOffset.
DetermineOutcome ReadSegyTraces(const SegyFile& in, const Overrides& overrides, Determination d) {
  SourceLayout& l = d.Layout;
  const std::int64_t first = l.FirstTraceOffset;
  if (d.Size < first) {
    return Refused(d, Refusal::ShorterThanExtendedHeaders);
  }
  unsigned char firstTrace[TraceHeaderSize];
  const bool hasTrace = d.Size - first >= TraceHeaderSize;
  if (hasTrace && ReadAt(in, firstTrace, sizeof firstTrace, first) != TraceHeaderSize) {
    return Failed(d);
  }
  d.FirstTraceCount =
      hasTrace ? static_cast<int>(LoadUnsigned(firstTrace, trace_field::SampleCount, l.Order)) : 0;
  d.BinaryCount = l.SampleCount;
  d.CountFrom = l.CountFromExtendedField ? ValueSource::ExtendedField : ValueSource::BinaryHeader;
  d.IntervalFrom =
      l.IntervalFromExtendedField ? ValueSource::ExtendedField : ValueSource::BinaryHeader;
  if (overrides.SampleCount) {
    l.SampleCount = *overrides.SampleCount;
    d.CountFrom = ValueSource::Override;
  }
  if (overrides.SampleInterval) {
    l.SampleInterval = *overrides.SampleInterval;
    d.IntervalFrom = ValueSource::Override;
  }
  const LayoutOutcome complete = CompleteFromTraceHeader(l, hasTrace ? firstTrace : nullptr);
  if (!complete.Layout) {
    RefusalFacts refused = complete.Refused;
    refused.Size = d.Size;
    return Refused(d, refused);
  }
  l = *complete.Layout;
  if (l.CountFromTraceHeader && d.CountFrom != ValueSource::Override) {
    d.CountFrom = ValueSource::FirstTraceHeader;
  }
  if (l.IntervalFromTraceHeader && d.IntervalFrom != ValueSource::Override) {
    d.IntervalFrom = ValueSource::FirstTraceHeader;
  }
  if (const std::optional<Refusal> refused = ShapeRecords(in, overrides, d)) {
    RefusalFacts facts = RefusalOf(*refused, l);
    facts.Size = d.Size;
    facts.Value = d.ShortestTrace;
    facts.Second = d.LongestTrace;
    return Refused(d, facts);
  }
  if (!l.Padded) {
    const std::int64_t record = l.InputRecordLength();
    d.Traces = static_cast<std::uint64_t>((d.Size - first) / record);
    d.IncompleteRecordBytes = (d.Size - first) % record;
    if (l.TraceLimit != 0 && l.TraceLimit < d.Traces) {
      d.IgnoredTrailingBytes =
          static_cast<std::int64_t>(d.Traces - l.TraceLimit) * record + d.IncompleteRecordBytes;
      d.IncompleteRecordBytes = 0;
      d.Traces = l.TraceLimit;
    }
  }
  return {DetermineStatus::Determined, std::move(d), {}};
}

// The blocks of extended textual headers from byte 3600 up to `end`, all text.
bool BlocksAreText(const SegyFile& in, std::int64_t end, bool& readFailed) {
  unsigned char block[ExtendedTextualHeaderSize];
  for (std::int64_t at = FirstTraceOffset; at < end; at += ExtendedTextualHeaderSize) {
    const std::int64_t got = ReadAt(in, block, sizeof block, at);
    if (got < 0) {
      readFailed = true;
      return false;
    }
    if (got != ExtendedTextualHeaderSize || !LooksLikeText(block, sizeof block)) {
      return false;
    }
  }
  return true;
}

// -1: the offset after the header with the EndText stanza, or 0 when none follows. Every
// header before it must be text too, else the search is over.
std::int64_t EndOfEndText(const SegyFile& in, std::int64_t size, bool requireText, bool& readFailed) {
  unsigned char block[ExtendedTextualHeaderSize];
  for (int k = 0; k < 65535; ++k) {
    const std::int64_t at = FirstTraceOffset + k * ExtendedTextualHeaderSize;
    if (size - at < ExtendedTextualHeaderSize) {
      return 0;
    }
    if (ReadAt(in, block, sizeof block, at) != ExtendedTextualHeaderSize) {
      readFailed = true;
      return 0;
    }
    if (IsEndTextStanza(block)) {
      return at + ExtendedTextualHeaderSize;
    }
    if (requireText && !LooksLikeText(block, sizeof block)) {
      return 0;
    }
  }
  return 0;
}

// Revision 0 with a count at bytes 3505-3506: honoured when the headers are text and the
// traces after them fill the file exactly; otherwise read as if there were none.
DetermineOutcome WeighRev0Extended(const SegyFile& in, const Overrides& overrides, Determination d) {
  const int count = d.Layout.Rev0ExtendedCount;
  bool readFailed = false;
  std::int64_t end = 0;
  if (count < -1) {
    d.Rev0Why = Rev0Doubt::Negative;
  } else if (count == -1) {
    end = EndOfEndText(in, d.Size, true, readFailed);
    d.Rev0Why = end == 0 ? Rev0Doubt::NoEndText : Rev0Doubt::None;
  } else {
    end = FirstTraceOffset + count * ExtendedTextualHeaderSize;
    if (d.Size < end) {
      d.Rev0Why = Rev0Doubt::FileTooShort;
    } else if (!BlocksAreText(in, end, readFailed)) {
      d.Rev0Why = Rev0Doubt::NotText;
    }
  }
  if (readFailed) {
    return Failed(d);
  }
  if (d.Rev0Why == Rev0Doubt::None) {
    Determination with = d;
    with.Layout.FirstTraceOffset = end;
    with.Layout.ExtendedTextualHeaders =
        static_cast<int>((end - FirstTraceOffset) / ExtendedTextualHeaderSize);
    with.Extended = ExtendedVerdict::Rev0Counted;
    DetermineOutcome outcome = ReadSegyTraces(in, overrides, with);
    if (outcome.Status == DetermineStatus::Failed ||
        (outcome.Status == DetermineStatus::Determined &&
         outcome.Facts.IncompleteRecordBytes == 0)) {
      return outcome;
    }
    d.Rev0Why = Rev0Doubt::NotWholeRecords;
  }
  d.Extended = ExtendedVerdict::Rev0Ignored;
  return ReadSegyTraces(in, overrides, d);
}

// Traces spread evenly over the file, their samples read as 4-byte words.
bool RunSampleTest(const SegyFile& in, Determination& d) {
  const SourceLayout& l = d.Layout;
  SampleTest& test = d.Test;
  test = {};
  test.Ran = true;
  const std::uint64_t looked = std::min(d.Traces, SampleTestTraces);
  const std::size_t samples =
      std::min(static_cast<std::size_t>(l.SampleCount), SampleTestSamplesPerTrace);
  std::vector<unsigned char> words(samples * 4);
  std::unordered_set<std::uint32_t> seen;
  for (std::uint64_t k = 0; k < looked; ++k) {
    const std::uint64_t trace = k * d.Traces / looked;
    const std::int64_t at = l.FirstTraceOffset +
                            static_cast<std::int64_t>(trace) * l.InputRecordLength() +
                            TraceHeaderSize;
    if (ReadAt(in, words.data(), words.size(), at) != static_cast<std::int64_t>(words.size())) {
      return false;
    }
    AddIbmEvidence(words.data(), samples, l.Order, seen, test.Evidence);
    ++test.Traces;
  }
  test.Verdict = JudgeIbmEvidence(test.Evidence);
  return true;
}

} // namespace

std::string IbmEvidenceFigures(const SampleTest& test) {
  const IbmEvidence& e = test.Evidence;
  std::string figures = std::to_string(e.Distinct) + " distinct non-zero values in " +
                        std::to_string(test.Traces) + " traces";
  if (e.Unnormalised != 0) {
    return figures + ", " + std::to_string(e.Unnormalised) +
           " of them not normalised as IBM floats always are";
  }
  figures +=
      ", all normalised IBM floats; IEEE data looks like that with probability " + ChanceText(e);
  if (test.Verdict == IbmVerdict::Undecided) {
    figures += ", above the " + std::string(IbmErrorRateText) + " allowed";
  }
  return figures;
}

namespace {

// A Seismic Unix file: the headers it lacks, made from its first trace header.
DetermineOutcome ReadSeismicUnix(const SeismicUnixShape& shape, const std::string& name,
                                 const Overrides& overrides, Determination d) {
  d.Kind = FileKind::SeismicUnix;
  d.Head.fill(' ');
  // 80-column cards, the name over as many as it needs (within the 40 there are).
  std::vector<std::string> cards = {
      "SEISMIC UNIX FILE (NO TEXTUAL OR BINARY HEADER) CONVERTED BY SEGY-TO-PC FROM"};
  for (std::size_t at = 0; at < name.size() && cards.size() < 39; at += 74) {
    cards.push_back(name.substr(at, 74));
  }
  cards.push_back("BYTE ORDER, SAMPLE COUNT AND INTERVAL FROM ITS FIRST TRACE HEADER");
  for (std::size_t card = 0; card < cards.size(); ++card) {
    std::string line(1, 'C');
    line += std::to_string(card + 1);
    line.resize(4, ' ');
    line += cards[card];
    std::memcpy(d.Head.data() + card * 80, line.data(), std::min<std::size_t>(line.size(), 80));
  }
  std::fill(d.Head.begin() + TextualHeaderSize, d.Head.end(), 0);
  unsigned char* binary = d.Head.data() + TextualHeaderSize;
  SourceLayout& l = d.Layout;
  l = {};
  l.Order = shape.Order;
  l.Evidence = overrides.Order ? OrderEvidence::Override : OrderEvidence::SeismicUnix;
  l.Format = FindSampleFormat(5);
  l.SampleCount = shape.SampleCount;
  l.SampleInterval = overrides.SampleInterval.value_or(shape.SampleInterval);
  l.FirstTraceOffset = 0;
  l.TrustRecordLength = true;
  StoreUnsigned(binary, binary_field::SampleCount, l.Order,
                static_cast<std::uint64_t>(l.SampleCount));
  StoreUnsigned(binary, binary_field::SampleInterval, l.Order,
                static_cast<std::uint64_t>(l.SampleInterval));
  StoreUnsigned(binary, binary_field::FormatCode, l.Order, 5);
  d.FormatFrom = FormatSource::SeismicUnix;
  d.CountFrom = overrides.SampleCount ? ValueSource::Override : ValueSource::FirstTraceHeader;
  d.IntervalFrom = overrides.SampleInterval ? ValueSource::Override : ValueSource::FirstTraceHeader;
  d.FirstTraceCount = shape.SampleCount;
  d.Traces = shape.Traces;
  d.Text = TextEncoding::Ascii;
  if (l.SampleCount > MaxSampleCount) {
    return Refused(d, Refusal::SeismicUnixTooManySamples);
  }
  if (l.SampleInterval <= 0 || l.SampleInterval > MaxSampleInterval) {
    return Refused(d, Refusal::SeismicUnixBadInterval);
  }
  return {DetermineStatus::Determined, std::move(d), {}};
}

std::optional<SeismicUnixShape> SeismicUnixCandidate(const Determination& d, std::int64_t got,
                                                     const Overrides& overrides) {
  if (got < TraceHeaderSize ||
      LooksLikeText(d.Head.data(), static_cast<std::size_t>(std::min(got, TextualHeaderSize))) ||
      (overrides.FormatCode && *overrides.FormatCode != 5)) {
    return std::nullopt;
  }
  const auto withCount = [&](ByteOrder order) -> std::optional<SeismicUnixShape> {
    std::optional<SeismicUnixShape> shape = SeismicUnixShapeIn(d.Head.data(), d.Size, order);
    if (overrides.SampleCount) {
      const std::int64_t record = TraceHeaderSize + 4 * std::int64_t{*overrides.SampleCount};
      if (d.Size % record != 0) {
        return std::nullopt;
      }
      shape = SeismicUnixShape{
          order, *overrides.SampleCount,
          static_cast<int>(LoadUnsigned(d.Head.data(), trace_field::SampleInterval, order)),
          static_cast<std::uint64_t>(d.Size / record)};
    }
    return shape;
  };
  if (overrides.Order) {
    return withCount(*overrides.Order);
  }
  if (overrides.SampleCount || overrides.SampleInterval) {
    // The interval comes from the command line: the first trace need not hold one.
    const auto little = withCount(ByteOrder::LittleEndian);
    return little ? little : withCount(ByteOrder::BigEndian);
  }
  return DetectSeismicUnix(d.Head.data(), d.Size);
}

// Both readings of the first bytes as a Seismic Unix trace header, for the refusal.
RefusalFacts NotSeismicUnix(RefusalFacts refusal, const Determination& d, std::int64_t got) {
  refusal.Size = d.Size;
  if (got >= TraceHeaderSize) {
    refusal.SeismicUnixBig =
        LoadUnsigned(d.Head.data(), trace_field::SampleCount, ByteOrder::BigEndian);
    refusal.SeismicUnixLittle =
        LoadUnsigned(d.Head.data(), trace_field::SampleCount, ByteOrder::LittleEndian);
  }
  return refusal;
}

DetermineOutcome ReadSegy(const SegyFile& in, const Overrides& overrides, const LayoutOutcome& read,
                          Determination d) {
  d.Layout = *read.Layout;
  d.Text = DetectTextEncoding(d.Head.data(), TextualHeaderSize);
  d.FormatFrom = d.Layout.FormatOverridden ? FormatSource::Override : FormatSource::BinaryHeader;
  SourceLayout& l = d.Layout;
  if (l.ExtendedHeadersUntilEndText) {
    bool readFailed = false;
    const std::int64_t end = EndOfEndText(in, d.Size, false, readFailed);
    if (readFailed) {
      return Failed(d);
    }
    if (end == 0) {
      const std::int64_t whole = (d.Size - FirstTraceOffset) / ExtendedTextualHeaderSize;
      RefusalFacts refused = RefusalOf(Refusal::NoEndText, l);
      refused.Value = std::min<std::int64_t>(whole, 65535);
      return Refused(d, refused);
    }
    l.FirstTraceOffset = end;
    l.ExtendedTextualHeaders =
        static_cast<int>((end - FirstTraceOffset) / ExtendedTextualHeaderSize);
    d.Extended = ExtendedVerdict::UntilEndText;
  } else if (l.ExtendedTextualHeaders != 0) {
    d.Extended = l.MajorRevision >= 2 &&
                         l.FirstTraceOffset !=
                             FirstTraceOffset + l.ExtendedTextualHeaders * ExtendedTextualHeaderSize
                     ? ExtendedVerdict::FromTraceOffset
                     : ExtendedVerdict::Counted;
  }
  if (l.MajorRevision == 0 && l.Rev0ExtendedCount != 0) {
    return WeighRev0Extended(in, overrides, d);
  }
  return ReadSegyTraces(in, overrides, d);
}

} // namespace

DetermineOutcome Determine(const SegyFile& in, std::int64_t size, const std::string& name,
                           const Overrides& overrides) {
  Determination d;
  d.Size = size;
  const std::int64_t got = ReadAt(in, d.Head.data(), d.Head.size(), 0);
  if (got < 0) {
    return Failed(d);
  }
  const std::optional<SeismicUnixShape> su = SeismicUnixCandidate(d, got, overrides);
  if (got < FirstTraceOffset) {
    if (su) {
      return ReadSeismicUnix(*su, name, overrides, d);
    }
    RefusalFacts refused;
    refused.Why = Refusal::ShorterThanHeaders;
    return Refused(d, NotSeismicUnix(refused, d, got));
  }
  const unsigned char* binary = d.Head.data() + TextualHeaderSize;
  const LayoutOutcome read = ReadBinaryHeader(binary, overrides);
  if (read.Layout) {
    DetermineOutcome segy = ReadSegy(in, overrides, read, d);
    if (su &&
        (segy.Status == DetermineStatus::Refused ||
         (segy.Status == DetermineStatus::Determined && segy.Facts.IncompleteRecordBytes != 0))) {
      return ReadSeismicUnix(*su, name, overrides, d);
    }
    return segy;
  }
  if (su) {
    return ReadSeismicUnix(*su, name, overrides, d);
  }
  if (read.Refused.Why == Refusal::PcFormat && read.Refused.Value == 1) {
    // IBM floats written little-endian under code 1, or IEEE ones as the viewer reads
    // them: only the samples can tell.
    Overrides ibm = overrides;
    ibm.Order = ByteOrder::LittleEndian;
    ibm.FormatCode = 1;
    const LayoutOutcome asIbm = ReadBinaryHeader(binary, ibm);
    DetermineOutcome tried = ReadSegy(in, overrides, asIbm, d);
    if (tried.Status == DetermineStatus::Failed) {
      return tried;
    }
    if (tried.Status == DetermineStatus::Refused) {
      return Refused(tried.Facts, read.Refused);
    }
    tried.Facts.Layout.Evidence =
        overrides.Order ? OrderEvidence::Override : OrderEvidence::FormatCode;
    tried.Facts.Layout.FormatOverridden = false;
    if (!RunSampleTest(in, tried.Facts)) {
      return Failed(tried.Facts);
    }
    if (tried.Facts.Test.Verdict == IbmVerdict::Ibm) {
      tried.Facts.FormatFrom = FormatSource::SampleTest;
      return tried;
    }
    tried.Facts.FormatFrom = FormatSource::BinaryHeader;
    RefusalFacts refused = read.Refused;
    refused.Test = tried.Facts.Test;
    return Refused(tried.Facts, refused);
  }
  if (read.Refused.Why == Refusal::ByteOrderUnknown) {
    return Refused(d, NotSeismicUnix(read.Refused, d, got));
  }
  return Refused(d, read.Refused);
}

void NoteDisagreement(TraceCountScan& scan, std::uint64_t trace) {
  ++scan.Disagreeing;
  if (scan.First.size() < FirstFewTraces) {
    scan.First.push_back(trace);
  }
}

bool ScanTraceCounts(const SegyFile& in, const Determination& d, TraceCountScan& scan) {
  scan = {};
  if (d.Layout.Padded) {
    return true; // every trace keeps its own count, by design
  }
  unsigned char header[TraceHeaderSize];
  for (std::uint64_t trace = 0; trace < d.Traces; ++trace) {
    const std::int64_t at =
        d.Layout.FirstTraceOffset + static_cast<std::int64_t>(trace) * d.Layout.InputRecordLength();
    if (ReadAt(in, header, sizeof header, at) != TraceHeaderSize) {
      return false;
    }
    if (DisagreesWithLayout(d.Layout, header)) {
      NoteDisagreement(scan, trace);
    }
  }
  return true;
}

const char* ValueSourceName(ValueSource source) {
  switch (source) {
  case ValueSource::BinaryHeader:
    return "binary header";
  case ValueSource::ExtendedField:
    return "extended field of the binary header";
  case ValueSource::FirstTraceHeader:
    return "first trace header";
  case ValueSource::LongestTrace:
    return "longest trace (--pad)";
  case ValueSource::Override:
    return "command line";
  }
  return "";
}

const char* FormatSourceName(FormatSource source) {
  switch (source) {
  case FormatSource::BinaryHeader:
    return "binary header";
  case FormatSource::Override:
    return "command line";
  case FormatSource::SampleTest:
    return "the samples (IBM test)";
  case FormatSource::SeismicUnix:
    return "Seismic Unix (always IEEE)";
  }
  return "";
}

const char* Rev0DoubtText(Rev0Doubt doubt) {
  switch (doubt) {
  case Rev0Doubt::None:
    return "";
  case Rev0Doubt::Negative:
    return "the count is neither a number of headers nor -1";
  case Rev0Doubt::FileTooShort:
    return "the file ends before the headers it counts";
  case Rev0Doubt::NotText:
    return "the bytes where they would lie are not text";
  case Rev0Doubt::NoEndText:
    return "no text header with ((SEG: EndText)) follows";
  case Rev0Doubt::NotWholeRecords:
    return "with them, the traces would not fill the file exactly";
  }
  return "";
}

} // namespace segyconv
