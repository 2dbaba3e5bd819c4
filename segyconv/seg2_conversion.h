#pragma once
// segy-to-pc for SEG-2 shot files, told from SEG-Y by the block id of their first two bytes:
// the conversion of one shot to PC format, several shots into a folder, --info and
// --headers. A shot is read whole into memory (field shots are a few megabytes), converted
// there (seg2_records.h) and written through the files module, so OUTPUT appears complete or
// not at all. The words of every outcome are made here, in segy-to-pc's style.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "files/streamed_file.h"
#include "segyconv/convert_file.h"
#include "segyconv/header_export.h"
#include "segyconv/seg2_records.h"

namespace segyconv {

// True when the file opens and begins with the SEG-2 block id in either byte order.
[[nodiscard]] bool IsSeg2File(const std::string& path);

struct Seg2ConvertOptions {
  bool Replace = false;
  bool Descale = false;
  bool UnnamedTemporary = true;
  bool Durable = true;    // off only to measure
  bool SyncFolder = true; // off: the caller syncs OUTPUT's folder once, after several files
};

struct Seg2Summary {
  std::size_t Traces = 0;
  seg2::ByteOrder Order = seg2::ByteOrder::LittleEndian;
  int FormatCode = 0;
  Seg2Notes Notes;
  double Seconds = 0.0;
};

struct Seg2ConvertOutcome {
  ConvertStatus Status = ConvertStatus::Failed; // never Cancelled
  std::string Message;                          // for Refused and Failed
  Seg2Summary Summary;
};

[[nodiscard]] Seg2ConvertOutcome ConvertSeg2File(const std::string& input,
                                                 const std::string& output,
                                                 const Seg2ConvertOptions& options);

// The same in two steps, so that a run over many shots converts the next one while the last
// one's data goes out to the disk: Start writes OUTPUT's data unnamed and starts its
// writeback; Finish syncs it and gives it its name. Outcome holds a refusal or failure of
// Start; Pending() says whether Finish has work left.
struct Seg2Started {
  Seg2ConvertOutcome Outcome;
  std::unique_ptr<files::StreamedFile> Out;
  std::int64_t Size = 0;
  std::string Output;
  std::chrono::steady_clock::time_point Began;
  [[nodiscard]] bool Pending() const { return Out != nullptr; }
  // Another file may be started before this one is finished (no named temporary noted).
  [[nodiscard]] bool MayWait() const { return Out != nullptr && Out->Unnamed(); }
};
[[nodiscard]] Seg2Started StartSeg2File(const std::string& input, const std::string& output,
                                        const Seg2ConvertOptions& options);
[[nodiscard]] Seg2ConvertOutcome FinishSeg2File(Seg2Started& started);

[[nodiscard]] std::string Seg2SummaryLine(const std::string& input, const Seg2Summary& summary);
[[nodiscard]] std::vector<std::string> Seg2Warnings(const std::string& input,
                                                    const Seg2Summary& summary);

// Where -d OUTFOLDER puts a shot: its name with the extension .sgy.
[[nodiscard]] std::string OutputInFolder(const std::string& folder, const std::string& input);

// --info for a SEG-2 file, as "key: value" lines or one JSON object (info_items.h: the facts
// it shares with a SEG-Y file under their keys); 0 when it would convert.
[[nodiscard]] int Seg2Info(const std::string& input, bool json, bool descale, std::string& text);

// --headers: the trace headers the conversion would write, as the headers window exports them.
[[nodiscard]] HeadersOutcome WriteSeg2TraceHeaders(const std::string& input, const std::string& csv,
                                                   bool descale, bool replace);

} // namespace segyconv
