#include "picking/shot_ranges.h"

#include <cstring>

#include "segy/segy_layout.h"

namespace picking {

namespace {
constexpr std::size_t FieldRecordAt = 8; // bytes 9-12
static_assert(FieldRecordAt + 4 <= segy_layout::TraceHeaderSize);
} // namespace

std::int32_t DecodeFieldRecord(TraceHeaderBytes bytes) {
  unsigned char b[4];
  std::memcpy(b, bytes.data() + FieldRecordAt, 4);
  const std::uint32_t u = std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 |
                          std::uint32_t(b[2]) << 16 | std::uint32_t(b[3]) << 24;
  return static_cast<std::int32_t>(u);
}

std::vector<ShotRange> SplitIntoShots(std::span<const std::int32_t> records) {
  std::vector<ShotRange> shots;
  for (std::size_t t = 0; t < records.size(); ++t) {
    if (shots.empty() || shots.back().Record != records[t])
      shots.push_back({static_cast<std::int64_t>(t), 0, records[t]});
    ++shots.back().Count;
  }
  if (shots.empty())
    shots.push_back({0, 0, 0});
  return shots;
}

} // namespace picking
