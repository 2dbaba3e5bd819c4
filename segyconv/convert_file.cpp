#include "segyconv/convert_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "files/stop_signals.h"
#include "segy/segy_standard.h"
#include "segyconv/input_file.h"
#include "segyconv/output_file.h"
#include "segyconv/record_conversion.h"
#include "segyconv/refusal.h"

namespace segyconv {

using namespace segy_standard;

namespace {

// Records from `offset` on that hold data before the next hole, at least one; at most
// `limit` when the file system tells nothing of holes.
std::uint64_t RecordsBeforeHole(const SegyFile& in, std::int64_t offset, std::int64_t recordLength,
                                std::uint64_t limit) {
  const std::int64_t hole = in.Seek(offset, SEEK_HOLE);
  if (hole <= offset) {
    return limit;
  }
  const auto records =
      static_cast<std::uint64_t>((hole - offset + recordLength - 1) / recordLength);
  return std::clamp<std::uint64_t>(records, 1, limit);
}

struct Hole {
  std::uint64_t Records = 0;
  bool Shrank = false; // the file ends before `end` now
};

// Whole records at `offset` that lie in a hole of a sparse file: all zeros, which convert
// to zeros, so the output keeps the hole instead. No data after `offset` means a hole to the
// end only while the file is as long as it was; a file cut short says the same.
Hole RecordsInHole(const SegyFile& in, std::int64_t offset, std::int64_t end,
                   std::int64_t recordLength) {
  const std::int64_t data = in.Seek(offset, SEEK_DATA);
  std::int64_t holeEnd;
  if (data >= 0) {
    holeEnd = std::min<std::int64_t>(data, end);
  } else if (errno == ENXIO) {
    struct stat now {};
    if (!in.Stat(now) || now.st_size < end) {
      return {0, true};
    }
    holeEnd = end;
  } else {
    return {}; // no hole information: read everything
  }
  return {holeEnd > offset ? static_cast<std::uint64_t>((holeEnd - offset) / recordLength) : 0,
          false};
}

ConvertOutcome Stop(ConvertStatus status, std::string message) {
  ConvertOutcome outcome;
  outcome.Status = status;
  outcome.Message = std::move(message);
  return outcome;
}

std::string TraceList(const TraceCountScan& scan) {
  std::string list = scan.First.size() == 1 ? "trace" : "traces";
  for (std::size_t i = 0; i < scan.First.size(); ++i) {
    list += (i == 0 ? " " : ", ") + std::to_string(scan.First[i]);
  }
  return list + (scan.Disagreeing > scan.First.size() ? ", ..." : "");
}

void Tally(ConvertSummary& summary, const RecordNotes& notes, std::uint64_t trace) {
  summary.DeadTraces += notes.Dead ? 1 : 0;
  summary.HeldBytes213To216 += notes.HeldBytes213To216 ? 1 : 0;
  summary.DelaysRounded += notes.DelayRounded ? 1 : 0;
  summary.OddTimeScalars += notes.OddTimeScalar ? 1 : 0;
  if (notes.OtherSampleCount) {
    NoteDisagreement(summary.OtherCounts, trace);
  }
}

// Where the conversion reads and writes, and how it reports.
struct Run {
  const std::string& Input;
  const std::string& Output;
  const ConvertOptions& Options;
  const SegyFile& In;
  std::int64_t Size;
  files::StreamedFile& Out;
  ConvertSummary& Summary;
  bool& Chained; // the records turned out to chain with differing lengths: pad them

  [[nodiscard]] ConvertOutcome ReadFailed(std::int64_t offset) const {
    return Stop(ConvertStatus::Failed, "cannot read " + Input + " at byte " +
                                           std::to_string(offset) + ": " + std::strerror(errno));
  }
  [[nodiscard]] ConvertOutcome EndedEarly(std::int64_t at) const {
    return Stop(ConvertStatus::Failed, Input + " ended at byte " + std::to_string(at) +
                                           ", before the " + std::to_string(Size) +
                                           " bytes it had at the start: " + ChangedWhileRead);
  }
  [[nodiscard]] ConvertOutcome WriteFailed(files::WriteOutcome failed) const {
    return Stop(ConvertStatus::Failed, OutputFailure(Output, failed, OutputStage::Commit));
  }
  // False when the run is to stop here.
  [[nodiscard]] bool Progress(std::uint64_t trace, std::int64_t bytesDone,
                              ConvertProgress& progress) const {
    progress.TracesDone = trace;
    progress.BytesDone = bytesDone;
    if (Options.OnProgress) {
      Options.OnProgress(progress);
    }
    return !Options.Cancelled || !Options.Cancelled();
  }
  [[nodiscard]] ConvertOutcome Cancel() const {
    return Stop(ConvertStatus::Cancelled,
                "the conversion of " + Input + " was cancelled; " + Output + " is left as it was");
  }
};

// Records of one length, in buffers; holes of a sparse INPUT stay holes.
std::optional<ConvertOutcome> ConvertFixedRecords(const Run& run) {
  const SourceLayout& layout = run.Summary.Facts.Layout;
  const std::int64_t first = layout.FirstTraceOffset;
  const std::int64_t inRecord = layout.InputRecordLength();
  const std::int64_t outRecord = layout.OutputRecordLength();
  const std::uint64_t traces = run.Summary.Facts.Traces;
  const std::uint64_t perBuffer = std::max<std::uint64_t>(
      1, run.Options.BufferBytes / static_cast<std::uint64_t>(std::max(inRecord, outRecord)));
  const auto inBuffer =
      std::make_unique<unsigned char[]>(perBuffer * static_cast<std::uint64_t>(inRecord));
  const auto outBuffer =
      std::make_unique<unsigned char[]>(perBuffer * static_cast<std::uint64_t>(outRecord));

  ConvertProgress progress;
  progress.TracesTotal = traces;
  progress.BytesTotal = first + static_cast<std::int64_t>(traces) * inRecord;
  const std::int64_t end = progress.BytesTotal;
  std::uint64_t trace = 0;
  while (trace < traces) {
    const std::int64_t inOffset = first + static_cast<std::int64_t>(trace) * inRecord;
    const Hole hole = RecordsInHole(run.In, inOffset, end, inRecord);
    if (hole.Shrank) {
      struct stat now {};
      return run.EndedEarly(run.In.Stat(now) ? std::min<std::int64_t>(now.st_size, end) : inOffset);
    }
    std::uint64_t batch;
    if (hole.Records > 0) {
      batch = std::min(hole.Records, traces - trace);
    } else {
      batch = RecordsBeforeHole(run.In, inOffset, inRecord, std::min(perBuffer, traces - trace));
      const auto bytes = static_cast<std::size_t>(batch * static_cast<std::uint64_t>(inRecord));
      const std::int64_t got = ReadAt(run.In, inBuffer.get(), bytes, inOffset);
      if (got < 0) {
        return run.ReadFailed(inOffset);
      }
      if (got != static_cast<std::int64_t>(bytes)) {
        return run.EndedEarly(inOffset + got);
      }
      for (std::uint64_t i = 0; i < batch; ++i) {
        RecordNotes notes;
        const RecordOutcome record =
            ConvertRecord(layout, inBuffer.get() + i * static_cast<std::uint64_t>(inRecord),
                          outBuffer.get() + i * static_cast<std::uint64_t>(outRecord),
                          run.Summary.Changes, notes);
        if (!record.Converted) {
          return Stop(ConvertStatus::Refused,
                      run.Input + ": " +
                          TraceAt(trace + i, inOffset + static_cast<std::int64_t>(i) * inRecord) +
                          ": " + record.Refusal);
        }
        if (notes.OtherSampleCount && run.Summary.OtherCounts.Disagreeing == 0) {
          RefusalFacts refused;
          const std::int64_t at = inOffset + static_cast<std::int64_t>(i) * inRecord;
          switch (
              ChainFromDisagreement(run.In, run.Options.Given, run.Summary.Facts, at, refused)) {
          case ChainVerdict::Fixed:
            break;
          case ChainVerdict::Padded:
            run.Chained = true;
            return std::nullopt;
          case ChainVerdict::Refused:
            return Stop(ConvertStatus::Refused, run.Input + ": " + RefusalText(refused));
          case ChainVerdict::ReadFailed:
            return run.ReadFailed(at);
          }
        }
        Tally(run.Summary, notes, trace + i);
      }
      const std::int64_t outOffset =
          FirstTraceOffset + static_cast<std::int64_t>(trace) * outRecord;
      if (const files::WriteOutcome written = run.Out.WriteAt(
              outBuffer.get(),
              static_cast<std::size_t>(batch * static_cast<std::uint64_t>(outRecord)), outOffset);
          written.Status != files::WriteStatus::Written) {
        return run.WriteFailed(written);
      }
    }
    trace += batch;
    if (!run.Progress(trace, first + static_cast<std::int64_t>(trace) * inRecord, progress)) {
      return run.Cancel();
    }
  }
  return std::nullopt;
}

// --pad: records of their own lengths, one at a time, each padded with zeros (which every
// format converts to zeros) to the layout's count.
std::optional<ConvertOutcome> ConvertPaddedRecords(const Run& run) {
  const SourceLayout& layout = run.Summary.Facts.Layout;
  const std::int64_t width = layout.Format->Width;
  const std::int64_t inRecord = layout.InputRecordLength();
  const std::int64_t outRecord = layout.OutputRecordLength();
  std::vector<unsigned char> in(static_cast<std::size_t>(inRecord));
  std::vector<unsigned char> out(static_cast<std::size_t>(outRecord));
  ConvertProgress progress;
  progress.TracesTotal = run.Summary.Facts.Traces;
  progress.BytesTotal = run.Size;
  std::int64_t at = layout.FirstTraceOffset;
  for (std::uint64_t trace = 0; trace < run.Summary.Facts.Traces; ++trace) {
    const std::int64_t got = ReadAt(run.In, in.data(), TraceHeaderSize, at);
    if (got < 0) {
      return run.ReadFailed(at);
    }
    if (got != TraceHeaderSize) {
      return run.EndedEarly(at + got);
    }
    const auto count =
        static_cast<std::int64_t>(LoadUnsigned(in.data(), trace_field::SampleCount, layout.Order));
    if (count <= 0 || count > layout.SampleCount) {
      return run.EndedEarly(at); // the chain the determination walked is gone
    }
    const auto bytes = static_cast<std::size_t>(count * width);
    const std::int64_t samples =
        ReadAt(run.In, in.data() + TraceHeaderSize, bytes, at + TraceHeaderSize);
    if (samples < 0) {
      return run.ReadFailed(at + TraceHeaderSize);
    }
    if (samples != static_cast<std::int64_t>(bytes)) {
      return run.EndedEarly(at + TraceHeaderSize + samples);
    }
    std::fill(in.begin() + TraceHeaderSize + static_cast<std::ptrdiff_t>(bytes), in.end(), 0);
    RecordNotes notes;
    if (const RecordOutcome record =
            ConvertRecord(layout, in.data(), out.data(), run.Summary.Changes, notes);
        !record.Converted) {
      return Stop(ConvertStatus::Refused,
                  run.Input + ": " + TraceAt(trace, at) + ": " + record.Refusal);
    }
    Tally(run.Summary, notes, trace);
    run.Summary.PaddedSamples += static_cast<std::uint64_t>(layout.SampleCount - count);
    if (const files::WriteOutcome written =
            run.Out.WriteAt(out.data(), out.size(),
                            FirstTraceOffset + static_cast<std::int64_t>(trace) * outRecord);
        written.Status != files::WriteStatus::Written) {
      return run.WriteFailed(written);
    }
    at += TraceHeaderSize + static_cast<std::int64_t>(bytes);
    if (!run.Progress(trace + 1, at, progress)) {
      return run.Cancel();
    }
  }
  return std::nullopt;
}

} // namespace

ConvertOutcome ConvertFile(const std::string& input, const std::string& output,
                           const ConvertOptions& options) {
  const auto started = std::chrono::steady_clock::now();
  const auto refuse = [&input](const std::string& why) {
    return Stop(ConvertStatus::Refused, input + ": " + why);
  };

  SegyFile in;
  struct stat inputStat {};
  if (const InputCheck check = OpenInput(input, in, inputStat);
      check.Status != InputStatus::Readable) {
    return Stop(ConvertStatus::Refused, InputRefusalText(input, check));
  }

  struct stat outputStat {};
  if (::stat(output.c_str(), &outputStat) == 0) {
    if (outputStat.st_dev == inputStat.st_dev && outputStat.st_ino == inputStat.st_ino) {
      return Stop(ConvertStatus::Refused,
                  output + " is the same file as " + input + "; the input is never changed");
    }
    if (S_ISDIR(outputStat.st_mode)) {
      return Stop(ConvertStatus::Refused, output + " is a folder");
    }
    if (!S_ISREG(outputStat.st_mode)) {
      return Stop(ConvertStatus::Refused, NotRegularOutput(output));
    }
  }
  // lstat: a dangling symbolic link is a name that exists too.
  if (!options.Replace && ::lstat(output.c_str(), &outputStat) == 0) {
    return Stop(ConvertStatus::Refused,
                OutputFailure(output, {files::WriteStatus::NameExists, 0}, OutputStage::Open));
  }

  const std::int64_t size = inputStat.st_size;
  DetermineOutcome determined = Determine(in, size, input, options.Given);
  switch (determined.Status) {
  case DetermineStatus::Determined:
    break;
  case DetermineStatus::Refused:
    return refuse(RefusalText(determined.Refused));
  case DetermineStatus::Failed:
    return Stop(ConvertStatus::Failed,
                "cannot read " + input + ": " + std::strerror(determined.Error));
  }

  ConvertOutcome outcome;
  ConvertSummary& summary = outcome.Summary;
  summary.Facts = std::move(determined.Facts);
  const Determination& facts = summary.Facts;
  const SourceLayout& layout = facts.Layout;

  const files::RemoveTemporaryOnStop stopGuard;
  files::StreamedFile out;
  if (const files::WriteOutcome opened =
          out.Open(output, OutputExistingName(options.Replace),
                   OutputWriteOptions(options.UnnamedTemporary, options.Durable));
      opened.Status != files::WriteStatus::Written) {
    return Stop(ConvertStatus::Refused, OutputFailure(output, opened, OutputStage::Open));
  }
  bool chained = false;
  const Run run{input, output, options, in, size, out, summary, chained};

  const auto writeHead = [&]() {
    unsigned char outHead[FirstTraceOffset];
    summary.Text = ConvertTextualHeader(facts.Head.data(), outHead);
    ConvertBinaryHeader(layout, facts.Head.data() + TextualHeaderSize, outHead + TextualHeaderSize);
    return out.WriteAt(outHead, sizeof outHead, 0);
  };
  if (const files::WriteOutcome written = writeHead();
      written.Status != files::WriteStatus::Written) {
    return run.WriteFailed(written);
  }
  if (std::optional<ConvertOutcome> stopped =
          layout.Padded ? ConvertPaddedRecords(run) : ConvertFixedRecords(run)) {
    return std::move(*stopped);
  }
  if (chained) {
    // Found only now, at the first header that disagreed: every record again, padded.
    Determination padded = std::move(summary.Facts);
    summary = {};
    summary.Facts = std::move(padded);
    if (const files::WriteOutcome written = writeHead();
        written.Status != files::WriteStatus::Written) {
      return run.WriteFailed(written);
    }
    if (std::optional<ConvertOutcome> stopped = ConvertPaddedRecords(run)) {
      return std::move(*stopped);
    }
  }
  // Bytes cut off behind the read position would otherwise pass for what was read.
  struct stat now {};
  if (in.Stat(now) && now.st_size < size) {
    return run.EndedEarly(now.st_size);
  }
  summary.GrewTo = now.st_size > size ? now.st_size : 0;

  const std::int64_t outputSize =
      FirstTraceOffset + static_cast<std::int64_t>(facts.Traces) * layout.OutputRecordLength();
  if (const files::WriteOutcome committed = out.Commit(outputSize);
      committed.Status != files::WriteStatus::Written) {
    return Stop(committed.Status == files::WriteStatus::NameExists ? ConvertStatus::Refused
                                                                   : ConvertStatus::Failed,
                OutputFailure(output, committed, OutputStage::Commit));
  }
  summary.Seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  outcome.Status = ConvertStatus::Converted;
  return outcome;
}

std::string SummaryLine(const std::string& input, const ConvertSummary& s) {
  const Determination& f = s.Facts;
  const SourceLayout& l = f.Layout;
  const SampleFormat* out = FindSampleFormat(l.Format->OutputCode);
  std::string line =
      input + ": " + std::to_string(f.Traces) + " traces of " + std::to_string(l.SampleCount) +
      " samples at " + std::to_string(l.SampleInterval) + " us, " + ByteOrderName(l.Order) + " (" +
      OrderEvidenceName(l.Evidence) + ")" + ", format " + std::to_string(l.Format->Code) + " (" +
      l.Format->Name + ") to PC format " + std::to_string(out->Code) + " (" +
      (out->Code == IeeeOutputCode ? "4-byte IEEE float" : out->Name) + ")";
  const auto add = [&line](std::uint64_t count, const std::string& what) {
    if (count != 0) {
      line += "; " + std::to_string(count) + " " + what;
    }
  };
  line += "; " + std::to_string(s.Changes.Total()) + " values changed";
  if (s.Changes.Total() != 0) {
    line += " (" + std::to_string(s.Changes.ToInfinity) + " to infinity, " +
            std::to_string(s.Changes.ToZero) + " to zero, " + std::to_string(s.Changes.Rounded) +
            " rounded)";
  }
  add(s.DeadTraces, "dead traces");
  add(s.HeldBytes213To216, "traces had other values in bytes 213-216 (replaced by the delay)");
  add(s.DelaysRounded, "delays rounded to whole milliseconds");
  add(s.OddTimeScalars, "traces with a time scalar outside the standard's (taken as 1)");
  add(static_cast<std::uint64_t>(l.ExtendedTextualHeaders), "extended textual headers dropped");
  if (s.Text == TextEncoding::Ebcdic) {
    line += "; EBCDIC text written as ASCII";
  }
  if (f.Kind == FileKind::SeismicUnix) {
    line += "; a Seismic Unix file: textual and binary headers written from its first trace "
            "header";
  }
  if (f.FormatFrom == FormatSource::SampleTest) {
    line +=
        "; format code 1 read as IBM floats by its samples (" + IbmEvidenceFigures(f.Test) + ")";
  }
  if (f.Extended == ExtendedVerdict::Rev0Counted) {
    line += "; extended textual headers counted although the revision is 0";
  }
  if (s.OtherCounts.Disagreeing != 0) {
    line += "; " + std::to_string(s.OtherCounts.Disagreeing) +
            " traces give another sample count in bytes 115-116 (" + TraceList(s.OtherCounts) +
            "), but the file size agrees with " + std::to_string(l.SampleCount);
  }
  if (l.Padded) {
    line += "; traces of " + std::to_string(f.ShortestTrace) + " to " +
            std::to_string(f.LongestTrace) + " samples padded with zeros to " +
            std::to_string(l.SampleCount) + " (" + std::to_string(s.PaddedSamples) +
            " samples added)";
  }
  for (const auto& [from, what] :
       {std::pair{f.CountFrom, "sample count"}, std::pair{f.IntervalFrom, "sample interval"}}) {
    if (from == ValueSource::Override) {
      line += std::string("; ") + what + " from the command line";
    }
  }
  if (l.Evidence == OrderEvidence::Override) {
    line += "; byte order from the command line";
  }
  if (f.FormatFrom == FormatSource::Override) {
    line += "; format from the command line";
  }
  if (l.CountFromTraceHeader || l.IntervalFromTraceHeader) {
    line += "; sample count or interval taken from the first trace header";
  }
  if (l.CountFromExtendedField || l.IntervalFromExtendedField) {
    line += "; sample count or interval taken from the extended fields";
  }
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "; %.2f s", s.Seconds);
  return line + seconds;
}

std::vector<std::string> ConversionWarnings(const std::string& input, const ConvertSummary& s) {
  std::vector<std::string> lines;
  const Determination& f = s.Facts;
  if (f.IncompleteRecordBytes != 0) {
    lines.push_back(input + " ends with an incomplete record of " +
                    std::to_string(f.IncompleteRecordBytes) + " bytes (a whole one has " +
                    std::to_string(f.Layout.InputRecordLength()) + "); it is left out");
  }
  if (s.GrewTo != 0) {
    lines.push_back(input + " grew from " + std::to_string(f.Size) + " to " +
                    std::to_string(s.GrewTo) + " bytes while it was converted; " +
                    "only its first " + std::to_string(f.Size) +
                    " bytes are converted (a file still being written?)");
  }
  if (f.IgnoredTrailingBytes != 0) {
    lines.push_back("the " + std::to_string(f.IgnoredTrailingBytes) + " bytes of " + input +
                    " after its " + std::to_string(f.Traces) +
                    " traces (data trailer stanzas) are left out");
  }
  if (f.Extended == ExtendedVerdict::Rev0Ignored) {
    lines.push_back(input + " says revision 0 but counts " +
                    std::to_string(f.Layout.Rev0ExtendedCount) +
                    " extended textual headers (bytes 3505-3506); the count is ignored: " +
                    Rev0DoubtText(f.Rev0Why));
  }
  if (f.Extended == ExtendedVerdict::Rev0CountedNotText) {
    lines.push_back(input + " says revision 0 and counts " +
                    std::to_string(f.Layout.ExtendedTextualHeaders) +
                    " extended textual headers (bytes 3505-3506) that are not plain text (binary "
                    "data under a stanza, as later revisions allow); they are counted, since they "
                    "open with stanzas or only with them do the traces fill the file");
  }
  if (f.Count == CountWarning::BinaryCountMisfits) {
    lines.push_back(input + ": the binary header's " + std::to_string(f.BinaryCount) +
                    " samples per trace (bytes 3221-3222) do not fill the file exactly, the "
                    "first trace header's " +
                    std::to_string(f.FirstTraceCount) + " (bytes 115-116) do; " +
                    std::to_string(f.FirstTraceCount) + " taken");
  }
  return lines;
}

} // namespace segyconv
