#include "segy/header_table.h"

#include <array>
#include <bit>
#include <charconv>
#include <cstdlib>
#include <string_view>

#include "segy/trace_decoding.h"

namespace header_table {

using namespace segy_standard;

namespace {

constexpr int ElevationScalarFirst = 69;
constexpr int CoordinateScalarFirst = 71;
constexpr int ShotpointScalarFirst = 201;
constexpr FieldSlot ElevationScalar = Slot(TraceHeaderFields, ElevationScalarFirst, 1);
constexpr FieldSlot CoordinateScalar = Slot(TraceHeaderFields, CoordinateScalarFirst, 1);
constexpr FieldSlot ShotpointScalar = Slot(TraceHeaderFields, ShotpointScalarFirst, 1);

void AppendPrintable(const unsigned char* bytes, int width, std::string& out) {
  std::string text;
  for (int i = 0; i < width; ++i) {
    const unsigned char c = bytes[i];
    text.push_back(c >= 0x20 && c < 0x7F ? static_cast<char>(c) : ' ');
  }
  const auto end = text.find_last_not_of(' ');
  out.append(text, 0, end == std::string::npos ? 0 : end + 1);
}

} // namespace

ScalarRule ScalarOf(const HeaderField& field) {
  if (!IsNumber(field.Kind)) {
    return ScalarRule::None;
  }
  if (field.First >= 41 && field.First < ElevationScalarFirst) {
    return ScalarRule::Elevation;
  }
  if ((field.First >= 73 && field.First < 89) || (field.First >= 181 && field.First < 189)) {
    return ScalarRule::Coordinate;
  }
  if (field.First == 197) {
    return ScalarRule::Shotpoint;
  }
  return ScalarRule::None;
}

std::vector<Column> TraceColumns(int majorRevision) {
  std::vector<Column> columns;
  for (const HeaderField& field : TraceHeaderFields) {
    if (ReadInRevision(field, majorRevision) && field.Kind != Unassigned) {
      columns.push_back({&field, ScalarOf(field)});
    }
  }
  return columns;
}

int MajorRevision(std::span<const unsigned char, 400> binaryHeader, ByteOrder order) {
  const unsigned char* revision = binaryHeader.data() + binary_field::Revision.Offset;
  // A little-endian writer of revision 1's 16-bit field puts the major number second.
  const int major =
      revision[0] == 0 && order == ByteOrder::LittleEndian ? revision[1] : revision[0];
  return major >= 2 ? 2 : 1;
}

std::string ByteRange(const HeaderField& field) {
  return "bytes " + std::to_string(field.First) + "-" +
         std::to_string(field.First + field.Width - 1);
}

std::int64_t RawValue(const HeaderField& field, const unsigned char* header, int headerFirst,
                      ByteOrder order) {
  const unsigned char* at = header + (field.First - headerFirst);
  switch (field.Kind) {
  case Signed:
    return LoadSigned(at, field.Width, order);
  case Unsigned:
  case Float64:
    return static_cast<std::int64_t>(LoadUnsigned(at, field.Width, order));
  case Bytes:
  case Unassigned:
    return 0;
  }
  return 0;
}

double ApplyScalar(std::int64_t raw, std::int64_t scalar) {
  const auto value = static_cast<double>(raw);
  if (scalar > 1) {
    return value * static_cast<double>(scalar);
  }
  if (scalar < -1) {
    return value / static_cast<double>(-scalar);
  }
  return value;
}

std::int64_t ScalarValue(const Column& column, const unsigned char* header, ByteOrder order) {
  switch (column.Scalar) {
  case ScalarRule::None:
    return 0;
  case ScalarRule::Elevation:
    return LoadSigned(header, ElevationScalar, order);
  case ScalarRule::Coordinate:
    return LoadSigned(header, CoordinateScalar, order);
  case ScalarRule::Shotpoint:
    return LoadSigned(header, ShotpointScalar, order);
  }
  return 0;
}

double TraceValue(const Column& column, const unsigned char* header, ByteOrder order) {
  const std::int64_t raw = RawValue(*column.Field, header, 1, order);
  return column.Scalar == ScalarRule::None ? static_cast<double>(raw)
                                           : ApplyScalar(raw, ScalarValue(column, header, order));
}

bool IsDead(const unsigned char* header, ByteOrder order) {
  return IsDeadTrace(
      static_cast<std::int16_t>(LoadSigned(header, trace_field::TraceIdCode, order)));
}

void AppendNumber(double value, std::string& out) {
  std::array<char, 32> text;
  const auto result = std::to_chars(text.data(), text.data() + text.size(), value);
  out.append(text.data(), result.ptr);
}

void AppendInteger(std::int64_t value, std::string& out) {
  std::array<char, 24> text;
  const auto result = std::to_chars(text.data(), text.data() + text.size(), value);
  out.append(text.data(), result.ptr);
}

void AppendCell(const Column& column, const unsigned char* header, ByteOrder order,
                std::string& out) {
  const HeaderField& field = *column.Field;
  if (!IsNumber(field.Kind)) {
    AppendPrintable(header + (field.First - 1), field.Width, out);
  } else if (column.Scalar == ScalarRule::None) {
    AppendInteger(RawValue(field, header, 1, order), out);
  } else {
    AppendNumber(TraceValue(column, header, order), out);
  }
}

std::string CellText(const Column& column, const unsigned char* header, ByteOrder order) {
  std::string text;
  AppendCell(column, header, order, text);
  return text;
}

std::string CellHint(const Column& column, const unsigned char* header, ByteOrder order) {
  std::string hint = ByteRange(*column.Field);
  if (column.Scalar != ScalarRule::None) {
    hint += ", raw ";
    AppendInteger(RawValue(*column.Field, header, 1, order), hint);
    hint += ", scalar ";
    AppendInteger(ScalarValue(column, header, order), hint);
  }
  return hint;
}

std::string BinaryFieldText(const HeaderField& field,
                            std::span<const unsigned char, 400> binaryHeader, ByteOrder order) {
  const unsigned char* at = binaryHeader.data() + (field.First - BinaryHeaderFirst);
  std::string text;
  switch (field.Kind) {
  case Signed:
    AppendInteger(LoadSigned(at, field.Width, order), text);
    break;
  case Unsigned: {
    const std::uint64_t value = LoadUnsigned(at, field.Width, order);
    std::array<char, 24> digits;
    const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), value);
    text.append(digits.data(), result.ptr);
    break;
  }
  case Float64:
    AppendNumber(std::bit_cast<double>(LoadUnsigned(at, field.Width, order)), text);
    break;
  case Unassigned: {
    int nonZero = 0;
    for (int i = 0; i < field.Width; ++i) {
      nonZero += at[i] != 0 ? 1 : 0;
    }
    text = nonZero == 0 ? "all zero" : std::to_string(nonZero) + " non-zero bytes";
    break;
  }
  case Bytes:
    AppendPrintable(at, field.Width, text);
    break;
  }
  return text;
}

void AppendCsvField(std::string_view text, std::string& out) {
  if (text.find_first_of(",\"\n\r") == std::string_view::npos) {
    out.append(text);
    return;
  }
  out.push_back('"');
  for (const char c : text) {
    if (c == '"') {
      out.push_back('"');
    }
    out.push_back(c);
  }
  out.push_back('"');
}

void AppendCsvHeader(std::span<const Column> columns, std::string& out) {
  out += TraceColumnName;
  for (const Column& column : columns) {
    out.push_back(',');
    AppendCsvField(column.Field->Name, out);
  }
  out.push_back('\n');
}

void AppendCsvRow(std::int64_t trace, std::span<const Column> columns, const unsigned char* header,
                  ByteOrder order, std::string& out) {
  AppendInteger(trace, out);
  for (const Column& column : columns) {
    out.push_back(',');
    if (!IsNumber(column.Field->Kind)) {
      std::string text;
      AppendCell(column, header, order, text);
      AppendCsvField(text, out);
    } else {
      AppendCell(column, header, order, out);
    }
  }
  out.push_back('\n');
}

} // namespace header_table
