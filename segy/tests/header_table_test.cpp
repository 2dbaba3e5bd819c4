// The trace-header table: its columns against the standard's table, scalars, the CSV text
// read back to the same bits, and rows read only when asked for.

#include "segy/header_rows.h"
#include "segy/header_table.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <bit>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace header_table;
using segy_standard::ByteOrder;
using segy_standard::StoreUnsigned;
using segy_standard::TraceHeaderFields;

const Column& ColumnAt(const std::vector<Column>& columns, int first) {
  for (const Column& column : columns) {
    if (column.Field->First == first) {
      return column;
    }
  }
  throw std::out_of_range("no column");
}

void Put(unsigned char* header, int first, int width, ByteOrder order, std::int64_t value) {
  StoreUnsigned(header + first - 1, width, order, static_cast<std::uint64_t>(value));
}

TEST(HeaderTable, EveryFieldOfBothRevisionsIsOneColumnWithTheTablesNameAndBytes) {
  std::multiset<const segy_standard::HeaderField*> seen;
  for (int revision : {1, 2}) {
    for (const Column& column : TraceColumns(revision)) {
      seen.insert(column.Field);
    }
  }
  for (const auto& field : TraceHeaderFields) {
    const bool unassigned = std::string(field.Name) == "unassigned";
    const std::size_t expected = unassigned ? 0 : field.Revisions == segy_standard::All ? 2 : 1;
    EXPECT_EQ(seen.count(&field), expected) << field.Name;
  }
  const auto rev1 = TraceColumns(1);
  EXPECT_EQ(std::string(ColumnAt(rev1, 73).Field->Name), "source X");
  EXPECT_EQ(ByteRange(*ColumnAt(rev1, 73).Field), "bytes 73-76");
  EXPECT_EQ(ByteRange(*ColumnAt(TraceColumns(2), 233).Field), "bytes 233-240");

  std::string csv;
  AppendCsvHeader(rev1, csv);
  EXPECT_EQ(csv.substr(0, 60), "trace,trace sequence number within line,trace sequence numbe");
  EXPECT_EQ(csv.find("source energy direction, vertical"), std::string::npos);
  csv.clear();
  AppendCsvHeader(TraceColumns(2), csv);
  EXPECT_NE(csv.find(",\"source energy direction, vertical\","), std::string::npos);
}

TEST(HeaderTable, ScalarsOfBothSignsApplyToCoordinatesElevationsAndShotpoints) {
  struct Case {
    int Field, ScalarField;
    std::int64_t Raw, Scalar;
    double Expected;
  };
  const Case cases[] = {
      {73, 71, 12345, -100, 12345.0 / 100},
      {81, 71, -7, 10, -70},
      {185, 71, 5, 0, 5},
      {41, 69, 250, -10, 25},
      {61, 69, 3, 1000, 3000},
      {45, 69, 9, -1, 9},
      {197, 201, 1015, -10, 101.5},
      {37, 71, 500, -100, 500}, // offsets take none
  };
  for (const ByteOrder order : {ByteOrder::LittleEndian, ByteOrder::BigEndian}) {
    for (const Case& c : cases) {
      std::array<unsigned char, 240> header{};
      const auto columns = TraceColumns(1);
      const Column& column = ColumnAt(columns, c.Field);
      Put(header.data(), c.Field, column.Field->Width, order, c.Raw);
      Put(header.data(), c.ScalarField, 2, order, c.Scalar);
      EXPECT_EQ(std::bit_cast<std::uint64_t>(TraceValue(column, header.data(), order)),
                std::bit_cast<std::uint64_t>(c.Expected))
          << c.Field << " scalar " << c.Scalar;
      if (column.Scalar != ScalarRule::None) {
        EXPECT_EQ(CellHint(column, header.data(), order), ByteRange(*column.Field) + ", raw " +
                                                              std::to_string(c.Raw) + ", scalar " +
                                                              std::to_string(c.Scalar));
      }
    }
  }
}

// Every column of a row with awkward values, written as CSV and read back.
TEST(HeaderTable, CsvRowsReadBackToTheSameBits) {
  for (const int revision : {1, 2}) {
    const auto columns = TraceColumns(revision);
    std::array<unsigned char, 240> header{};
    for (std::size_t i = 0; i < header.size(); ++i) {
      header[i] = static_cast<unsigned char>(i * 37 + 11);
    }
    Put(header.data(), 71, 2, ByteOrder::BigEndian, -3); // division that does not end
    Put(header.data(), 69, 2, ByteOrder::BigEndian, -7);
    std::memcpy(header.data() + 232, "NAME,\"1\"", 8);
    std::string csv;
    AppendCsvRow(41, columns, header.data(), ByteOrder::BigEndian, csv);
    ASSERT_EQ(csv.back(), '\n');

    const char* p = csv.data();
    const char* end = csv.data() + csv.size() - 1;
    std::int64_t trace = 0;
    p = std::from_chars(p, end, trace).ptr;
    EXPECT_EQ(trace, 41);
    for (const Column& column : columns) {
      ASSERT_EQ(*p, ',');
      ++p;
      if (!segy_standard::IsNumber(column.Field->Kind)) {
        const std::string quoted = "\"NAME,\"\"1\"\"\"";
        ASSERT_EQ(std::string(p, quoted.size()), quoted);
        p += quoted.size();
        continue;
      }
      double value = 0;
      const auto read = std::from_chars(p, end, value);
      ASSERT_EQ(read.ec, std::errc()) << column.Field->Name;
      EXPECT_EQ(
          std::bit_cast<std::uint64_t>(value),
          std::bit_cast<std::uint64_t>(TraceValue(column, header.data(), ByteOrder::BigEndian)))
          << column.Field->Name;
      p = read.ptr;
    }
    EXPECT_EQ(p, end);
  }
}

TEST(HeaderTable, BinaryFieldsAsText) {
  std::array<unsigned char, 400> binary{};
  using segy_standard::BinaryHeaderFields;
  auto field = [](int first, int width) -> const segy_standard::HeaderField& {
    for (const auto& f : BinaryHeaderFields) {
      if (f.First == first && f.Width == width) {
        return f;
      }
    }
    throw std::out_of_range("no field");
  };
  StoreUnsigned(binary.data() + 16, 2, ByteOrder::BigEndian, 4000);
  StoreUnsigned(binary.data() + 8, 4, ByteOrder::BigEndian, static_cast<std::uint32_t>(-5));
  StoreUnsigned(binary.data() + 72, 8, ByteOrder::BigEndian, std::bit_cast<std::uint64_t>(0.1));
  binary[330] = 1;
  EXPECT_EQ(BinaryFieldText(field(3217, 2), binary, ByteOrder::BigEndian), "4000");
  EXPECT_EQ(BinaryFieldText(field(3209, 4), binary, ByteOrder::BigEndian), "-5");
  EXPECT_EQ(BinaryFieldText(field(3273, 8), binary, ByteOrder::BigEndian), "0.1");
  EXPECT_EQ(BinaryFieldText(field(3507, 94), binary, ByteOrder::BigEndian), "1 non-zero bytes");
  binary[330] = 0;
  EXPECT_EQ(BinaryFieldText(field(3507, 94), binary, ByteOrder::BigEndian), "all zero");

  binary[300] = 2; // byte 3501: revision 2's major number, in either order
  EXPECT_EQ(MajorRevision(binary, ByteOrder::LittleEndian), 2);
  binary[300] = 0;
  binary[301] = 1; // revision 1's 0x0100 written little-endian
  EXPECT_EQ(MajorRevision(binary, ByteOrder::LittleEndian), 1);
}

// 100 000 records in a file that is mostly a hole: a row costs its block, nothing more.
TEST(TraceHeaderRows, ReadsOnlyTheBlocksOfTheRowsAsked) {
  const std::string path =
      (std::filesystem::temp_directory_path() / ("header_rows_" + std::to_string(::getpid())))
          .string();
  constexpr std::int64_t traces = 100000, record = 240 + 4 * 500;
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(3600 + traces * record)), 0);
  unsigned char id[4] = {0, 0, 0x30, 0x39}; // trace 77 777: field record 12345, big-endian
  ASSERT_EQ(::pwrite(fd, id, 4, 3600 + 77777 * record + 8), 4);
  ::close(fd);

  SegyFile file;
  ASSERT_EQ(file.Open(path), LoadStatus::Loaded);
  TraceHeaderRows rows;
  rows.Open(std::move(file), {3600, record, traces});
  EXPECT_EQ(rows.RowsRead(), 0);
  const auto row = rows.Row(77777);
  ASSERT_EQ(row.size(), 240u);
  EXPECT_EQ(RawValue(TraceHeaderFields[2], row.data(), 1, ByteOrder::BigEndian), 12345);
  EXPECT_EQ(rows.RowsRead(), TraceHeaderRows::kBlockRows);
  (void)rows.Row(77777 - 77777 % 64 + 63);
  EXPECT_EQ(rows.RowsRead(), TraceHeaderRows::kBlockRows);
  const auto last = rows.Row(traces - 1);
  EXPECT_EQ(last.size(), 240u);
  EXPECT_EQ(rows.RowsRead(), TraceHeaderRows::kBlockRows + traces % 64);
  EXPECT_TRUE(rows.Row(traces).empty());

  std::vector<unsigned char> all(240 * 3);
  EXPECT_EQ(rows.ReadRange(77776, 3, all), LoadStatus::Loaded);
  EXPECT_EQ(all[240 + 11], 0x39);
  EXPECT_EQ(rows.ReadRange(traces - 1, 2, all), LoadStatus::PastEndOfFile);
  std::filesystem::remove(path);
}

} // namespace
