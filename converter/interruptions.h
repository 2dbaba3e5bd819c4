// What a stop from outside does to a run.
//
// While an InterruptGuard lives, the stop signals of files/stop_signals.h (unless ignored
// when the program started) end the program at once: the handler removes the named temporary
// file of a store in progress (the only file a run can leave), writes one line to standard
// error saying whether the output file was left as it was or written completely, and lets
// the signal end the process. SIGXFSZ and SIGPIPE are ignored, so that a file-size limit or a
// closed pipe fails a write and gets its own report. Everything the handler reads is noted
// beforehand in static storage.
#pragma once

#include "files/stop_signals.h"

#include <csignal>
#include <cstddef>
#include <string_view>

namespace converter {

inline constexpr std::size_t GuardedSignalCount = files::StopSignals.size() + 2;

class InterruptGuard {
public:
  InterruptGuard(std::string_view programName, std::string_view outputName);
  ~InterruptGuard(); // the earlier dispositions come back
  InterruptGuard(const InterruptGuard&) = delete;
  InterruptGuard& operator=(const InterruptGuard&) = delete;

private:
  struct sigaction earlier_[GuardedSignalCount];
};

} // namespace converter
