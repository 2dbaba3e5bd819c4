#pragma once
// A SEG-2 shot file read for the picker, as ReadShotFile reads a PC-format one: the samples as
// recorded (no DESCALING_FACTOR applied, as segy-to-pc converts them), each trace's DELAY as
// its first-sample time (seconds), TRACE_TYPE DEAD as dead, and the geometry from RECEIVER_LOCATION
// and SOURCE_LOCATION as the header fields a conversion would hold, for survey_geometry.h to read.

#include <string>

#include "picking/shot_file.h"

namespace picking {

// True when the file begins with the SEG-2 block id in either byte order.
[[nodiscard]] bool IsSeg2ShotFile(const std::string& path);

// out is written only when the outcome is Read; a refusal of the content is Seg2Refused with
// its words in Why.
[[nodiscard]] ShotFileOutcome ReadSeg2ShotFile(const std::string& path, ShotFile& out);

} // namespace picking
