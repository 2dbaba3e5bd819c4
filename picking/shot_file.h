#pragma once
// One shot file (PC-format SEG-Y, read through segy/, or SEG-2: seg2_shot_file.h) as the picker and the pick files need
// it: every trace's samples, delay and dead flag, and the geometry fields of its header.
// Prints nothing; the program turns the outcome into its message.

#include <string>
#include <vector>

#include "picking/first_break_picker.h"
#include "picking/survey_geometry.h"

namespace picking {

enum class ShotFileStatus {
  Read,
  OpenFailed,         // Error holds errno
  HeaderReadFailed,   // shorter than the textual and binary headers
  ReadFailed,         // Error holds errno
  BadFormatCode,
  BadSampleCount,
  BadSampleInterval,
  NoTraces,
  TooLarge,           // the samples do not fit in memory
  Seg2Refused,        // a SEG-2 file that cannot be read; Why says where and why
};

struct ShotFileOutcome {
  ShotFileStatus Status = ShotFileStatus::Read;
  int Error = 0;
  std::string Why;
};

struct ShotFile {
  GatherData Gather;
  std::vector<TraceHeaderGeometryFields> Headers;  // one per trace
};

// out is written only when the outcome is Read.
[[nodiscard]] ShotFileOutcome ReadShotFile(const std::string& path, ShotFile& out);

}  // namespace picking
