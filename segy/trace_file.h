#pragma once
// Reading the traces of a little-endian SEG-Y file through one SegyFile (segy/segy_file.h),
// decoding through segy/trace_decoding.h only. Trace numbers count records from 0; the file's
// size is taken once, when it is opened, unless the reader reads one record and learns the
// end from a short read. Prints nothing, shows nothing.

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "segy/load_status.h"
#include "segy/sample_store.h"
#include "segy/segy_file.h"
#include "segy/trace_decoding.h"

// How Open counts the records: from the file's size, or not at all (TraceCount 0), for a
// reader of one record, which learns the end of the file from a short read.
enum class RecordCount { FromSize, Unknown };

// The textual and binary headers as they lie in the file, for the readers that show them.
struct FileHead {
  std::array<unsigned char, segy_standard::FirstTraceOffset> Bytes{};
  bool Read = false;     // all 3600 bytes were there
  std::int64_t Size = 0; // the file's size, once Read
};

// Movable, not copyable; closes its descriptor in its destructor. The reads are const and
// keep no state, so one open file may serve several readers on one thread.
class TraceFile {
public:
  TraceFile() = default;

  // Refusals as TraceLoader::Load gives them for the file itself, in the same order (NoFile,
  // OpenFailed, HeaderReadFailed, ReadFailed, BadFormatCode, BadSampleCount,
  // BadSampleInterval); Loaded on success. A failed Open leaves the object as it was.
  [[nodiscard]] LoadStatus Open(const std::string& path,
                                RecordCount records = RecordCount::FromSize);
  // The same from one open and one read of the first 3600 bytes, which go into head (and
  // head.Read is set) whenever they are all there, even if the binary header is refused.
  [[nodiscard]] LoadStatus Open(const std::string& path, FileHead& head);
  [[nodiscard]] bool IsOpen() const { return file_.IsOpen(); }
  [[nodiscard]] const TraceFileLayout& Layout() const { return layout_; }
  [[nodiscard]] RecordLayout Records() const;
  // Hands the open file over (to a TraceHeaderRows, say); this object is closed then.
  [[nodiscard]] SegyFile Release();

  // Reads count consecutive records from first with as few reads as possible, decoding every
  // sample of each into samples[k * SampleCount ...]. headers.size() and samples.size() must
  // be at least count and count * SampleCount (std::invalid_argument otherwise).
  // PastEndOfFile if any record is not wholly inside the file (nothing written then),
  // ReadFailed on an I/O error or when no file is open. Records are read a MiB at a
  // time, so a file that shrinks or fails while being read can leave the first ones written.
  [[nodiscard]] LoadStatus ReadTraces(std::int64_t first, std::int64_t count,
                                      std::span<TraceHeaderValues> headers,
                                      std::span<float> samples) const;

  // One record for the loader, in one read of its header and samples: the end of the file
  // is learned from a short read, so no size is needed. PastEndOfFile, ReadFailed, DeadTrace
  // (only when the check refuses it) or Loaded, in that order. header is written only on
  // Loaded; samples is the caller's scratch, placed and written on any outcome.
  [[nodiscard]] LoadStatus ReadTrace(std::int64_t traceNumber, DeadTraceCheck check,
                                     TraceHeaderValues& header, SampleStore& samples) const;

  // The 240 header bytes of count consecutive records from first, as they lie in the file,
  // into bytes[k * TraceHeaderSize ...] (at least count * TraceHeaderSize long,
  // std::invalid_argument otherwise), for fields the decoding above leaves alone.
  // PastEndOfFile if any record is not wholly inside the file, ReadFailed as above.
  [[nodiscard]] LoadStatus ReadTraceHeaderBytes(std::int64_t first, std::int64_t count,
                                                std::span<unsigned char> bytes) const;

private:
  [[nodiscard]] LoadStatus
  ReadTwoByteTrace(std::span<unsigned char, segy_layout::TraceHeaderSize> headerBytes,
                   std::size_t sampleCount, std::int64_t offset, DeadTraceCheck check,
                   TraceHeaderValues& header, SampleStore& samples) const;

  SegyFile file_;
  TraceFileLayout layout_;
};
