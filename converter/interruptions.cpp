#include "converter/interruptions.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <initializer_list>
#include <string_view>
#include <unistd.h>

namespace converter {
namespace {

using files::StopSignals;
constexpr std::array<int, 2> IgnoredSignals = {SIGXFSZ, SIGPIPE};
static_assert(StopSignals.size() + IgnoredSignals.size() == GuardedSignalCount);

// "<program>: stopped by " and the two endings, composed before any handler can run.
char reportStart[256];
char reportUntouched[256];
char reportStored[256];

// Copied piece by piece: concatenated std::strings trip g++ 12's -Wrestrict when optimising.
void Compose(char (&out)[256], std::initializer_list<std::string_view> parts) {
  std::size_t at = 0;
  for (std::string_view part : parts) {
    const std::size_t n = std::min(part.size(), sizeof out - 1 - at);
    std::memcpy(out + at, part.data(), n);
    at += n;
  }
  out[at] = '\0';
}

void WriteAll(const char* text) {
  std::size_t left = std::strlen(text);
  while (left > 0) {
    const ssize_t n = ::write(STDERR_FILENO, text, left);
    if (n <= 0 && errno != EINTR)
      return;
    if (n > 0) {
      text += n;
      left -= static_cast<std::size_t>(n);
    }
  }
}

const char* SignalName(int signal) {
  switch (signal) {
  case SIGINT:
    return "SIGINT";
  case SIGTERM:
    return "SIGTERM";
  case SIGHUP:
    return "SIGHUP";
  case SIGQUIT:
    return "SIGQUIT";
  }
  return "a signal";
}

extern "C" void OnStop(int signal) {
  files::RemovePendingTemporary();
  WriteAll(reportStart);
  WriteAll(SignalName(signal));
  WriteAll(files::WriteCommitted() ? reportStored : reportUntouched);
  files::DieOfSignal(signal);
}

} // namespace

InterruptGuard::InterruptGuard(std::string_view programName, std::string_view outputName) {
  Compose(reportStart, {programName, ": stopped by "});
  Compose(reportUntouched, {"; \"", outputName, "\" is left as it was\n"});
  Compose(reportStored, {" after \"", outputName, "\" was written completely\n"});
  files::ForgetPendingTemporary();
  files::NoteWriteStarted();

  struct sigaction stop {};
  stop.sa_handler = OnStop;
  sigemptyset(&stop.sa_mask);
  for (int signal : StopSignals)
    sigaddset(&stop.sa_mask, signal); // one report, even if a second signal follows
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  std::size_t i = 0;
  for (int signal : StopSignals) {
    ::sigaction(signal, nullptr, &earlier_[i]);
    // A signal ignored from the start (a background job, nohup) stays ignored.
    if (earlier_[i++].sa_handler != SIG_IGN)
      ::sigaction(signal, &stop, nullptr);
  }
  for (int signal : IgnoredSignals)
    ::sigaction(signal, &ignore, &earlier_[i++]);
}

InterruptGuard::~InterruptGuard() {
  std::size_t i = 0;
  for (int signal : StopSignals)
    ::sigaction(signal, &earlier_[i++], nullptr);
  for (int signal : IgnoredSignals)
    ::sigaction(signal, &earlier_[i++], nullptr);
}

} // namespace converter
