#pragma once
// INPUT, opened once through segy/segy_file.h for every read segy-to-pc makes of it, and why
// it cannot be read as a regular file, as a typed result worded in one place.

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "segy/segy_file.h"

namespace segyconv {

enum class InputStatus {
  Readable,
  OpenFailed, // Error holds errno
  StatFailed, // Error holds errno
  NotRegular,
};

struct InputCheck {
  InputStatus Status = InputStatus::Readable;
  int Error = 0;
};

// Opens input into in and takes its status into st; a regular file's reads then block.
[[nodiscard]] InputCheck OpenInput(const std::string& input, SegyFile& in, struct stat& st);

// The refusal in segy-to-pc's words, naming input: "cannot open INPUT: ...", and so on.
[[nodiscard]] std::string InputRefusalText(const std::string& input, InputCheck check);

// Bytes read, or -1 with errno set; short only at the end of the file.
inline std::int64_t ReadAt(const SegyFile& in, unsigned char* buffer, std::size_t count,
                           std::int64_t offset) {
  return in.ReadUpTo(std::span(buffer, count), offset);
}

} // namespace segyconv
