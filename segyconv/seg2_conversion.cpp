#include "segyconv/seg2_conversion.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <span>
#include <string_view>
#include <utility>

#include "files/stop_signals.h"
#include "files/streamed_file.h"
#include "files/whole_file.h"
#include "seg2/keyword_strings.h"
#include "segy/header_table.h"
#include "segy/segy_standard.h"
#include "segyconv/info_items.h"
#include "segyconv/input_file.h"
#include "segyconv/output_file.h"

namespace segyconv {

namespace {

enum class LoadStatus { Loaded, Refused, Failed };

struct LoadedShot {
  LoadStatus Status = LoadStatus::Failed;
  std::string Message;
  struct stat Stat {};
  std::span<const unsigned char> Bytes; // in the caller's buffer

  bool Whole = false; // every byte was read: what the reader said is the file's
  seg2::Seg2File File;
};

// The whole file, read into `buffer` and parsed.
LoadedShot LoadShot(const std::string& input, std::vector<unsigned char>& buffer) {
  LoadedShot shot;
  SegyFile in;
  if (const InputCheck check = OpenInput(input, in, shot.Stat);
      check.Status != InputStatus::Readable) {
    shot.Status = LoadStatus::Refused;
    shot.Message = InputRefusalText(input, check);
    return shot;
  }
  const auto size = static_cast<std::size_t>(shot.Stat.st_size);
  try {
    buffer.resize(size);
  } catch (const std::bad_alloc&) {
    shot.Message = "cannot read " + input + ": it is too large to be held in memory";
    return shot;
  }
  shot.Bytes = {buffer.data(), size};
  const std::int64_t got = ReadAt(in, buffer.data(), size, 0);
  if (got < 0) {
    shot.Message = "cannot read " + input + ": " + std::strerror(errno);
    return shot;
  }
  struct stat now {};
  if (got != shot.Stat.st_size || (in.Stat(now) && now.st_size != got)) {
    shot.Message = input + " ended at byte " + std::to_string(got) + ", not at the " +
                   std::to_string(shot.Stat.st_size) +
                   " bytes it had at the start: " + ChangedWhileRead;
    return shot;
  }
  shot.Whole = true;
  const seg2::Seg2Outcome read = seg2::ReadSeg2(shot.Bytes, shot.File);
  if (read.Status != seg2::Seg2Status::Read) {
    shot.Status = LoadStatus::Refused;
    shot.Message = seg2::RefusalText(input, read.Refusal);
    return shot;
  }
  shot.Status = LoadStatus::Loaded;
  return shot;
}

ConvertStatus StatusOf(LoadStatus status) {
  return status == LoadStatus::Refused ? ConvertStatus::Refused : ConvertStatus::Failed;
}

// The name the first card gives the source: as given, or its last part when that is long.
std::string SourceName(const std::string& input) {
  return input.size() <= 40 ? input : std::filesystem::path(input).filename().string();
}

// Why OUTPUT may not be written, in segy-to-pc's words, or "".
std::string OutputRefusal(const std::string& input, const struct stat& inputStat,
                          const std::string& output, bool replace) {
  struct stat st {};
  if (::stat(output.c_str(), &st) == 0) {
    if (st.st_dev == inputStat.st_dev && st.st_ino == inputStat.st_ino) {
      return output + " is the same file as " + input + "; the input is never changed";
    }
    if (S_ISDIR(st.st_mode)) {
      return output + " is a folder";
    }
    if (!S_ISREG(st.st_mode)) {
      return NotRegularOutput(output);
    }
  }
  // lstat: a dangling symbolic link is a name that exists too.
  if (!replace && ::lstat(output.c_str(), &st) == 0) {
    return OutputFailure(output, {files::WriteStatus::NameExists, 0}, OutputStage::Open);
  }
  return {};
}

const char* Seg2FormatName(int code) {
  const seg2::DataFormat* format = seg2::FindDataFormat(code);
  return format != nullptr ? format->Name : "";
}

} // namespace

bool IsSeg2File(const std::string& path) {
  SegyFile in;
  struct stat st {};
  if (OpenInput(path, in, st).Status != InputStatus::Readable) {
    return false;
  }
  unsigned char head[2];
  return ReadAt(in, head, sizeof head, 0) == 2 && seg2::FileByteOrder(head).has_value();
}

std::string OutputInFolder(const std::string& folder, const std::string& input) {
  std::filesystem::path name = std::filesystem::path(input).filename();
  name.replace_extension(".sgy");
  return (std::filesystem::path(folder) / name).string();
}

Seg2Started StartSeg2File(const std::string& input, const std::string& output,
                          const Seg2ConvertOptions& options) {
  Seg2Started started;
  started.Began = std::chrono::steady_clock::now();
  started.Output = output;
  Seg2ConvertOutcome& outcome = started.Outcome;
  const auto stop = [&started](ConvertStatus status, std::string message) {
    started.Outcome.Status = status;
    started.Outcome.Message = std::move(message);
    started.Out.reset();
    return std::move(started);
  };
  // Kept from shot to shot: a run over a folder does not fault in fresh pages for each.
  thread_local std::vector<unsigned char> source;
  thread_local std::vector<unsigned char> image;
  LoadedShot shot = LoadShot(input, source);
  if (shot.Status != LoadStatus::Loaded) {
    return stop(StatusOf(shot.Status), shot.Message);
  }
  if (std::string why = OutputRefusal(input, shot.Stat, output, options.Replace); !why.empty()) {
    return stop(ConvertStatus::Refused, std::move(why));
  }
  files::WriteOptions writeOptions = OutputWriteOptions(options.UnnamedTemporary, options.Durable);
  writeOptions.SyncFolder = options.SyncFolder;
  started.Out = std::make_unique<files::StreamedFile>();
  files::StreamedFile& out = *started.Out;
  if (const files::WriteOutcome opened =
          out.Open(output, OutputExistingName(options.Replace), writeOptions);
      opened.Status != files::WriteStatus::Written) {
    return stop(ConvertStatus::Refused, OutputFailure(output, opened, OutputStage::Open));
  }
  // Written in one call from where the pieces lie: the headers made here, the samples
  // straight from the shot's bytes where they are already in the PC format's encoding. The
  // file system takes one large write far faster than many small ones.
  struct Piece {
    bool Kept; // in `image`, else in the shot's bytes
    std::size_t At;
    std::size_t Size;
  };
  thread_local std::vector<Piece> pieces;
  image.clear();
  pieces.clear();
  Seg2Notes notes;
  const PcWriter writer{
      [](std::int64_t, std::span<const unsigned char> piece) {
        pieces.push_back({true, image.size(), piece.size()});
        image.insert(image.end(), piece.begin(), piece.end());
        return true;
      },
      [](std::int64_t, std::int64_t from, std::int64_t size) {
        pieces.push_back({false, static_cast<std::size_t>(from), static_cast<std::size_t>(size)});
        return true;
      }};
  const Seg2BuildOutcome built =
      StreamPcFile(shot.File, shot.Bytes, SourceName(input), options.Descale, writer, notes);
  if (built.Status != Seg2BuildStatus::Built) {
    return stop(ConvertStatus::Refused, Seg2ConvertRefusalText(input, built.Refusal));
  }
  thread_local std::vector<std::span<const unsigned char>> spans;
  spans.clear();
  for (const Piece& p : pieces) {
    spans.emplace_back((p.Kept ? image.data() : shot.Bytes.data()) + p.At, p.Size);
    started.Size += static_cast<std::int64_t>(p.Size);
  }
  if (const files::WriteOutcome written = out.WriteAt(spans, 0);
      written.Status != files::WriteStatus::Written) {
    return stop(ConvertStatus::Failed, OutputFailure(output, written, OutputStage::Commit));
  }
  if (options.Durable) {
    out.StartWriteback();
  }
  Seg2Summary& s = outcome.Summary;
  s.Traces = shot.File.Traces.size();
  s.Order = shot.File.Order;
  s.FormatCode = shot.File.Traces.front().FormatCode;
  s.Notes = notes;
  return started;
}

Seg2ConvertOutcome FinishSeg2File(Seg2Started& started) {
  Seg2ConvertOutcome outcome = std::move(started.Outcome);
  if (!started.Out) {
    return outcome;
  }
  const files::WriteOutcome committed = started.Out->Commit(started.Size);
  started.Out.reset();
  if (committed.Status != files::WriteStatus::Written) {
    outcome.Status = committed.Status == files::WriteStatus::NameExists ? ConvertStatus::Refused
                                                                        : ConvertStatus::Failed;
    outcome.Message = OutputFailure(started.Output, committed, OutputStage::Commit);
    return outcome;
  }
  outcome.Summary.Seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started.Began).count();
  outcome.Status = ConvertStatus::Converted;
  return outcome;
}

Seg2ConvertOutcome ConvertSeg2File(const std::string& input, const std::string& output,
                                   const Seg2ConvertOptions& options) {
  const files::RemoveTemporaryOnStop stopGuard;
  Seg2Started started = StartSeg2File(input, output, options);
  return FinishSeg2File(started);
}

std::string Seg2SummaryLine(const std::string& input, const Seg2Summary& s) {
  const Seg2Notes& n = s.Notes;
  std::string line = input + ": SEG-2, " + std::to_string(s.Traces) + " traces of " +
                     std::to_string(n.SampleCount) + " samples at " +
                     std::to_string(n.IntervalMicroseconds) + " us, " +
                     seg2::ByteOrderName(s.Order) + ", format " + std::to_string(s.FormatCode) +
                     " (" + Seg2FormatName(s.FormatCode) + ") to PC format " +
                     std::to_string(segy_standard::IeeeOutputCode) + " (4-byte IEEE float); " +
                     (n.Descaled ? "samples descaled by DESCALING_FACTOR"
                                 : "samples as recorded (DESCALING_FACTOR not applied)");
  if (n.Descaled && n.TracesWithoutFactor != 0) {
    line += " (" + std::to_string(n.TracesWithoutFactor) + " traces without one kept as recorded)";
  }
  line += "; " + std::to_string(n.Changes.Total()) + " values changed";
  if (n.Changes.Total() != 0) {
    line += " (" + std::to_string(n.Changes.ToInfinity) + " to infinity, " +
            std::to_string(n.Changes.ToZero) + " to zero, " + std::to_string(n.Changes.Rounded) +
            " rounded)";
  }
  if (n.CoordinateScalar != 0) {
    line += "; coordinates with scalar " + std::to_string(n.CoordinateScalar);
  }
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "; %.2f s", s.Seconds);
  return line + seconds;
}

std::vector<std::string> Seg2Warnings(const std::string& input, const Seg2Summary& s) {
  std::vector<std::string> lines;
  const Seg2Notes& n = s.Notes;
  if (n.DelaysRounded != 0) {
    lines.push_back(input + ": " + std::to_string(n.DelaysRounded) + " traces (the first trace " +
                    std::to_string(n.FirstRoundedDelayTrace) +
                    ") have a DELAY that is not a whole number of milliseconds; bytes 109-110 "
                    "hold it rounded, the textual header keeps it exactly");
  }
  if (n.OffsetsLeftOut != 0) {
    lines.push_back(input + ": " + std::to_string(n.OffsetsLeftOut) +
                    " traces have an offset that is not a whole unit; bytes 37-40 are left 0, "
                    "the coordinates hold it");
  }
  if (n.StationsLeftOut != 0) {
    lines.push_back(input + ": " + std::to_string(n.StationsLeftOut) +
                    " traces have a SOURCE_STATION_NUMBER that is not a whole number; it is "
                    "kept in the textual header only");
  }
  if (n.TextLinesLeftOut != 0) {
    lines.push_back(input + ": " + std::to_string(n.TextLinesLeftOut) +
                    " lines of strings do not fit the 40 cards of the textual header and are "
                    "left out; the SEG-2 file keeps them");
  }
  return lines;
}

int Seg2Info(const std::string& input, bool json, bool descale, std::string& text) {
  std::vector<InfoItem> items;
  const auto add = [&items](std::string key, std::string value) {
    items.push_back({std::move(key), std::move(value), InfoShape::Text});
  };
  const auto number = [&items](std::string key, auto value) {
    items.push_back({std::move(key), std::to_string(value), InfoShape::Number});
  };
  // Where the first trace's facts come from, as SEG-Y's say "binary header".
  const std::string firstTrace = "first trace descriptor block";
  add("file", input);
  std::vector<unsigned char> buffer;
  LoadedShot shot = LoadShot(input, buffer);
  number("size", shot.Stat.st_size);
  int status = 1;
  if (shot.Whole) {
    add("kind", "SEG-2");
  }
  if (shot.Status != LoadStatus::Loaded) {
    add("conversion", (shot.Status == LoadStatus::Refused ? "would refuse: " : "cannot read it: ") +
                          shot.Message);
  } else {
    const seg2::Seg2File& f = shot.File;
    add("byte order", seg2::ByteOrderName(f.Order));
    add("byte order from", "block id");
    number("revision", f.Revision);
    if (!f.Traces.empty()) {
      const seg2::Seg2Trace& t = f.Traces.front();
      number("format", t.FormatCode);
      add("format name", Seg2FormatName(t.FormatCode));
      add("format from", firstTrace);
      number("samples", t.SampleCount);
      add("samples from", firstTrace);
      if (t.Keys.SampleInterval) {
        if (const std::optional<std::int64_t> us = seg2::ScaledInteger(*t.Keys.SampleInterval, 6);
            us && *us > 0) {
          number("interval us", *us);
          add("interval from", firstTrace);
        }
      }
      for (const seg2::KeywordString& k : t.Strings) {
        if (k.Keyword == "SAMPLE_INTERVAL") {
          add("sample interval s", k.Value);
        }
      }
    }
    number("traces", f.Traces.size());
    add("instrument", f.Keys.Instrument.value_or(""));
    add("acquired", f.Keys.AcquisitionDate.value_or("") +
                        (f.Keys.AcquisitionTime ? " " + *f.Keys.AcquisitionTime : ""));
    add("units", f.Keys.Units.value_or(""));
    number("strings", f.Strings.size());
    Seg2PcFile pc;
    const Seg2BuildOutcome built = BuildPcFile(f, shot.Bytes, SourceName(input), descale, pc);
    if (built.Status == Seg2BuildStatus::Built) {
      add("conversion", "would write " + std::to_string(pc.Bytes.size()) +
                            " bytes: " + std::to_string(f.Traces.size()) + " traces of " +
                            std::to_string(pc.Notes.SampleCount) + " samples at " +
                            std::to_string(pc.Notes.IntervalMicroseconds) +
                            " us as PC format 1 (4-byte IEEE float), " +
                            (descale ? "descaled" : "as recorded"));
      status = 0;
    } else {
      add("conversion", "would refuse: " + Seg2ConvertRefusalText(input, built.Refusal));
    }
  }
  text = json ? InfoItemsJson(items) : InfoItemsText(items);
  return status;
}

HeadersOutcome WriteSeg2TraceHeaders(const std::string& input, const std::string& csv, bool descale,
                                     bool replace) {
  std::vector<unsigned char> buffer;
  LoadedShot shot = LoadShot(input, buffer);
  if (shot.Status != LoadStatus::Loaded) {
    return {shot.Status == LoadStatus::Refused ? HeadersStatus::Refused : HeadersStatus::Failed,
            shot.Message, 0};
  }
  struct stat csvStat {};
  if (::stat(csv.c_str(), &csvStat) == 0 && csvStat.st_dev == shot.Stat.st_dev &&
      csvStat.st_ino == shot.Stat.st_ino) {
    return {HeadersStatus::Refused,
            csv + " is the same file as " + input + "; the input is never changed", 0};
  }
  if (!replace && ::lstat(csv.c_str(), &csvStat) == 0) {
    return {HeadersStatus::Refused,
            OutputFailure(csv, {files::WriteStatus::NameExists, 0}, OutputStage::Open), 0};
  }
  Seg2PcFile pc;
  if (const Seg2BuildOutcome built =
          BuildPcFile(shot.File, shot.Bytes, SourceName(input), descale, pc);
      built.Status != Seg2BuildStatus::Built) {
    return {HeadersStatus::Refused, Seg2ConvertRefusalText(input, built.Refusal), 0};
  }
  const std::vector<header_table::Column> columns = header_table::TraceColumns(1);
  std::string text;
  header_table::AppendCsvHeader(columns, text);
  const std::size_t record = segy_standard::TraceHeaderSize + 4 * std::size_t{pc.Notes.SampleCount};
  const std::size_t traces = shot.File.Traces.size();
  for (std::size_t t = 0; t < traces; ++t) {
    header_table::AppendCsvRow(
        static_cast<std::int64_t>(t), columns,
        pc.Bytes.data() + static_cast<std::size_t>(segy_standard::FirstTraceOffset) + t * record,
        segy_standard::ByteOrder::LittleEndian, text);
  }
  const files::WriteOutcome written =
      files::WriteFileWhole(csv, text, OutputExistingName(replace),
                            OutputWriteOptions(/*unnamedTemporary=*/true, /*durable=*/true));
  if (written.Status != files::WriteStatus::Written) {
    return {written.Status == files::WriteStatus::NameExists ? HeadersStatus::Refused
                                                             : HeadersStatus::Failed,
            OutputFailure(csv, written, OutputStage::Commit), 0};
  }
  return {HeadersStatus::Written, {}, traces};
}

} // namespace segyconv
