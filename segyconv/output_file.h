#pragma once
// OUTPUT is written through the files module (files/streamed_file.h): it appears under its
// name only complete, a failed or stopped run leaves nothing behind, and the folder is synced
// after the name changes. Here are segy-to-pc's rules for it and its words for what can go
// wrong; the conversion decides which failures are refusals.

#include <string>

#include "files/streamed_file.h"

namespace segyconv {

// --force replaces a read-only file too, as it says; never a folder, device, FIFO or socket.
[[nodiscard]] files::WriteOptions OutputWriteOptions(bool unnamedTemporary, bool durable);
[[nodiscard]] files::ExistingName OutputExistingName(bool replace);

enum class OutputStage {
  Open,   // before any work
  Commit, // after the conversion
};

// The message for a failed Open, WriteAt or Commit of `output`.
[[nodiscard]] std::string OutputFailure(const std::string& output, files::WriteOutcome outcome,
                                        OutputStage stage);

// The refusal of an OUTPUT that exists and is not a regular file.
[[nodiscard]] std::string NotRegularOutput(const std::string& output);

} // namespace segyconv
