#pragma once
// What the picker needs from a gather file: traces as picking::GatherData, and from the trace
// headers the geometry fields, the dead traces and the shots. Reads through TraceFile; no Qt.
//
// Conventions: trace numbers from 0 as in the file; a part of the gather (the traces around
// a click, one shot) keeps its traces in order, so trace first + k is trace k of the part.
// The shots are those of picking/shot_ranges.h, as first-breaks splits a file.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "picking/first_break_picker.h"
#include "picking/shot_ranges.h"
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

using ShotRange = picking::ShotRange;

// What the gather's picking reads of every trace header once a file is shown.
struct GatherHeaders {
  std::vector<picking::TraceHeaderGeometryFields> Fields;
  std::vector<bool> Dead;
  std::vector<ShotRange> Shots; // in file order, covering every trace; one for an empty file
};

[[nodiscard]] LoadStatus ReadGatherHeaders(const TraceFile& file, GatherHeaders& out);
