// The one-shot write of a file from bytes in memory: completely or not at all.
//
// Conventions: no Qt, no format knowledge, no messages; the outcome types and the rules are
// in write_outcome.h and streamed_file.h (this is a StreamedFile written at offset 0).
#pragma once

#include "files/write_outcome.h"

#include <filesystem>
#include <string_view>

namespace files {

// Writes `bytes` to `path` completely or not at all: temporary in the same folder (unnamed
// where the file system allows), data sync, link or rename, folder sync; stop signals held
// over the commit; no temporary left behind on any failure.
[[nodiscard]] WriteOutcome WriteFileWhole(const std::filesystem::path& path, std::string_view bytes,
                                          ExistingName existing);
[[nodiscard]] WriteOutcome WriteFileWhole(const std::filesystem::path& path, std::string_view bytes,
                                          ExistingName existing, const WriteOptions& options);

// Makes the names of the files written into `folder` durable, for writes made with
// WriteOptions::SyncFolder off: FolderSyncFailed with errno when it cannot.
[[nodiscard]] WriteOutcome SyncFolder(const std::filesystem::path& folder);

} // namespace files
