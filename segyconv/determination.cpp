#include "segyconv/determination.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>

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
Chain WalkChain(const SegyFile& in, std::int64_t first, std::int64_t size, ByteOrder order,
                int width) {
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

// The padded reading of records that chain with differing lengths, or why there is none.
std::optional<Refusal> PadChain(const Chain& chain, const Overrides& overrides, Determination& d) {
  SourceLayout& l = d.Layout;
  d.ShortestTrace = chain.Shortest;
  d.LongestTrace = chain.Longest;
  if (!overrides.Pad) {
    return Refusal::VariableLength;
  }
  if (chain.Longest > MaxSampleCount) {
    return Refusal::LongestTraceTooLong;
  }
  if (overrides.SampleCount && *overrides.SampleCount < chain.Longest) {
    return Refusal::PadBelowLongest;
  }
  l.SampleCount = overrides.SampleCount.value_or(chain.Longest);
  l.Padded = true;
  l.TrustRecordLength = true;
  d.CountFrom = overrides.SampleCount ? ValueSource::Override : ValueSource::LongestTrace;
  d.Count = CountWarning::None;
  d.Traces = chain.Traces;
  d.IncompleteRecordBytes = 0;
  return {};
}

// The record step: which sample count the file size allows, given the layout's count from
// the binary header (0: none) and the first trace's. A refusal when none will do. A count
// that fits is taken here; whether the traces rather chain with their own lengths shows
// only at the first header that disagrees with it (ChainFromDisagreement).
std::optional<Refusal> ShapeRecords(const SegyFile& in, const Overrides& overrides,
                                    Determination& d) {
  SourceLayout& l = d.Layout;
  const std::int64_t data = d.Size - l.FirstTraceOffset;
  // No bytes after the headers are no traces, of any length.
  const auto fits = [&](int count) {
    const std::int64_t record = TraceHeaderSize + std::int64_t{count} * l.Format->Width;
    return count > 0 && data >= 0 && data % record == 0;
  };
  if (l.TraceLimit != 0) {
    return {}; // trailer stanzas follow the traces: the size proves nothing
  }
  if (fits(l.SampleCount)) {
    l.TrustRecordLength = true;
    return {};
  }
  if (overrides.ShapeRecords() && !overrides.Pad) {
    return Refusal::OverridesMisfit;
  }
  if (!overrides.SampleCount && d.CountFrom != ValueSource::FirstTraceHeader &&
      d.FirstTraceCount != l.SampleCount && d.FirstTraceCount <= MaxSampleCount &&
      fits(d.FirstTraceCount)) {
    l.SampleCount = d.FirstTraceCount;
    d.CountFrom = ValueSource::FirstTraceHeader;
    d.Count = CountWarning::BinaryCountMisfits;
    l.TrustRecordLength = true;
    return {};
  }
  const Chain chain = WalkChain(in, l.FirstTraceOffset, d.Size, l.Order, l.Format->Width);
  if (chain.Exact && chain.Shortest != chain.Longest) {
    return PadChain(chain, overrides, d);
  }
  if (overrides.ShapeRecords()) {
    return Refusal::OverridesMisfit;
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

// A block that opens with a stanza, "((SEG:" in either encoding, as blocks of binary data
// under a content type do.
bool OpensWithStanza(const unsigned char* block) {
  constexpr std::size_t Width = 6;
  for (const TextEncoding encoding : {TextEncoding::Ascii, TextEncoding::Ebcdic}) {
    unsigned char text[Width];
    TextToAscii(encoding, block, text, Width);
    if (std::memcmp(text, "((SEG:", Width) == 0 || std::memcmp(text, "((seg:", Width) == 0) {
      return true;
    }
  }
  return false;
}

// The blocks of extended textual headers from byte 3600 up to `end`, all text; `text` counts
// those that are, up to the first that is not, and `stanzas` says whether all open with one.
bool BlocksAreText(const SegyFile& in, std::int64_t end, bool& readFailed, int& text,
                   bool& stanzas) {
  unsigned char block[ExtendedTextualHeaderSize];
  text = 0;
  stanzas = true;
  bool allText = true;
  for (std::int64_t at = FirstTraceOffset; at < end; at += ExtendedTextualHeaderSize) {
    const std::int64_t got = ReadAt(in, block, sizeof block, at);
    if (got < 0) {
      readFailed = true;
      return false;
    }
    if (got != ExtendedTextualHeaderSize) {
      stanzas = false;
      return false;
    }
    stanzas = stanzas && OpensWithStanza(block);
    allText = allText && LooksLikeText(block, sizeof block);
    text += allText ? 1 : 0;
  }
  return allText;
}

// -1: the offset after the header with the EndText stanza, or 0 when none follows. Every
// header before it must be text too, else the search is over.
std::int64_t EndOfEndText(const SegyFile& in, std::int64_t size, bool requireText,
                          bool& readFailed) {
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
DetermineOutcome WeighRev0Extended(const SegyFile& in, const Overrides& overrides,
                                   Determination d) {
  const int count = d.Layout.Rev0ExtendedCount;
  bool readFailed = false;
  bool stanzas = false;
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
    } else if (!BlocksAreText(in, end, readFailed, d.Rev0TextBlocks, stanzas)) {
      d.Rev0Why = Rev0Doubt::NotText;
    }
  }
  if (readFailed) {
    return Failed(d);
  }
  if (d.Rev0Why == Rev0Doubt::NotText) {
    // Later revisions let these blocks carry binary data under a stanza: the count stands
    // when only with it do the traces fill the file, or every block opens with a stanza.
    Determination with = d;
    with.Layout.FirstTraceOffset = end;
    with.Layout.ExtendedTextualHeaders = count;
    with.Extended = ExtendedVerdict::Rev0CountedNotText;
    DetermineOutcome counted = ReadSegyTraces(in, overrides, with);
    d.Extended = ExtendedVerdict::Rev0Ignored;
    DetermineOutcome ignored = ReadSegyTraces(in, overrides, d);
    if (counted.Status == DetermineStatus::Failed) {
      return counted;
    }
    if (ignored.Status == DetermineStatus::Failed) {
      return ignored;
    }
    const auto whole = [](const DetermineOutcome& o) {
      return o.Status == DetermineStatus::Determined && o.Facts.IncompleteRecordBytes == 0;
    };
    if (whole(counted) && (!whole(ignored) || stanzas)) {
      return counted;
    }
    if (d.Rev0TextBlocks > 0) {
      // Text at byte 3600 read as a trace header would be no trace at all.
      RefusalFacts refused = RefusalOf(Refusal::Rev0HeadersPartlyText, d.Layout);
      refused.Size = d.Size;
      refused.Value = count;
      refused.Second = d.Rev0TextBlocks;
      return Refused(d, refused);
    }
    return ignored;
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
  IbmSampleTest weighed;
  for (std::uint64_t k = 0; k < looked; ++k) {
    const std::uint64_t trace = k * d.Traces / looked;
    const std::int64_t at = l.FirstTraceOffset +
                            static_cast<std::int64_t>(trace) * l.InputRecordLength() +
                            TraceHeaderSize;
    if (ReadAt(in, words.data(), words.size(), at) != static_cast<std::int64_t>(words.size())) {
      return false;
    }
    weighed.Add(words.data(), samples, l.Order);
    ++test.Traces;
  }
  test.Evidence = weighed.Evidence();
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
  figures += ", all normalised IBM floats; IEEE data would look like that under a share " +
             ChanceText(e) + " of recording gains";
  if (e.Distinct < IbmDistinctNeeded) {
    figures += ", but " + std::to_string(IbmDistinctNeeded) + " values are needed to weigh";
  } else if (test.Verdict == IbmVerdict::Undecided) {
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
  d.Recognised = true;
  if (overrides.FormatCode && *overrides.FormatCode != 5) {
    RefusalFacts refused = RefusalOf(Refusal::SeismicUnixFormat, l);
    refused.Value = *overrides.FormatCode;
    return Refused(d, refused);
  }
  if (l.SampleCount > MaxSampleCount) {
    return Refused(d, Refusal::SeismicUnixTooManySamples);
  }
  if (l.SampleInterval <= 0 || l.SampleInterval > MaxSampleInterval) {
    return Refused(d, Refusal::SeismicUnixBadInterval);
  }
  return {DetermineStatus::Determined, std::move(d), {}};
}

// The first bytes as a Seismic Unix trace header, in the order the file's own count gives;
// overrides replace the values they name, never that order.
std::optional<SeismicUnixShape> SeismicUnixCandidate(const Determination& d, std::int64_t got,
                                                     const Overrides& overrides) {
  if (got < TraceHeaderSize ||
      LooksLikeText(d.Head.data(), static_cast<std::size_t>(std::min(got, TextualHeaderSize)))) {
    return std::nullopt;
  }
  const std::optional<SeismicUnixShape> own = DetectSeismicUnix(d.Head.data(), d.Size);
  if (!overrides.Order && !overrides.SampleCount) {
    return own;
  }
  // Without a count of its own that fits, only the interval hints at the order.
  const ByteOrder order = overrides.Order ? *overrides.Order
                          : own           ? own->Order
                          : LoadUnsigned(d.Head.data(), trace_field::SampleInterval,
                                         ByteOrder::LittleEndian) <= MaxSampleInterval
                              ? ByteOrder::LittleEndian
                              : ByteOrder::BigEndian;
  if (!overrides.SampleCount) {
    return SeismicUnixShapeIn(d.Head.data(), d.Size, order);
  }
  const std::int64_t record = TraceHeaderSize + 4 * std::int64_t{*overrides.SampleCount};
  if (d.Size % record != 0) {
    return std::nullopt;
  }
  return SeismicUnixShape{
      order, *overrides.SampleCount,
      static_cast<int>(LoadUnsigned(d.Head.data(), trace_field::SampleInterval, order)),
      static_cast<std::uint64_t>(d.Size / record)};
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
  d.Recognised = true;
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

DetermineOutcome DetermineOnce(const SegyFile& in, std::int64_t size, const std::string& name,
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
    // Over a binary header that reads as one, a first trace without an interval is too
    // little to call the file Seismic Unix.
    if (su && (su->SampleInterval > 0 || overrides.SampleInterval) &&
        (segy.Status == DetermineStatus::Refused ||
         (segy.Status == DetermineStatus::Determined && segy.Facts.IncompleteRecordBytes != 0))) {
      return ReadSeismicUnix(*su, name, overrides, d);
    }
    return segy;
  }
  if (su) {
    return ReadSeismicUnix(*su, name, overrides, d);
  }
  if (read.Refused.Why == Refusal::PcFormat) {
    d.Recognised = true;
    d.Layout.Order = ByteOrder::LittleEndian;
  }
  if (read.Refused.Why == Refusal::PcFormat && read.Refused.Value == 1) {
    // IBM floats written little-endian under code 1, or IEEE ones as the viewer reads
    // them: only the samples can tell.
    Overrides ibm = overrides;
    ibm.Order = ByteOrder::LittleEndian;
    ibm.FormatCode = 1;
    const LayoutOutcome asIbm = ReadBinaryHeader(binary, ibm);
    if (!asIbm.Layout) {
      return Refused(d, read.Refused); // no IBM layout either: as the viewer reads it
    }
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

namespace {

// How a determination reads the file, for a refusal that sets two readings side by side.
std::string ReadingText(const Determination& d) {
  if (!d.Recognised) {
    return "neither a SEG-Y nor a Seismic Unix file";
  }
  const SourceLayout& l = d.Layout;
  std::string text = std::string("a ") + ByteOrderName(l.Order) + " " +
                     (d.Kind == FileKind::SeismicUnix ? "Seismic Unix" : "SEG-Y") + " file";
  if (l.Format != nullptr && l.SampleCount > 0) {
    text += " of " + std::to_string(l.SampleCount) + " samples (" + l.Format->Name + ")";
  }
  if (l.SampleInterval > 0) {
    text += " at " + std::to_string(l.SampleInterval) + " us";
  }
  return text;
}

// The first fact that an override changed without naming it, or nullptr.
const char* ChangedUnnamed(const Determination& own, const Determination& given,
                           bool bothDetermined, const Overrides& o) {
  const SourceLayout& a = own.Layout;
  const SourceLayout& b = given.Layout;
  if (own.Kind != given.Kind) {
    return "the kind of file";
  }
  if (!o.Order && a.Order != b.Order) {
    return "the byte order";
  }
  if (!bothDetermined) {
    return nullptr;
  }
  if (!o.FormatCode && a.Format != b.Format) {
    return "the sample format";
  }
  if (!o.SampleCount && a.SampleCount != b.SampleCount) {
    return "the sample count";
  }
  if (!o.SampleInterval && a.SampleInterval != b.SampleInterval) {
    return "the sample interval";
  }
  if (a.FirstTraceOffset != b.FirstTraceOffset) {
    return "where the first trace starts";
  }
  return nullptr;
}

} // namespace

DetermineOutcome Determine(const SegyFile& in, std::int64_t size, const std::string& name,
                           const Overrides& overrides) {
  DetermineOutcome given = DetermineOnce(in, size, name, overrides);
  Overrides none;
  none.Pad = overrides.Pad;
  if (given.Status == DetermineStatus::Failed ||
      (!overrides.Order && !overrides.FormatCode && !overrides.SampleCount &&
       !overrides.SampleInterval)) {
    return given;
  }
  // An override replaces the value it names; anything else it changes is a misreading.
  const DetermineOutcome own = DetermineOnce(in, size, name, none);
  if (own.Status == DetermineStatus::Failed) {
    return own;
  }
  if (!own.Facts.Recognised) {
    return given;
  }
  const bool both =
      own.Status == DetermineStatus::Determined && given.Status == DetermineStatus::Determined;
  if (const char* changed = ChangedUnnamed(own.Facts, given.Facts, both, overrides)) {
    RefusalFacts refused = RefusalOf(Refusal::OverridesContradict, given.Facts.Layout);
    refused.Size = size;
    refused.Changed = changed;
    refused.OwnReading = ReadingText(own.Facts);
    refused.GivenReading = ReadingText(given.Facts);
    return Refused(given.Facts, refused);
  }
  return given;
}

ChainVerdict ChainFromDisagreement(const SegyFile& in, const Overrides& overrides, Determination& d,
                                   std::int64_t at, RefusalFacts& refused) {
  SourceLayout& l = d.Layout;
  if (l.Padded || !l.TrustRecordLength || d.Kind != FileKind::Segy) {
    return ChainVerdict::Fixed;
  }
  errno = 0;
  if (!WalkChain(in, at, d.Size, l.Order, l.Format->Width).Exact) {
    return errno != 0 ? ChainVerdict::ReadFailed : ChainVerdict::Fixed;
  }
  // The chain before `at` is the grid of the count taken; from the first trace, then.
  const Chain chain = WalkChain(in, l.FirstTraceOffset, d.Size, l.Order, l.Format->Width);
  if (!chain.Exact || chain.Shortest == chain.Longest) {
    return errno != 0 ? ChainVerdict::ReadFailed : ChainVerdict::Fixed;
  }
  if (const std::optional<Refusal> why = PadChain(chain, overrides, d)) {
    refused = RefusalOf(*why, l);
    refused.Size = d.Size;
    refused.Value = d.ShortestTrace;
    refused.Second = d.LongestTrace;
    return ChainVerdict::Refused;
  }
  return ChainVerdict::Padded;
}

bool ScanTraceCounts(const SegyFile& in, const Overrides& overrides, Determination& d,
                     TraceCountScan& scan, RefusalFacts& refused, bool& chainRefused) {
  chainRefused = false;
  if (!ScanTraceCounts(in, d, scan)) {
    return false;
  }
  if (scan.Disagreeing == 0) {
    return true;
  }
  const std::int64_t at =
      d.Layout.FirstTraceOffset +
      static_cast<std::int64_t>(scan.First.front()) * d.Layout.InputRecordLength();
  switch (ChainFromDisagreement(in, overrides, d, at, refused)) {
  case ChainVerdict::Fixed:
    return true;
  case ChainVerdict::Padded:
    scan = {};
    return true;
  case ChainVerdict::Refused:
    chainRefused = true;
    return true;
  case ChainVerdict::ReadFailed:
    return false;
  }
  return false;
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
