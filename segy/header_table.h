#pragma once
// The header table the viewer shows and both programs export: one column a standard
// trace-header field of segy_standard::TraceHeaderFields, values decoded in the file's byte
// order with the standard's scalars applied, and the same values as CSV text. Header bytes
// are the 240 (or 400) bytes as they lie in the file. Numbers are written in their shortest
// round-trip form (std::to_chars), so a reader gets the very same bits back. No files.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "segy/byte_order.h"
#include "segy/segy_standard.h"

namespace header_table {

using segy_standard::ByteOrder;
using segy_standard::HeaderField;

// Which scalar field the standard applies to a field's value.
enum class ScalarRule {
  None,
  Elevation,  // bytes 41-68 by bytes 69-70
  Coordinate, // bytes 73-88 and 181-188 by bytes 71-72
  Shotpoint,  // bytes 197-200 by bytes 201-202
};

struct Column {
  const HeaderField* Field = nullptr;
  ScalarRule Scalar = ScalarRule::None;
};

[[nodiscard]] ScalarRule ScalarOf(const HeaderField& field);

// Every field a revision reads (0 and 1 read alike), in the table's order, but the
// unassigned bytes.
[[nodiscard]] std::vector<Column> TraceColumns(int majorRevision);

// The revision a binary header names (byte 3501 read as the major number of revision 2,
// 16-bit 0x0100 as revision 1); anything unknown reads as revision 1.
[[nodiscard]] int MajorRevision(std::span<const unsigned char, 400> binaryHeader, ByteOrder order);

// "bytes 73-76"
[[nodiscard]] std::string ByteRange(const HeaderField& field);

// The field as an integer (0 for text fields).
[[nodiscard]] std::int64_t RawValue(const HeaderField& field, const unsigned char* header,
                                    int headerFirst, ByteOrder order);

// The standard's rule: a positive scalar multiplies, a negative one divides by its
// magnitude, 0 (and 1, -1) leave the value as it is.
[[nodiscard]] double ApplyScalar(std::int64_t raw, std::int64_t scalar);

// A cell's value as the table shows it: the scalar applied where there is one.
[[nodiscard]] double TraceValue(const Column& column, const unsigned char* header, ByteOrder order);
// The scalar in force for a column's field, 0 for none.
[[nodiscard]] std::int64_t ScalarValue(const Column& column, const unsigned char* header,
                                       ByteOrder order);

// Dead by the viewer's rule (identification code negative or 2).
[[nodiscard]] bool IsDead(const unsigned char* header, ByteOrder order);

// Shortest text that reads back to the same double (integers without a point).
void AppendNumber(double value, std::string& out);
void AppendInteger(std::int64_t value, std::string& out);

// The cell's text as shown and exported; text fields as their printable characters.
void AppendCell(const Column& column, const unsigned char* header, ByteOrder order,
                std::string& out);
[[nodiscard]] std::string CellText(const Column& column, const unsigned char* header,
                                   ByteOrder order);
// The tooltip: the bytes, the raw value and the scalar applied, if any.
[[nodiscard]] std::string CellHint(const Column& column, const unsigned char* header,
                                   ByteOrder order);

// A binary-header field's value as text: integers, doubles in shortest form, text bytes as
// their printable characters, unassigned bytes as a count of the non-zero ones.
[[nodiscard]] std::string BinaryFieldText(const HeaderField& field,
                                          std::span<const unsigned char, 400> binaryHeader,
                                          ByteOrder order);

// CSV: a first column "trace" (the record number from 0), then the columns; field names
// quoted where they hold a comma or a quote; lines end with "\n".
inline constexpr const char* TraceColumnName = "trace";
void AppendCsvHeader(std::span<const Column> columns, std::string& out);
void AppendCsvRow(std::int64_t trace, std::span<const Column> columns, const unsigned char* header,
                  ByteOrder order, std::string& out);
// One CSV field, quoted when it must be.
void AppendCsvField(std::string_view text, std::string& out);

} // namespace header_table
