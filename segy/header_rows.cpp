#include "segy/header_rows.h"

#include <algorithm>
#include <utility>

namespace {

constexpr std::size_t HeaderSize = segy_standard::TraceHeaderSize;

} // namespace

void TraceHeaderRows::Open(SegyFile file, const RecordLayout& layout) {
  Close();
  file_ = std::move(file);
  layout_ = layout;
  rowsRead_ = 0;
  failure_ = LoadStatus::Loaded;
}

void TraceHeaderRows::Close() {
  file_.Close();
  blocks_.clear();
  layout_ = {};
}

LoadStatus TraceHeaderRows::ReadRange(std::int64_t first, std::int64_t count,
                                      std::span<unsigned char> out) const {
  if (const LoadStatus read = file_.ReadTraceHeaders(layout_, first, count, out);
      read != LoadStatus::Loaded) {
    return read;
  }
  rowsRead_ += count;
  return LoadStatus::Loaded;
}

LoadStatus TraceHeaderRows::ForEach(const std::function<void(std::int64_t, Header)>& each,
                                    std::int64_t& failedAt) const {
  const std::int64_t count = layout_.TraceCount;
  std::vector<unsigned char> buffer(
      static_cast<std::size_t>(std::min(kPassRows, std::max<std::int64_t>(count, 0))) * HeaderSize);
  for (std::int64_t first = 0; first < count; first += kPassRows) {
    const std::int64_t n = std::min(kPassRows, count - first);
    if (const LoadStatus read = ReadRange(first, n, buffer); read != LoadStatus::Loaded) {
      failedAt = first;
      return read;
    }
    for (std::int64_t k = 0; k < n; ++k) {
      each(first + k, Header(buffer.data() + static_cast<std::size_t>(k) * HeaderSize, HeaderSize));
    }
  }
  failedAt = 0;
  return LoadStatus::Loaded;
}

std::span<const unsigned char> TraceHeaderRows::Row(std::int64_t row) {
  if (row < 0 || row >= layout_.TraceCount) {
    return {};
  }
  const std::int64_t index = row / kBlockRows;
  auto found = blocks_.find(index);
  if (found == blocks_.end()) {
    const std::int64_t first = index * kBlockRows;
    const std::int64_t count = std::min(kBlockRows, layout_.TraceCount - first);
    Block block;
    block.Bytes.resize(static_cast<std::size_t>(count) * HeaderSize);
    if (const LoadStatus read = ReadRange(first, count, block.Bytes); read != LoadStatus::Loaded) {
      failure_ = read;
      return {};
    }
    if (blocks_.size() >= kMaxBlocks) {
      const auto oldest = std::min_element(blocks_.begin(), blocks_.end(), [](auto& a, auto& b) {
        return a.second.LastUse < b.second.LastUse;
      });
      blocks_.erase(oldest);
    }
    found = blocks_.emplace(index, std::move(block)).first;
  }
  found->second.LastUse = ++clock_;
  const auto at = static_cast<std::size_t>(row - index * kBlockRows) * HeaderSize;
  return std::span<const unsigned char>(found->second.Bytes).subspan(at, HeaderSize);
}
