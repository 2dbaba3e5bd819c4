#include "segyconv/convert_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>

#include "files/stop_signals.h"
#include "segy/segy_standard.h"
#include "segyconv/output_file.h"
#include "segyconv/record_conversion.h"

namespace segyconv {

using namespace segy_standard;

namespace {

class InputFile {
public:
  explicit InputFile(const std::string& path)
      : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)) {}
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  ~InputFile() {
    if (fd_ >= 0) {
      ::close(fd_);
    }
  }
  [[nodiscard]] int Fd() const { return fd_; }

private:
  int fd_;
};

// Bytes read, or -1 with errno set; short only at the end of the file.
std::int64_t ReadAt(int fd, unsigned char* buffer, std::size_t count, std::int64_t offset) {
  std::size_t done = 0;
  while (done < count) {
    const ssize_t n = ::pread(fd, buffer + done, count - done,
                              static_cast<off_t>(offset + static_cast<std::int64_t>(done)));
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n == 0) {
      break;
    } else if (errno != EINTR) {
      return -1;
    }
  }
  return static_cast<std::int64_t>(done);
}

// Records from `offset` on that hold data before the next hole, at least one; at most
// `limit` when the file system tells nothing of holes.
std::uint64_t RecordsBeforeHole(int fd, std::int64_t offset, std::int64_t recordLength,
                                std::uint64_t limit) {
  const off_t hole = ::lseek(fd, static_cast<off_t>(offset), SEEK_HOLE);
  if (hole <= offset) {
    return limit;
  }
  const auto records =
      static_cast<std::uint64_t>((hole - offset + recordLength - 1) / recordLength);
  return std::clamp<std::uint64_t>(records, 1, limit);
}

// Whole records at `offset` that lie in a hole of a sparse file: all zeros, which convert
// to zeros, so the output keeps the hole instead.
std::uint64_t RecordsInHole(int fd, std::int64_t offset, std::int64_t end,
                            std::int64_t recordLength) {
  const off_t data = ::lseek(fd, static_cast<off_t>(offset), SEEK_DATA);
  std::int64_t holeEnd;
  if (data >= 0) {
    holeEnd = std::min<std::int64_t>(data, end);
  } else if (errno == ENXIO) {
    holeEnd = end;
  } else {
    return 0; // no hole information: read everything
  }
  return holeEnd > offset ? static_cast<std::uint64_t>((holeEnd - offset) / recordLength) : 0;
}

ConvertOutcome Stop(ConvertStatus status, std::string message) {
  ConvertOutcome outcome;
  outcome.Status = status;
  outcome.Message = std::move(message);
  return outcome;
}

std::string TraceAt(std::uint64_t trace, std::int64_t offset) {
  return "trace " + std::to_string(trace) + " (at byte " + std::to_string(offset) + ")";
}

} // namespace

ConvertOutcome ConvertFile(const std::string& input, const std::string& output,
                           const ConvertOptions& options) {
  const auto started = std::chrono::steady_clock::now();
  const auto refuse = [&input](const std::string& why) {
    return Stop(ConvertStatus::Refused, input + ": " + why);
  };

  const InputFile in(input);
  if (in.Fd() < 0) {
    return Stop(ConvertStatus::Refused, "cannot open " + input + ": " + std::strerror(errno));
  }
  struct stat inputStat {};
  if (::fstat(in.Fd(), &inputStat) != 0) {
    return Stop(ConvertStatus::Refused, "cannot read " + input + ": " + std::strerror(errno));
  }
  if (!S_ISREG(inputStat.st_mode)) {
    return refuse("not a regular file");
  }
  // Blocking reads from here on; O_NONBLOCK only kept a FIFO from stalling the open.
  ::fcntl(in.Fd(), F_SETFL, ::fcntl(in.Fd(), F_GETFL) & ~O_NONBLOCK);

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
                output + " exists already; it is left as it is (--force replaces it)");
  }

  const std::int64_t size = inputStat.st_size;
  unsigned char head[FirstTraceOffset];
  if (size < FirstTraceOffset) {
    return refuse("the file is shorter than its headers: " + std::to_string(size) +
                  " bytes, where the textual and binary headers alone take " +
                  std::to_string(FirstTraceOffset));
  }
  if (ReadAt(in.Fd(), head, sizeof head, 0) != FirstTraceOffset) {
    return Stop(ConvertStatus::Failed, "cannot read " + input + ": " + std::strerror(errno));
  }
  const unsigned char* binary = head + TextualHeaderSize;
  LayoutOutcome read = ReadBinaryHeader(binary);
  if (!read.Layout) {
    return refuse(read.Refusal);
  }
  if (read.Layout->ExtendedHeadersUntilEndText) {
    unsigned char extended[ExtendedTextualHeaderSize];
    for (int k = 0;; ++k) {
      const std::int64_t at = FirstTraceOffset + k * ExtendedTextualHeaderSize;
      const std::int64_t got = ReadAt(in.Fd(), extended, sizeof extended, at);
      if (got < 0) {
        return Stop(ConvertStatus::Failed, "cannot read " + input + ": " + std::strerror(errno));
      }
      if (got < ExtendedTextualHeaderSize || k == 65535) {
        return refuse("the number of extended textual headers (bytes 3505-3506) is -1 "
                      "(variable), but none of the " +
                      std::to_string(k) + " that follow opens with ((SEG: EndText))");
      }
      if (IsEndTextStanza(extended)) {
        read.Layout->ExtendedTextualHeaders = k + 1;
        read.Layout->FirstTraceOffset = at + ExtendedTextualHeaderSize;
        break;
      }
    }
  }
  const std::int64_t first = read.Layout->FirstTraceOffset;
  if (size < first) {
    return refuse("the file is shorter than its headers: " + std::to_string(size) +
                  " bytes, where the headers with " +
                  std::to_string(read.Layout->ExtendedTextualHeaders) +
                  " extended textual headers take " + std::to_string(first));
  }
  unsigned char firstTrace[TraceHeaderSize];
  const bool hasTrace = size - first >= TraceHeaderSize;
  if (hasTrace && ReadAt(in.Fd(), firstTrace, sizeof firstTrace, first) != TraceHeaderSize) {
    return Stop(ConvertStatus::Failed, "cannot read " + input + ": " + std::strerror(errno));
  }
  read = CompleteFromTraceHeader(*read.Layout, hasTrace ? firstTrace : nullptr);
  if (!read.Layout) {
    return refuse(read.Refusal);
  }

  ConvertOutcome outcome;
  ConvertSummary& summary = outcome.Summary;
  summary.Layout = *read.Layout;
  const SourceLayout& layout = summary.Layout;
  const std::int64_t inRecord = layout.InputRecordLength();
  const std::int64_t outRecord = layout.OutputRecordLength();
  auto traces = static_cast<std::uint64_t>((size - first) / inRecord);
  summary.IncompleteRecordBytes = (size - first) % inRecord;
  if (layout.TraceLimit != 0 && layout.TraceLimit < traces) {
    summary.IgnoredTrailingBytes =
        static_cast<std::int64_t>(traces - layout.TraceLimit) * inRecord +
        summary.IncompleteRecordBytes;
    summary.IncompleteRecordBytes = 0;
    traces = layout.TraceLimit;
  }

  const files::RemoveTemporaryOnStop stopGuard;
  files::StreamedFile out;
  if (const files::WriteOutcome opened =
          out.Open(output, OutputExistingName(options.Replace),
                   OutputWriteOptions(options.UnnamedTemporary, options.Durable));
      opened.Status != files::WriteStatus::Written) {
    return Stop(ConvertStatus::Refused, OutputFailure(output, opened, OutputStage::Open));
  }
  const auto writeFailed = [&output](files::WriteOutcome failed) {
    return Stop(ConvertStatus::Failed, OutputFailure(output, failed, OutputStage::Commit));
  };

  unsigned char outHead[FirstTraceOffset];
  summary.Text = ConvertTextualHeader(head, outHead);
  ConvertBinaryHeader(layout, binary, outHead + TextualHeaderSize);
  if (const files::WriteOutcome written = out.WriteAt(outHead, sizeof outHead, 0);
      written.Status != files::WriteStatus::Written) {
    return writeFailed(written);
  }

  const std::uint64_t perBuffer = std::max<std::uint64_t>(
      1, options.BufferBytes / static_cast<std::uint64_t>(std::max(inRecord, outRecord)));
  const auto inBuffer =
      std::make_unique<unsigned char[]>(perBuffer * static_cast<std::uint64_t>(inRecord));
  const auto outBuffer =
      std::make_unique<unsigned char[]>(perBuffer * static_cast<std::uint64_t>(outRecord));

  ConvertProgress progress;
  progress.TracesTotal = traces;
  progress.BytesTotal = first + static_cast<std::int64_t>(traces) * inRecord;
  std::uint64_t trace = 0;
  while (trace < traces) {
    const std::int64_t inOffset = first + static_cast<std::int64_t>(trace) * inRecord;
    const std::int64_t end = first + static_cast<std::int64_t>(traces) * inRecord;
    const std::uint64_t hole = RecordsInHole(in.Fd(), inOffset, end, inRecord);
    std::uint64_t batch;
    if (hole > 0) {
      batch = std::min(hole, traces - trace);
    } else {
      batch = RecordsBeforeHole(in.Fd(), inOffset, inRecord, std::min(perBuffer, traces - trace));
      const auto bytes = static_cast<std::size_t>(batch * static_cast<std::uint64_t>(inRecord));
      const std::int64_t got = ReadAt(in.Fd(), inBuffer.get(), bytes, inOffset);
      if (got < 0) {
        return Stop(ConvertStatus::Failed, "cannot read " + input + " at byte " +
                                               std::to_string(inOffset) + ": " +
                                               std::strerror(errno));
      }
      if (got != static_cast<std::int64_t>(bytes)) {
        return Stop(ConvertStatus::Failed, input + " ended at byte " +
                                               std::to_string(inOffset + got) + ", before the " +
                                               std::to_string(size) +
                                               " bytes it had at the start: it changed while "
                                               "being read");
      }
      for (std::uint64_t i = 0; i < batch; ++i) {
        RecordNotes notes;
        const RecordOutcome record = ConvertRecord(
            layout, inBuffer.get() + i * static_cast<std::uint64_t>(inRecord),
            outBuffer.get() + i * static_cast<std::uint64_t>(outRecord), summary.Changes, notes);
        if (!record.Converted) {
          return refuse(TraceAt(trace + i, inOffset + static_cast<std::int64_t>(i) * inRecord) +
                        ": " + record.Refusal);
        }
        summary.DeadTraces += notes.Dead ? 1 : 0;
        summary.HeldBytes213To216 += notes.HeldBytes213To216 ? 1 : 0;
        summary.DelaysRounded += notes.DelayRounded ? 1 : 0;
        summary.OddTimeScalars += notes.OddTimeScalar ? 1 : 0;
      }
      const std::int64_t outOffset =
          FirstTraceOffset + static_cast<std::int64_t>(trace) * outRecord;
      if (const files::WriteOutcome written = out.WriteAt(
              outBuffer.get(),
              static_cast<std::size_t>(batch * static_cast<std::uint64_t>(outRecord)), outOffset);
          written.Status != files::WriteStatus::Written) {
        return writeFailed(written);
      }
    }
    trace += batch;
    progress.TracesDone = trace;
    progress.BytesDone = first + static_cast<std::int64_t>(trace) * inRecord;
    if (options.OnProgress) {
      options.OnProgress(progress);
    }
  }
  summary.Traces = traces;

  const std::int64_t outputSize = FirstTraceOffset + static_cast<std::int64_t>(traces) * outRecord;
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
  const SourceLayout& l = s.Layout;
  const SampleFormat* out = FindSampleFormat(l.Format->OutputCode);
  std::string line = input + ": " + std::to_string(s.Traces) + " traces of " +
                     std::to_string(l.SampleCount) + " samples at " +
                     std::to_string(l.SampleInterval) + " us, " + ByteOrderName(l.Order) +
                     (l.Evidence == OrderEvidence::ByteOrderConstant ? " (byte-order constant)"
                                                                     : " (format code)") +
                     ", format " + std::to_string(l.Format->Code) + " (" + l.Format->Name +
                     ") to PC format " + std::to_string(out->Code) + " (" +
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

} // namespace segyconv
