#pragma once
// One open SEG-Y file for every reader of it: the viewer's loader, its gather and headers
// windows, segy-to-pc and first-breaks. One descriptor, opened read only and non-blocking;
// one read loop, which retries interrupted and partial reads and takes a short read for the
// end of the file (so no read needs the file's size first). Reads of records take the record
// layout as an argument, as segyio's reads do: the handle knows no format. Offsets are bytes
// from the start of the file, 64 bits. After a failed call errno says why. Prints nothing.

#include <sys/stat.h>
#include <sys/types.h>
#include <sys/uio.h>

#include <cstdint>
#include <span>
#include <string>

#include "segy/load_status.h"
#include "segy/segy_standard.h"

// Where the records of a file lie: fixed-length records from FirstTraceOffset on.
struct RecordLayout {
  std::int64_t FirstTraceOffset = segy_standard::FirstTraceOffset;
  std::int64_t RecordLength = 0; // trace header plus samples
  std::int64_t TraceCount = 0;
  bool operator==(const RecordLayout&) const = default;
};

using FileHeadBytes = std::span<unsigned char, segy_standard::FirstTraceOffset>;

// Movable, not copyable; closes its descriptor in its destructor. The reads are const and
// keep no state, so one open file may serve several readers on one thread.
class SegyFile {
public:
  SegyFile() = default;
  SegyFile(SegyFile&& other) noexcept;
  SegyFile& operator=(SegyFile&& other) noexcept;
  SegyFile(const SegyFile&) = delete;
  SegyFile& operator=(const SegyFile&) = delete;
  ~SegyFile();

  // NoFile for an empty path, OpenFailed when it cannot be opened (an embedded NUL among the
  // causes: it would name another file), Loaded. A failed Open leaves the object as it was.
  [[nodiscard]] LoadStatus Open(const std::string& path);
  [[nodiscard]] bool IsOpen() const { return fd_ >= 0; }
  void Close();

  // Reads until every part is full: Loaded, PastEndOfFile when the file ends first (parts
  // then partly written), ReadFailed on any other error or when no file is open.
  [[nodiscard]] LoadStatus Read(std::span<iovec> parts, std::int64_t offset) const;
  [[nodiscard]] LoadStatus Read(std::span<unsigned char> bytes, std::int64_t offset) const;
  // The bytes read, fewer only where the file ends; -1 on an error.
  [[nodiscard]] std::int64_t ReadUpTo(std::span<unsigned char> bytes, std::int64_t offset) const;

  // The textual and binary headers: Loaded, HeaderReadFailed for a shorter file, ReadFailed.
  [[nodiscard]] LoadStatus ReadHead(FileHeadBytes bytes) const;

  // The 240 header bytes of count records from first, as they lie in the file, into
  // bytes[k * 240 ...] (at least count * 240 long, std::invalid_argument otherwise). Short
  // records come a MiB at a time, long ones header by header, so that the samples between
  // are never read. PastEndOfFile when a record is not among layout's TraceCount or not
  // wholly in the file, ReadFailed as above; bytes may be partly written on a failure.
  [[nodiscard]] LoadStatus ReadTraceHeaders(const RecordLayout& layout, std::int64_t first,
                                            std::int64_t count,
                                            std::span<unsigned char> bytes) const;

  // The file's size in bytes (0 for a device that tells none, -1 on an error): a query of
  // its own, for the readers that need the count of records before they read.
  [[nodiscard]] std::int64_t Size() const;
  // The file's status into st; false with errno on a failure.
  [[nodiscard]] bool Stat(struct stat& st) const;
  // lseek's answer (SEEK_DATA and SEEK_HOLE find the holes of a sparse file), -1 with errno.
  [[nodiscard]] std::int64_t Seek(std::int64_t offset, int whence) const;
  // Reads of a regular file block: the open did not, so that a FIFO could not stall it.
  void Blocking() const;

private:
  int fd_ = -1;
};
