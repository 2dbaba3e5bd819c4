#pragma once
// The trace-header table of a whole file as CSV (segy/header_table.h's text), in one pass
// over its TraceHeaderRows: what the headers window exports and segy-to-pc --headers writes.

#include <cstdint>
#include <span>
#include <string>

#include "segy/header_rows.h"
#include "segy/header_table.h"
#include "segy/load_status.h"

namespace header_table {

// The title line and a row a record of rows, the columns given, appended to out. Loaded, or
// the read's failure with out as it was and failedAt the first row of the pass that failed.
[[nodiscard]] LoadStatus AppendTraceHeadersCsv(const TraceHeaderRows& rows,
                                               std::span<const Column> columns, ByteOrder order,
                                               std::string& out, std::int64_t& failedAt);

} // namespace header_table
