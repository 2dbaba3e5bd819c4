#pragma once
// What the picker needs from a gather file: traces as picking::GatherData and the geometry
// fields of every trace header. Reads through TraceFile; no Qt.
//
// Conventions: trace numbers from 0 as in the gather; a part of the gather (the traces
// around a click) keeps its traces in order, so trace first + k is trace k of the part.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "picking/first_break_picker.h"
#include "picking/survey_geometry.h"
#include "segy/load_status.h"
#include "segy/trace_file.h"

// Samples above this many bytes are not read for one Auto: the picker would need as much again.
inline constexpr std::size_t kMaxPickedGatherBytes = std::size_t{512} << 20;

// Traces [first, first + count) of the open file. Dead is the loader's rule (id code 2 or
// negative). Refusals of TraceFile::ReadTraces; the output is written only on Loaded.
[[nodiscard]] LoadStatus ReadPickerGather(const TraceFile& file, std::int64_t first,
                                          std::int64_t count, picking::GatherData& out);

// The geometry fields (picking/survey_geometry.h) of every trace header of the open file.
[[nodiscard]] LoadStatus ReadGeometryFields(const TraceFile& file,
                                            std::vector<picking::TraceHeaderGeometryFields>& out);
