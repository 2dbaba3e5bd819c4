#pragma once
// The trace headers of one open file, read on demand: only the rows asked for, a block of
// consecutive headers at a time, kept in a small least-recently-used cache, as the gather
// window keeps its traces. Any layout of fixed-length records: the viewer's little-endian
// files and segy-to-pc's input alike. Rows count records from 0. Prints nothing.

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "segy/segy_standard.h"

struct HeaderRowsLayout {
  std::int64_t FirstTraceOffset = segy_standard::FirstTraceOffset;
  std::int64_t RecordLength = 0; // trace header plus samples
  std::int64_t TraceCount = 0;
};

enum class [[nodiscard]] HeaderRowsStatus { Read, OpenFailed, ReadFailed, PastEndOfFile };

// The textual and the binary header (the first 3600 bytes) and the file's size.
HeaderRowsStatus ReadFileHeaders(const std::string& path,
                                 std::span<unsigned char, segy_standard::FirstTraceOffset> out,
                                 std::int64_t& fileSize);

class TraceHeaderRows {
public:
  static constexpr std::int64_t kBlockRows = 64;
  static constexpr std::size_t kMaxBlocks = 64;
  using Header = std::span<const unsigned char, segy_standard::TraceHeaderSize>;

  TraceHeaderRows() = default;
  TraceHeaderRows(const TraceHeaderRows&) = delete;
  TraceHeaderRows& operator=(const TraceHeaderRows&) = delete;
  ~TraceHeaderRows();

  // Opens path read only. A failed open leaves the object closed.
  HeaderRowsStatus Open(const std::string& path, const HeaderRowsLayout& layout);
  void Close();
  [[nodiscard]] bool IsOpen() const { return fd_ >= 0; }
  [[nodiscard]] const HeaderRowsLayout& Layout() const { return layout_; }

  // The header of record row, read with its block when not held; valid until the next call.
  // Empty span when it cannot be read (the status says why: Failure()).
  [[nodiscard]] std::span<const unsigned char> Row(std::int64_t row);
  [[nodiscard]] HeaderRowsStatus Failure() const { return failure_; }

  // Reads the headers of count records from first into out (count * 240 bytes), bypassing
  // the cache: for exports and sorts that walk the whole file once.
  HeaderRowsStatus ReadRange(std::int64_t first, std::int64_t count,
                             std::span<unsigned char> out) const;

  // Rows read from the file so far, for tests and benchmarks.
  [[nodiscard]] std::int64_t RowsRead() const { return rowsRead_; }

private:
  struct Block {
    std::vector<unsigned char> Bytes;
    std::uint64_t LastUse = 0;
  };

  int fd_ = -1;
  HeaderRowsLayout layout_;
  std::map<std::int64_t, Block> blocks_;
  std::uint64_t clock_ = 0;
  mutable std::int64_t rowsRead_ = 0;
  HeaderRowsStatus failure_ = HeaderRowsStatus::Read;
};
