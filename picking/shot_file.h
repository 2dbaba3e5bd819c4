#pragma once
// One shot file (PC-format SEG-Y, read through segy/, or SEG-2: seg2_shot_file.h) as the picker and
// the pick files need it: every trace's samples, delay and dead flag, the geometry fields of
// its header, and its shots (shot_ranges.h: a SEG-Y file may hold a line of them, a SEG-2 file
// is one). Prints nothing; the program turns the outcome into its message.

#include <string>
#include <vector>

#include "picking/first_break_picker.h"
#include "picking/shot_ranges.h"
#include "picking/survey_geometry.h"
#include "segy/load_status.h"

namespace picking {

// A file the reads of segy/ refuse is Refused, with the refusal in Load; the other two are
// the picker's own.
enum class ShotFileStatus {
  Read,
  Refused,
  NoTraces,
  TooLarge,    // the samples do not fit in memory
  Seg2Refused, // a SEG-2 file that cannot be read; Why says where and why
};

struct ShotFileOutcome {
  ShotFileStatus Status = ShotFileStatus::Read;
  LoadStatus Load = LoadStatus::Loaded; // OpenFailed and ReadFailed with errno in Error
  int Error = 0;
  std::string Why{}; // Seg2Refused: where and why, without the file name
};

struct ShotFile {
  GatherData Gather;
  std::vector<TraceHeaderGeometryFields> Headers; // one per trace
  std::vector<ShotRange> Shots;                   // in file order, covering every trace
};

// out is written only when the outcome is Read.
[[nodiscard]] ShotFileOutcome ReadShotFile(const std::string& path, ShotFile& out);

// The traces of one shot of a file's gather, in order, without offsets (the shot's geometry
// gives them). A shot outside the gather gives an empty one.
[[nodiscard]] GatherData ShotGather(const GatherData& file, const ShotRange& shot);

} // namespace picking
