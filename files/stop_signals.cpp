#include "files/stop_signals.h"

#include <atomic>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace files {
namespace {

volatile std::sig_atomic_t pendingNoted = 0;
volatile std::sig_atomic_t committed = 0;
int pendingFolder = AT_FDCWD;
char pendingName[PATH_MAX];

extern "C" void RemoveAndDie(int signal) {
  RemovePendingTemporary();
  DieOfSignal(signal);
}

} // namespace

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

void NotePendingTemporary(int folder, const char* name) noexcept {
  pendingNoted = 0;
  const std::size_t length = std::strlen(name);
  if (length >= sizeof pendingName)
    return; // the next run's clean-up removes it
  std::atomic_signal_fence(std::memory_order_seq_cst);
  std::memcpy(pendingName, name, length + 1);
  pendingFolder = folder;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  pendingNoted = 1;
}

void ForgetPendingTemporary() noexcept {
  pendingNoted = 0;
}

void RemovePendingTemporary() noexcept {
  if (pendingNoted)
    ::unlinkat(pendingFolder, pendingName, 0);
}

bool WriteCommitted() noexcept {
  return committed != 0;
}

void NoteWriteStarted() noexcept {
  committed = 0;
}

void NoteWriteCommitted() noexcept {
  committed = 1;
}

RemoveTemporaryOnStop::RemoveTemporaryOnStop() {
  struct sigaction stop {};
  stop.sa_handler = RemoveAndDie;
  sigemptyset(&stop.sa_mask);
  for (int signal : StopSignals)
    sigaddset(&stop.sa_mask, signal);
  std::size_t i = 0;
  for (int signal : StopSignals) {
    ::sigaction(signal, nullptr, &earlier_[i]);
    if (earlier_[i++].sa_handler != SIG_IGN)
      ::sigaction(signal, &stop, nullptr);
  }
}

RemoveTemporaryOnStop::~RemoveTemporaryOnStop() {
  std::size_t i = 0;
  for (int signal : StopSignals)
    ::sigaction(signal, &earlier_[i++], nullptr);
}

void DieOfSignal(int signal) noexcept {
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

} // namespace files
