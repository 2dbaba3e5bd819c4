#include "picking/pick_files.h"

#include <gtest/gtest.h>

namespace picking {
namespace {

std::vector<ShotPicks> TwoShots() {
  ShotPicks a;
  a.File = "line 1/shot,01.sgy";
  a.Geometry = {{0, 0, 0}, {0, 2.5, 2.5}, {0, 5, 5}, {0, 7.5, 7.5}};
  a.Picks = {{true, 0.0, 1.0f}, {true, 0.0031250000000000002, 0.75f}, {false, 0, 0},
             {true, 0.1 + 0.2, 0.1f}};
  ShotPicks b;
  b.File = "shot \"02\".sgy";
  b.Geometry = {{7.5, 0, -7.5}, {7.5, 2.5, -5}, {7.5, 5, -2.5}, {7.5, 7.5, 0}};
  b.Picks = {{true, 0.012, 0.5f}, {true, 0.01, 0.5f}, {true, 1e-300, 0.0f}, {false, 0, 0}};
  return {a, b};
}

TEST(PickFiles, CsvRoundTripKeepsEveryBit) {
  const auto shots = TwoShots();
  const std::string text = WritePicksCsv(shots);
  std::vector<ShotPicks> back;
  ASSERT_EQ(ReadPicksCsv(text, back), PickFileOutcome{}) << text;
  EXPECT_EQ(back, shots);
  EXPECT_EQ(WritePicksCsv(back), text);
}

TEST(PickFiles, SgtRoundTripSharesSensors) {
  const auto shots = TwoShots();
  const std::string text = WritePicksSgt(shots);
  EXPECT_TRUE(text.starts_with("4 # sensors\n#x y\n0 0\n2.5 0\n5 0\n7.5 0\n6 # data\n#s g t\n1 1 0\n"))
      << text;
  std::vector<ShotPicks> back;
  ASSERT_EQ(ReadPicksSgt(text, back), PickFileOutcome{}) << text;
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0].Geometry[2], shots[0].Geometry[3]);
  EXPECT_EQ(back[0].Picks[2].Time, shots[0].Picks[3].Time);
  EXPECT_EQ(WritePicksSgt(back), text);
}

}  // namespace
}  // namespace picking
