// The seam for tests: every file-system call of a write is announced here first, so that a
// test can trace the order of the calls or make one of them fail.
//
// Conventions: one hook per process, installed by ScopedCallHook; nothing is hooked otherwise
// and the calls cost one test of a pointer.
#pragma once

#include <cerrno>
#include <functional>

namespace files {

enum class FileCall {
  OpenFolder,
  CreateTemporary, // O_TMPFILE or the named temporary
  Write,
  Truncate,
  SyncData,
  Link,   // to the name, or the unnamed file to its hidden name
  Rename, // the hidden name over the name
  Unlink, // a hidden name
  SyncFolder,
};

// Returns 0 to let the call run, or the errno it fails with instead.
using CallHook = std::function<int(FileCall)>;

class ScopedCallHook {
public:
  explicit ScopedCallHook(CallHook hook);
  ~ScopedCallHook();
  ScopedCallHook(const ScopedCallHook&) = delete;
  ScopedCallHook& operator=(const ScopedCallHook&) = delete;

private:
  CallHook* earlier_;
  CallHook hook_;
};

namespace detail {
extern CallHook* ActiveHook;
} // namespace detail

// Runs `call` (a system call returning -1 with errno on failure) unless the hook fails it.
template <typename Run> auto Hooked(FileCall which, Run call) -> decltype(call()) {
  if (detail::ActiveHook != nullptr) {
    if (const int error = (*detail::ActiveHook)(which); error != 0) {
      errno = error;
      return -1;
    }
  }
  return call();
}

} // namespace files
