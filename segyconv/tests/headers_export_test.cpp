// segy-to-pc --headers: the trace-header table of a standard file, in its own byte order and
// revision, read back to the bits; the rules of an existing CSV and of INPUT itself.

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <sstream>

#include "segy/header_table.h"
#include "segy/testing/csv_cells.h"
#include "segyconv/tests/segy_to_pc_run.h"

namespace {

using namespace segyconv_test;

using segy_testing::CsvCells;

struct Case {
  ByteOrder Order;
  int Revision;
};

TEST(SegyToPcHeaders, EveryFieldOfEveryTraceInTheFilesOwnOrderAndRevision) {
  for (const Case c : {Case{ByteOrder::BigEndian, 1}, Case{ByteOrder::LittleEndian, 2}}) {
    const Scratch scratch;
    SegyWriter file(Standard(c.Order, 5, 8, 1000, c.Revision));
    if (c.Revision >= 2) {
      file.SetBinary(3297, 0x01020304);
    }
    for (int t = 0; t < 3; ++t) {
      file.Add({{9, 1001},
                {13, t + 1},
                {37, -25 * t},
                {71, t == 1 ? 10 : -100},
                {73, 123456 + t},
                {69, -1000},
                {41, 250001},
                {115, 8}},
               {});
    }
    file.Write(scratch.File("in.sgy"));
    const ProgramRun run =
        RunProgram(scratch, {"--headers", scratch.File("h.csv"), scratch.File("in.sgy")});
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(scratch.Names().size(), 2U) << "nothing converted, nothing left behind";

    const auto columns = header_table::TraceColumns(c.Revision);
    std::string header;
    header_table::AppendCsvHeader(columns, header);
    const std::string text = ReadText(scratch.File("h.csv"));
    ASSERT_EQ(text.substr(0, header.size()), header);
    const auto rows = CsvCells(text);
    ASSERT_EQ(rows.size(), 4U);
    const std::vector<unsigned char> bytes = file.Bytes();
    const std::size_t record = 240 + 8 * 4;
    for (std::size_t t = 0; t < 3; ++t) {
      const unsigned char* h = bytes.data() + 3600 + t * record;
      ASSERT_EQ(rows[t + 1].size(), columns.size() + 1);
      EXPECT_EQ(rows[t + 1][0], std::to_string(t));
      for (std::size_t k = 0; k < columns.size(); ++k) {
        if (!segy_standard::IsNumber(columns[k].Field->Kind)) {
          continue;
        }
        const std::string& cell = rows[t + 1][k + 1];
        double value = 0;
        const auto read = std::from_chars(cell.data(), cell.data() + cell.size(), value);
        ASSERT_TRUE(read.ec == std::errc() && read.ptr == cell.data() + cell.size()) << cell;
        EXPECT_EQ(std::bit_cast<std::uint64_t>(value),
                  std::bit_cast<std::uint64_t>(header_table::TraceValue(columns[k], h, c.Order)))
            << columns[k].Field->Name;
      }
    }
    for (std::size_t k = 0; k < columns.size(); ++k) {
      if (columns[k].Field->First == 73) {
        EXPECT_EQ(rows[1][k + 1], "1234.56") << "source X, scalar -100";
        EXPECT_EQ(rows[2][k + 1], "1234570") << "source X, scalar 10";
      }
    }
  }
}

TEST(SegyToPcHeaders, AnExistingCsvOnlyWithForceAndNeverTheInput) {
  const Scratch scratch;
  SegyWriter file(Standard(ByteOrder::BigEndian, 1, 4, 1000));
  file.Add({}, {});
  file.Write(scratch.File("in.sgy"));
  std::ofstream(scratch.File("h.csv")) << "keep me";
  ProgramRun run =
      RunProgram(scratch, {"--headers", scratch.File("h.csv"), scratch.File("in.sgy")});
  EXPECT_EQ(run.Status, 1);
  EXPECT_EQ(run.Err, "segy-to-pc: " + scratch.File("h.csv") +
                         " exists already; it is left as it is (--force replaces it)\n");
  EXPECT_EQ(ReadText(scratch.File("h.csv")), "keep me");
  run = RunProgram(scratch, {"-f", "--headers", scratch.File("h.csv"), scratch.File("in.sgy")});
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(ReadText(scratch.File("h.csv")).substr(0, 6), "trace,");

  const std::vector<unsigned char> before = ReadBytes(scratch.File("in.sgy"));
  run = RunProgram(scratch, {"-f", "--headers", scratch.File("in.sgy"), scratch.File("in.sgy")});
  EXPECT_EQ(run.Status, 1);
  EXPECT_NE(run.Err.find("the input is never changed"), std::string::npos) << run.Err;
  EXPECT_EQ(ReadBytes(scratch.File("in.sgy")), before);

  // A file already in PC format is not converted, but its headers are read as the viewer
  // reads them.
  run = RunProgram(scratch, {"--headers", scratch.File("pc.csv"),
                             std::string(KIT_EXAMPLES) + "/shot_gather.sgy"});
  ASSERT_EQ(run.Status, 0) << run.Err;
  std::string header;
  header_table::AppendCsvHeader(header_table::TraceColumns(1), header);
  const std::string pc = ReadText(scratch.File("pc.csv"));
  EXPECT_EQ(pc.substr(0, header.size()), header);
  EXPECT_EQ(CsvCells(pc).size(), 25U);

  run = RunProgram(scratch, {"--headers", scratch.File("x.csv")});
  EXPECT_EQ(run.Status, 2);
  run = RunProgram(scratch, {"--headers", scratch.File("x.csv"), scratch.File("in.sgy"), "out"});
  EXPECT_EQ(run.Status, 2);
}

} // namespace
