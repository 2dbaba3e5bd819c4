#include "segy/segy_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "files/testing/scratch_folder.h"
#include "segy/header_csv.h"
#include "segy/header_rows.h"
#include "segy/testing/csv_cells.h"
#include "segy/testing/segy_writer.h"
#include "segy/trace_file.h"

namespace {

using files::testing::ScratchFolder;
using segy_testing::SegyWriter;

// Records whose headers say their own number at bytes 1-4 and 9-12, so that a header read
// from the wrong place shows.
SegyWriter Numbered(int samples, int traces) {
  SegyWriter file(segy_testing::Pc(samples));
  for (int t = 0; t < traces; ++t) {
    segy_testing::Trace trace;
    trace.Header = {{1, t}, {9, 1000 + t}};
    file.Add(trace);
  }
  return file;
}

RecordLayout LayoutOf(const SegyWriter& file, std::int64_t traces) {
  return {3600, static_cast<std::int64_t>(file.RecordLength()), traces};
}

TEST(SegyFile, OpenRefusesWhatNamesNoFileAndKeepsTheFileItHad) {
  const ScratchFolder folder;
  Numbered(4, 2).Write(folder.File("a.sgy"));
  SegyFile file;
  EXPECT_EQ(file.Open(""), LoadStatus::NoFile);
  EXPECT_EQ(file.Open(folder.File("missing.sgy")), LoadStatus::OpenFailed);
  EXPECT_FALSE(file.IsOpen());
  ASSERT_EQ(file.Open(folder.File("a.sgy")), LoadStatus::Loaded);
  // A NUL would open the file named by the bytes before it.
  EXPECT_EQ(file.Open(folder.File("a.sgy") + std::string(1, '\0') + "x"), LoadStatus::OpenFailed);
  EXPECT_EQ(file.Open(folder.File("missing.sgy")), LoadStatus::OpenFailed);
  ASSERT_TRUE(file.IsOpen());
  std::vector<unsigned char> head(3600);
  EXPECT_EQ(file.ReadHead(FileHeadBytes(head.data(), head.size())), LoadStatus::Loaded);
}

TEST(SegyFile, ShortReadsAreTheEndOfTheFile) {
  const ScratchFolder folder;
  SegyWriter short3599 = Numbered(4, 0);
  short3599.Bytes().resize(3599);
  short3599.Write(folder.File("3599.sgy"));
  SegyFile file;
  ASSERT_EQ(file.Open(folder.File("3599.sgy")), LoadStatus::Loaded);
  std::vector<unsigned char> head(3600, 0xAB);
  EXPECT_EQ(file.ReadHead(FileHeadBytes(head.data(), head.size())), LoadStatus::HeaderReadFailed);
  EXPECT_EQ(file.ReadUpTo(head, 3000), 599);
  EXPECT_EQ(file.ReadUpTo(head, 5000), 0);
  EXPECT_EQ(file.Read(std::span(head.data(), 599), 3000), LoadStatus::Loaded);
  EXPECT_EQ(file.Read(std::span(head.data(), 600), 3000), LoadStatus::PastEndOfFile);
  EXPECT_EQ(file.Size(), 3599);

  SegyFile closed;
  EXPECT_EQ(closed.Read(head, 0), LoadStatus::ReadFailed);
  EXPECT_EQ(closed.ReadUpTo(head, 0), -1);
  // A folder opens, and fails at the read.
  ASSERT_EQ(file.Open(folder.Path().string()), LoadStatus::Loaded);
  EXPECT_EQ(file.Read(head, 0), LoadStatus::ReadFailed);
}

// Short records are read a MiB at a time, long ones header by header: both hand out the
// same bytes, and both say where a file ends before its layout does.
TEST(SegyFile, TraceHeadersOfShortAndLongRecords) {
  const ScratchFolder folder;
  for (const int samples : {10, 1000}) {
    SCOPED_TRACE(samples);
    const int traces = samples == 10 ? 5000 : 40; // several chunks of short records
    const SegyWriter written = Numbered(samples, traces);
    const std::string path = folder.File("h" + std::to_string(samples) + ".sgy");
    written.Write(path);
    SegyFile file;
    ASSERT_EQ(file.Open(path), LoadStatus::Loaded);
    const RecordLayout layout = LayoutOf(written, traces);
    std::vector<unsigned char> got(240 * static_cast<std::size_t>(traces - 2), 0);
    ASSERT_EQ(file.ReadTraceHeaders(layout, 1, traces - 2, got), LoadStatus::Loaded);
    for (int k = 0; k < traces - 2; ++k) {
      const auto at =
          written.Bytes().begin() + 3600 + (k + 1) * static_cast<long>(layout.RecordLength);
      ASSERT_TRUE(std::equal(at, at + 240, got.begin() + 240 * k)) << "record " << k + 1;
    }
    EXPECT_EQ(file.ReadTraceHeaders(layout, traces - 1, 2, got), LoadStatus::PastEndOfFile);
    EXPECT_EQ(file.ReadTraceHeaders(layout, -1, 1, got), LoadStatus::PastEndOfFile);
    EXPECT_THROW((void)file.ReadTraceHeaders(layout, 0, traces, got), std::invalid_argument);

    // A layout that claims one record more than the file holds.
    const RecordLayout longer{3600, layout.RecordLength, traces + 1};
    std::vector<unsigned char> all(240 * static_cast<std::size_t>(traces + 1));
    EXPECT_EQ(file.ReadTraceHeaders(longer, 0, traces + 1, all), LoadStatus::PastEndOfFile);
  }
}

TEST(TraceFile, OneOpenGivesTheHeadEvenOfAFileItRefuses) {
  const ScratchFolder folder;
  SegyWriter bad(segy_testing::Pc(10, 1000, 9));
  bad.Bytes()[0] = 'C';
  bad.AddFilled(0).Write(folder.File("bad.sgy"));
  FileHead head;
  TraceFile file;
  EXPECT_EQ(file.Open(folder.File("bad.sgy"), head), LoadStatus::BadFormatCode);
  EXPECT_FALSE(file.IsOpen());
  EXPECT_TRUE(head.Read);
  EXPECT_EQ(head.Bytes[0], 'C');
  EXPECT_EQ(head.Size, 3600 + 280);

  FileHead none;
  EXPECT_EQ(file.Open(folder.File("missing.sgy"), none), LoadStatus::OpenFailed);
  EXPECT_FALSE(none.Read);

  Numbered(10, 3).Write(folder.File("good.sgy"));
  ASSERT_EQ(file.Open(folder.File("good.sgy"), head), LoadStatus::Loaded);
  EXPECT_EQ(file.Layout().TraceCount, 3);
  EXPECT_EQ(file.Records(), (RecordLayout{3600, 280, 3}));
  TraceHeaderRows rows;
  rows.Open(file.Release(), {3600, 280, 3});
  EXPECT_FALSE(file.IsOpen());
  ASSERT_EQ(rows.Row(2).size(), 240U);
  EXPECT_EQ(rows.Row(2)[0], 2);
}

// Over more rows than one pass reads: every row once, in order; a file cut short fails the
// pass it ends in and leaves the text as it was.
TEST(TraceHeaderRows, ThePassOverEveryHeaderAndItsCsv) {
  const ScratchFolder folder;
  constexpr int traces = TraceHeaderRows::kPassRows + 3;
  const SegyWriter written = Numbered(1, traces);
  written.Write(folder.File("many.sgy"));
  SegyFile file;
  ASSERT_EQ(file.Open(folder.File("many.sgy")), LoadStatus::Loaded);
  TraceHeaderRows rows;
  rows.Open(std::move(file), LayoutOf(written, traces));
  const std::vector<header_table::Column> columns = {
      {&segy_standard::TraceHeaderFields[2], header_table::ScalarRule::None}};
  std::string csv = "kept";
  std::int64_t failedAt = -1;
  ASSERT_EQ(header_table::AppendTraceHeadersCsv(
                rows, columns, segy_standard::ByteOrder::LittleEndian, csv, failedAt),
            LoadStatus::Loaded);
  const auto cells = segy_testing::CsvCells(csv.substr(4));
  ASSERT_EQ(cells.size(), static_cast<std::size_t>(traces + 1));
  EXPECT_EQ(cells[0][0], "trace");
  EXPECT_EQ(cells[traces], (std::vector<std::string>{std::to_string(traces - 1),
                                                     std::to_string(1000 + traces - 1)}));

  SegyWriter cut = written;
  cut.Bytes().resize(cut.Bytes().size() - 1);
  cut.Write(folder.File("cut.sgy"));
  ASSERT_EQ(file.Open(folder.File("cut.sgy")), LoadStatus::Loaded);
  rows.Open(std::move(file), LayoutOf(written, traces));
  csv = "kept";
  EXPECT_EQ(header_table::AppendTraceHeadersCsv(
                rows, columns, segy_standard::ByteOrder::LittleEndian, csv, failedAt),
            LoadStatus::PastEndOfFile);
  EXPECT_EQ(csv, "kept");
  EXPECT_EQ(failedAt, TraceHeaderRows::kPassRows);
}

} // namespace
