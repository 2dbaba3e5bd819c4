#pragma once
// Reading the bytes of a little-endian SEG-Y file: one open descriptor, reads at 64-bit
// offsets, decoding through segy/trace_decoding.h only. Trace numbers count records from 0;
// the file's size is taken once, when it is opened. Prints nothing, shows nothing.

#include <cstdint>
#include <span>
#include <string>

#include "segy/load_status.h"
#include "segy/trace_decoding.h"

// Movable, not copyable; closes its descriptor in its destructor. The reads are const and
// keep no state, so one open file may serve several readers on one thread.
class TraceFile {
public:
  TraceFile() = default;
  TraceFile(TraceFile&& other) noexcept;
  TraceFile& operator=(TraceFile&& other) noexcept;
  TraceFile(const TraceFile&) = delete;
  TraceFile& operator=(const TraceFile&) = delete;
  ~TraceFile();

  // Refusals as TraceLoader::Load gives them for the file itself, in the same order (NoFile,
  // OpenFailed, HeaderReadFailed, ReadFailed, BadFormatCode, BadSampleCount,
  // BadSampleInterval); Loaded on success. A failed Open leaves the object as it was.
  [[nodiscard]] LoadStatus Open(const std::string& path);
  [[nodiscard]] bool IsOpen() const { return fd_ >= 0; }
  [[nodiscard]] const TraceFileLayout& Layout() const { return layout_; }

  // Reads count consecutive records from first with as few reads as possible, decoding every
  // sample of each into samples[k * SampleCount ...]. headers.size() and samples.size() must
  // be at least count and count * SampleCount (std::invalid_argument otherwise).
  // PastEndOfFile if any record is not wholly inside the file (nothing written then),
  // ReadFailed on an I/O error or when no file is open. Records are read a MiB at a
  // time, so a file that shrinks or fails while being read can leave the first ones written.
  [[nodiscard]] LoadStatus ReadTraces(std::int64_t first, std::int64_t count,
                                      std::span<TraceHeaderValues> headers,
                                      std::span<float> samples) const;

  // One record for the loader, its samples read straight into samples (at least
  // SampleCount long, std::invalid_argument otherwise). PastEndOfFile, ReadFailed, DeadTrace (only
  // when the check refuses it) or Loaded, in that order; header and samples are written only on
  // Loaded, unless the file shrinks or fails while it is being read.
  [[nodiscard]] LoadStatus ReadTrace(std::int64_t traceNumber, DeadTraceCheck check,
                                     TraceHeaderValues& header, std::span<float> samples) const;

  // The 240 header bytes of count consecutive records from first, as they lie in the file,
  // into bytes[k * TraceHeaderSize ...] (at least count * TraceHeaderSize long,
  // std::invalid_argument otherwise), for fields the decoding above leaves alone.
  // PastEndOfFile if any record is not wholly inside the file, ReadFailed as above.
  [[nodiscard]] LoadStatus ReadTraceHeaderBytes(std::int64_t first, std::int64_t count,
                                                std::span<unsigned char> bytes) const;

private:
  int fd_ = -1;
  TraceFileLayout layout_;
};
