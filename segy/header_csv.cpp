#include "segy/header_csv.h"

namespace header_table {

LoadStatus AppendTraceHeadersCsv(const TraceHeaderRows& rows, std::span<const Column> columns,
                                 ByteOrder order, std::string& out, std::int64_t& failedAt) {
  const std::size_t before = out.size();
  AppendCsvHeader(columns, out);
  out.reserve(out.size() +
              static_cast<std::size_t>(rows.Layout().TraceCount) * (columns.size() * 6 + 8));
  const LoadStatus read = rows.ForEach(
      [&](std::int64_t row, TraceHeaderRows::Header header) {
        AppendCsvRow(row, columns, header.data(), order, out);
      },
      failedAt);
  if (read != LoadStatus::Loaded) {
    out.resize(before);
  }
  return read;
}

} // namespace header_table
