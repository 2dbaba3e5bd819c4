// The shots of a file from its traces' field record numbers.

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "picking/shot_ranges.h"
#include "segy/segy_layout.h"

namespace picking {
namespace {

TEST(ShotRanges, RunsOfOneFieldRecordNumberMakeTheShots) {
  const struct {
    std::vector<std::int32_t> Records;
    std::vector<ShotRange> Shots;
  } cases[] = {
      {{}, {{0, 0, 0}}},        // no traces: one empty shot
      {{0, 0, 0}, {{0, 3, 0}}}, // no numbers: one shot
      {{7, 7}, {{0, 2, 7}}},    // one number
      {{1, 1, 2, 2, 2}, {{0, 2, 1}, {2, 3, 2}}},
      {{1, 2, 1}, {{0, 1, 1}, {1, 1, 2}, {2, 1, 1}}}, // a number that comes back: a shot anew
      {{-1, 5}, {{0, 1, -1}, {1, 1, 5}}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SplitIntoShots(c.Records), c.Shots) << c.Records.size();
}

TEST(ShotRanges, TheFieldRecordNumberIsBytes9To12LittleEndian) {
  std::array<unsigned char, segy_layout::TraceHeaderSize> header{};
  header[8] = 0xE9;
  header[9] = 0x03;
  EXPECT_EQ(DecodeFieldRecord(header), 1001);
  header[8] = header[9] = header[10] = header[11] = 0xFF;
  EXPECT_EQ(DecodeFieldRecord(header), -1);
}

} // namespace
} // namespace picking
