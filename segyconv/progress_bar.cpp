#include "segyconv/progress_bar.h"

#include <algorithm>
#include <cmath>

namespace segyconv {

std::string ProgressText(const ConvertProgress& p, double seconds, int width) {
  const double fraction =
      p.TracesTotal == 0 ? 1.0
                         : static_cast<double>(p.TracesDone) / static_cast<double>(p.TracesTotal);
  const double rate = seconds > 0.0 ? static_cast<double>(p.BytesDone) / seconds : 0.0;
  char tail[96];
  if (rate > 0.0 && fraction < 1.0) {
    const double left = static_cast<double>(p.BytesTotal - p.BytesDone) / rate;
    const auto total = static_cast<long>(std::lround(left));
    std::snprintf(tail, sizeof tail, " %llu/%llu traces %.1f MB/s %ld:%02ld left",
                  static_cast<unsigned long long>(p.TracesDone),
                  static_cast<unsigned long long>(p.TracesTotal), rate / 1e6, total / 60,
                  total % 60);
  } else {
    std::snprintf(tail, sizeof tail, " %llu/%llu traces %.1f MB/s",
                  static_cast<unsigned long long>(p.TracesDone),
                  static_cast<unsigned long long>(p.TracesTotal), rate / 1e6);
  }
  const std::string text = tail;
  const int barWidth = std::max(0, width - static_cast<int>(text.size()) - 2);
  const int filled = static_cast<int>(fraction * barWidth);
  std::string line;
  line.reserve(static_cast<std::size_t>(barWidth) + text.size() + 2);
  line.push_back('[');
  line.append(static_cast<std::size_t>(filled), '#');
  line.append(static_cast<std::size_t>(barWidth - filled), '.');
  line.push_back(']');
  line.append(text);
  if (static_cast<int>(line.size()) > width) {
    line.resize(static_cast<std::size_t>(std::max(0, width)));
  }
  return line;
}

ProgressBar::ProgressBar(std::FILE* stream, int width)
    : stream_(stream), width_(width), start_(Clock::now()), lastDrawn_(start_) {}

void ProgressBar::Update(const ConvertProgress& progress) {
  const Clock::time_point now = Clock::now();
  if (now - start_ < std::chrono::seconds(1) ||
      (drawn_ && now - lastDrawn_ < std::chrono::milliseconds(100))) {
    return;
  }
  const double seconds = std::chrono::duration<double>(now - start_).count();
  std::fprintf(stream_, "\r%s", ProgressText(progress, seconds, width_ - 1).c_str());
  std::fflush(stream_);
  drawn_ = true;
  lastDrawn_ = now;
}

void ProgressBar::Finish() {
  if (drawn_) {
    std::fprintf(stream_, "\r%*s\r", width_ - 1, "");
    std::fflush(stream_);
    drawn_ = false;
  }
}

} // namespace segyconv
