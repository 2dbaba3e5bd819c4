#include "converter/interruptions.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <initializer_list>
#include <string_view>
#include <unistd.h>

namespace converter {
namespace {

constexpr std::array<int, 3> StopSignals = {SIGINT, SIGTERM, SIGHUP};
constexpr std::array<int, 2> IgnoredSignals = {SIGXFSZ, SIGPIPE};
static_assert(StopSignals.size() + IgnoredSignals.size() == GuardedSignalCount);

volatile std::sig_atomic_t temporaryNoted = 0;
volatile std::sig_atomic_t outputStored = 0;
char temporaryPath[PATH_MAX];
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
  }
  return "a signal";
}

extern "C" void OnStop(int signal) {
  if (temporaryNoted)
    ::unlink(temporaryPath);
  WriteAll(reportStart);
  WriteAll(SignalName(signal));
  WriteAll(outputStored ? reportStored : reportUntouched);
  // Die of the signal itself, so that the shell sees how the run ended.
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  ::sigaction(signal, &fallback, nullptr);
  ::raise(signal);
  sigset_t just;
  sigemptyset(&just);
  sigaddset(&just, signal);
  ::sigprocmask(SIG_UNBLOCK, &just, nullptr);
  ::_exit(128 + signal);
}

} // namespace

InterruptGuard::InterruptGuard(std::string_view programName, std::string_view outputName) {
  Compose(reportStart, {programName, ": stopped by "});
  Compose(reportUntouched, {"; \"", outputName, "\" is left as it was\n"});
  Compose(reportStored, {" after \"", outputName, "\" was written completely\n"});
  temporaryNoted = 0;
  outputStored = 0;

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

void NoteNamedTemporary(const std::string& path) noexcept {
  temporaryNoted = 0;
  if (path.size() >= sizeof temporaryPath)
    return; // the next run's clean-up removes it
  std::memcpy(temporaryPath, path.c_str(), path.size() + 1);
  std::atomic_signal_fence(std::memory_order_seq_cst);
  temporaryNoted = 1;
}

void ForgetNamedTemporary() noexcept {
  temporaryNoted = 0;
}

void NoteOutputStored() noexcept {
  outputStored = 1;
}

StopSignalsHeld::StopSignalsHeld() noexcept {
  sigset_t held;
  sigemptyset(&held);
  for (int signal : StopSignals)
    sigaddset(&held, signal);
  ::sigprocmask(SIG_BLOCK, &held, &earlier_);
}

StopSignalsHeld::~StopSignalsHeld() {
  ::sigprocmask(SIG_SETMASK, &earlier_, nullptr);
}

} // namespace converter
