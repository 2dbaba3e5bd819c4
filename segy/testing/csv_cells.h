#pragma once
// The cells of CSV text as RFC 4180 reads them, for the tests of every export: fields
// split at commas, a quoted field may hold commas, line ends and doubled quotes (one quote
// each), records end with "\n" or "\r\n". No trailing empty record for a final line end.

#include <string>
#include <string_view>
#include <vector>

namespace segy_testing {

inline std::vector<std::vector<std::string>> CsvCells(std::string_view text) {
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> cells;
  std::string cell;
  bool quoted = false;
  bool open = false; // a record has begun
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    open = true;
    if (quoted) {
      if (c != '"') {
        cell.push_back(c);
      } else if (i + 1 < text.size() && text[i + 1] == '"') {
        cell.push_back('"');
        ++i;
      } else {
        quoted = false;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      cells.push_back(std::move(cell));
      cell.clear();
    } else if (c == '\n' || (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) {
      i += c == '\r' ? 1 : 0;
      cells.push_back(std::move(cell));
      cell.clear();
      rows.push_back(std::move(cells));
      cells.clear();
      open = false;
    } else {
      cell.push_back(c);
    }
  }
  if (open) {
    cells.push_back(std::move(cell));
    rows.push_back(std::move(cells));
  }
  return rows;
}

} // namespace segy_testing
