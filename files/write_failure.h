// Why a write of a file failed, from its WriteOutcome alone, in the words every program of
// the kit gives: what the status means for the file, and the system's reason where the
// failing call gave one. Each program puts them in its own sentence, naming its file.
#pragma once

#include <string>

#include "files/write_outcome.h"

namespace files {

// The status in plain words ("a file of that name exists", "writing failed", ...).
[[nodiscard]] const char* WriteStatusText(WriteStatus status);

// The system's words for the failing call's errno; the status's own words where no call
// failed (a name taken, a read-only file, a device).
[[nodiscard]] std::string WriteFailureReason(const WriteOutcome& outcome);

// Both: "writing failed (No space left on device)", or the status's words alone.
[[nodiscard]] std::string WriteFailureText(const WriteOutcome& outcome);

} // namespace files
