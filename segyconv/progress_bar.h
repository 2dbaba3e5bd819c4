#pragma once
// The progress bar on a terminal's standard error: traces done, MB/s and time left. It
// stays away for conversions shorter than about a second and redraws at most ten times a
// second.

#include <chrono>
#include <cstdio>
#include <string>

#include "segyconv/convert_file.h"

namespace segyconv {

// One line of the bar, `width` columns at most (no line end).
[[nodiscard]] std::string ProgressText(const ConvertProgress& progress, double seconds, int width);

class ProgressBar {
public:
  explicit ProgressBar(std::FILE* stream, int width = 80);
  void Update(const ConvertProgress& progress);
  void Finish(); // clears the bar's line, if one was drawn

private:
  using Clock = std::chrono::steady_clock;
  std::FILE* stream_;
  int width_;
  Clock::time_point start_;
  Clock::time_point lastDrawn_;
  bool drawn_ = false;
};

} // namespace segyconv
