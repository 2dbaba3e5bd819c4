#include "picking/pick_files.h"

#include <gtest/gtest.h>

namespace picking {
namespace {

std::vector<ShotPicks> TwoShots() {
  ShotPicks a;
  a.File = "line 1/shot,01.sgy";
  a.Geometry = {{0, 0, 0}, {0, 2.5, 2.5}, {0, 5, 5}, {0, 7.5, 7.5}};
  a.Picks = {{true, 0.0, 1.0f},
             {true, 0.0031250000000000002, 0.75f},
             {false, 0, 0},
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
  EXPECT_TRUE(
      text.starts_with("4 # sensors\n#x y\n0 0\n2.5 0\n5 0\n7.5 0\n6 # data\n#s g t\n1 1 0\n"))
      << text;
  std::vector<ShotPicks> back;
  ASSERT_EQ(ReadPicksSgt(text, back), PickFileOutcome{}) << text;
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0].Geometry[2], shots[0].Geometry[3]);
  EXPECT_EQ(back[0].Picks[2].Time, shots[0].Picks[3].Time);
  EXPECT_EQ(WritePicksSgt(back), text);
}

TEST(PickFiles, CsvFromOtherWritersAndItsFaults) {
  // A spreadsheet's save: byte order mark, CR LF, quoted name, a blank line, a missing
  // quality, rows out of order, '+' and exponents.
  const std::string sheet = "\xEF\xBB\xBF"
                            "file,trace,source_x,receiver_x,offset,time,quality\r\n"
                            "\"a.sgy\",1,+0,2.5E0,2.5,0.0125,\r\n"
                            "\r\n"
                            "\"a.sgy\",0,0,0,0,,\r\n";
  std::vector<ShotPicks> shots;
  ASSERT_EQ(ReadPicksCsv(sheet, shots), PickFileOutcome{});
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_EQ(shots[0].File, "a.sgy");
  EXPECT_EQ(shots[0].Picks, (std::vector<Pick>{{false, 0, 0}, {true, 0.0125, 1.0f}}));
  EXPECT_EQ(shots[0].Geometry[1], (TraceGeometry{0, 2.5, 2.5}));

  const std::string head = std::string(PicksCsvHeader) + "\n";
  struct Case {
    std::string Text;
    PickFileOutcome Expected;
  } const cases[] = {
      {"", {PickFileStatus::BadSyntax, 1}},
      {"file,trace,time\n", {PickFileStatus::BadSyntax, 1}},
      {head + "a,0,0,0,0,0.1,1,7\n", {PickFileStatus::BadSyntax, 2}},
      {head + "\"a\"b,0,0,0,0,0.1,1\n", {PickFileStatus::BadSyntax, 2}},
      {head + "\"a,0,0,0,0,0.1,1\n", {PickFileStatus::BadSyntax, 2}},
      {head + "a,0,0,0,0,0.1,1\na,x,0,0,0,0.1,1\n", {PickFileStatus::BadNumber, 3}},
      {head + "a,-1,0,0,0,0.1,1\n", {PickFileStatus::BadNumber, 2}},
      {head + "a,0,0,0,0,0.1s,1\n", {PickFileStatus::BadNumber, 2}},
      {head + "a,0,0,0,0,inf,1\n", {PickFileStatus::BadNumber, 2}},
      {head + "a,0,0,0,0,0.1,1.5\n", {PickFileStatus::BadNumber, 2}},
      {head + "a,0,0,nan,0,0.1,1\n", {PickFileStatus::BadNumber, 2}},
      {head + "a,0,0,0,0,0.1,1\na,0,0,0,0,0.2,1\n", {PickFileStatus::BadIndex, 3}},
      {head + "a,0,0,0,0,0.1,1\na,2,0,0,0,0.2,1\n", {PickFileStatus::BadIndex, 3}},
      // A quoted name spans lines: the fault is counted on the line where it is.
      {head + "\"two\nlines\",0,0,0,0,0.1,1\nb,0,0,0,0,x,1\n", {PickFileStatus::BadNumber, 4}},
  };
  for (const Case& c : cases) {
    std::vector<ShotPicks> out = TwoShots();
    EXPECT_EQ(ReadPicksCsv(c.Text, out), c.Expected) << c.Text;
    EXPECT_EQ(out, TwoShots()) << "left untouched";
  }
}

TEST(PickFiles, SgtFromOtherWritersAndItsFaults) {
  // Another tool's file: counts with comments, the columns in another order with more of
  // them, elevations, comment lines between.
  const std::string other = "3 # shot/geophone points\n"
                            "#x y z\n"
                            "0.0 0.0 101.5\n"
                            "5.0 0.0 102\n"
                            "10.0 0.0 103\n"
                            "# the data\n"
                            "3 # measurements\n"
                            "#g s t err\n"
                            "2 1 0.010 0.001\n"
                            "3 1 0.018 0.001\n"
                            "\n"
                            "1 3 0.019 0.001\n";
  std::vector<ShotPicks> shots;
  ASSERT_EQ(ReadPicksSgt(other, shots), PickFileOutcome{});
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_EQ(shots[0].Geometry, (std::vector<TraceGeometry>{{0, 5, 5}, {0, 10, 10}}));
  EXPECT_EQ(shots[0].ReceiverZ, (std::vector<double>{102, 103}));
  EXPECT_EQ(shots[1].Geometry, (std::vector<TraceGeometry>{{10, 0, -10}}));
  EXPECT_EQ(shots[1].Picks, (std::vector<Pick>{{true, 0.019, 1.0f}}));
  // Written again, the z column stays: every sensor has one.
  EXPECT_NE(WritePicksSgt(shots).find("#x y z\n0 0 101.5\n"), std::string::npos);

  const std::string sensors = "2\n0 0\n5 0\n";
  struct Case {
    std::string Text;
    PickFileOutcome Expected;
  } const cases[] = {
      {"", {PickFileStatus::BadCount, 1}},
      {"two\n", {PickFileStatus::BadCount, 1}},
      {"2 3\n", {PickFileStatus::BadCount, 1}},
      {"2\n0 0\n", {PickFileStatus::BadCount, 2}},
      {"2\n0 0\n5\n", {PickFileStatus::BadSyntax, 3}},
      {"2\n0 0\n5 x\n", {PickFileStatus::BadNumber, 3}},
      {sensors, {PickFileStatus::BadCount, 3}},
      {sensors + "1\n1 3 0.1\n", {PickFileStatus::BadIndex, 5}},
      {sensors + "1\n0 2 0.1\n", {PickFileStatus::BadIndex, 5}},
      {sensors + "1\n1 2\n", {PickFileStatus::BadSyntax, 5}},
      {sensors + "1\n1 2 fast\n", {PickFileStatus::BadNumber, 5}},
      {sensors + "2\n1 2 0.1\n", {PickFileStatus::BadCount, 5}},
      {sensors + "1\n1 2 0.1\n2 1 0.1\n", {PickFileStatus::BadCount, 6}},
  };
  for (const Case& c : cases) {
    std::vector<ShotPicks> out = TwoShots();
    EXPECT_EQ(ReadPicksSgt(c.Text, out), c.Expected) << c.Text;
    EXPECT_EQ(out, TwoShots()) << "left untouched";
  }
}

} // namespace
} // namespace picking
