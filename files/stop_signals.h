// Stops from outside (SIGINT, SIGTERM, SIGHUP, SIGQUIT) during a write.
//
// A write holds them over its commit, so that a stop lands before the name changes or after
// the change is complete and noted, and notes its hidden temporary (the only file a stop can
// leave) for a program's stop handler to remove. Everything a handler reads is in static
// storage and the functions marked so are async-signal-safe.
#pragma once

#include <array>
#include <csignal>
#include <cstddef>

namespace files {

inline constexpr std::array<int, 4> StopSignals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

class StopSignalsHeld {
public:
  StopSignalsHeld() noexcept;
  ~StopSignalsHeld();
  StopSignalsHeld(const StopSignalsHeld&) = delete;
  StopSignalsHeld& operator=(const StopSignalsHeld&) = delete;

private:
  sigset_t earlier_;
};

// `name` relative to the open folder `folder` (or AT_FDCWD), until forgotten. One per process:
// a later note replaces an earlier one.
void NotePendingTemporary(int folder, const char* name) noexcept;
void ForgetPendingTemporary() noexcept;
// Async-signal-safe: removes the noted temporary, if any.
void RemovePendingTemporary() noexcept;

// Async-signal-safe: whether the write in progress has put its file under its name (a stop
// from here on leaves the new file). Open starts a write; Commit notes it.
[[nodiscard]] bool WriteCommitted() noexcept;
void NoteWriteStarted() noexcept;
void NoteWriteCommitted() noexcept;

// For a program without a stop report of its own: while it lives, a stop removes the noted
// temporary and then ends the process by the signal itself. Signals ignored at the start
// (nohup, a background job) stay ignored.
class RemoveTemporaryOnStop {
public:
  RemoveTemporaryOnStop();
  ~RemoveTemporaryOnStop(); // the earlier dispositions come back
  RemoveTemporaryOnStop(const RemoveTemporaryOnStop&) = delete;
  RemoveTemporaryOnStop& operator=(const RemoveTemporaryOnStop&) = delete;

private:
  struct sigaction earlier_[StopSignals.size()];
};

// Async-signal-safe: ends the process by `signal` with its default action.
[[noreturn]] void DieOfSignal(int signal) noexcept;

} // namespace files
