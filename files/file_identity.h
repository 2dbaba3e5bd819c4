#pragma once
// A file's identity (device and inode), so that two names of one file, a "./" name or a
// symbolic or hard link, are known as one: an output that is an input, or an input named
// twice, is told by it rather than by its name.

#include <sys/types.h>

#include <optional>
#include <string>

namespace files {

struct FileIdentity {
  dev_t Device = 0;
  ino_t Inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

// The identity of what path names (links followed); nullopt where it cannot be looked up.
[[nodiscard]] std::optional<FileIdentity> IdentityOf(const std::string& path);

} // namespace files
