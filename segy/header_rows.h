#pragma once
// The trace headers of one open file, read on demand: only the rows asked for, a block of
// consecutive headers at a time, kept in a small least-recently-used cache, as the gather
// window keeps its traces. Any layout of fixed-length records: the viewer's little-endian
// files and segy-to-pc's input alike. Rows count records from 0. Prints nothing.

#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <vector>

#include "segy/load_status.h"
#include "segy/segy_file.h"
#include "segy/segy_standard.h"

class TraceHeaderRows {
public:
  static constexpr std::int64_t kBlockRows = 64;
  static constexpr std::size_t kMaxBlocks = 64;
  // Rows a pass over the whole file reads at a time.
  static constexpr std::int64_t kPassRows = 4096;
  using Header = std::span<const unsigned char, segy_standard::TraceHeaderSize>;

  TraceHeaderRows() = default;
  TraceHeaderRows(const TraceHeaderRows&) = delete;
  TraceHeaderRows& operator=(const TraceHeaderRows&) = delete;

  // Reads file, already open, with the records where layout says.
  void Open(SegyFile file, const RecordLayout& layout);
  void Close();
  [[nodiscard]] bool IsOpen() const { return file_.IsOpen(); }
  [[nodiscard]] const RecordLayout& Layout() const { return layout_; }

  // The header of record row, read with its block when not held; valid until the next call.
  // Empty span when it cannot be read (the status says why: Failure()).
  [[nodiscard]] std::span<const unsigned char> Row(std::int64_t row);
  [[nodiscard]] LoadStatus Failure() const { return failure_; }

  // Reads the headers of count records from first into out (count * 240 bytes), bypassing
  // the cache: for exports and sorts that walk the whole file once.
  [[nodiscard]] LoadStatus ReadRange(std::int64_t first, std::int64_t count,
                                     std::span<unsigned char> out) const;

  // Every header in record order, kPassRows at a time, to each(row, header). Stops at the
  // first failure, with failedAt the first row of the pass that failed (0 on Loaded).
  [[nodiscard]] LoadStatus ForEach(const std::function<void(std::int64_t, Header)>& each,
                                   std::int64_t& failedAt) const;

  // Rows read from the file so far, for tests and benchmarks.
  [[nodiscard]] std::int64_t RowsRead() const { return rowsRead_; }

private:
  struct Block {
    std::vector<unsigned char> Bytes;
    std::uint64_t LastUse = 0;
  };

  SegyFile file_;
  RecordLayout layout_;
  std::map<std::int64_t, Block> blocks_;
  std::uint64_t clock_ = 0;
  mutable std::int64_t rowsRead_ = 0;
  LoadStatus failure_ = LoadStatus::Loaded;
};
