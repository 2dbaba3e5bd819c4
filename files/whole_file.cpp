#include "files/whole_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "files/streamed_file.h"

namespace files {

WriteOutcome WriteFileWhole(const std::filesystem::path& path, std::string_view bytes,
                            ExistingName existing) {
  return WriteFileWhole(path, bytes, existing, WriteOptions{});
}

WriteOutcome WriteFileWhole(const std::filesystem::path& path, std::string_view bytes,
                            ExistingName existing, const WriteOptions& options) {
  StreamedFile file;
  if (const WriteOutcome opened = file.Open(path, existing, options);
      opened.Status != WriteStatus::Written)
    return opened;
  if (const WriteOutcome written = file.WriteAt(bytes.data(), bytes.size(), 0);
      written.Status != WriteStatus::Written)
    return written;
  return file.Commit(static_cast<std::int64_t>(bytes.size()));
}

WriteOutcome SyncFolder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0)
    return {WriteStatus::FolderSyncFailed, errno};
  WriteOutcome outcome;
  if (::fsync(fd) != 0)
    outcome = {WriteStatus::FolderSyncFailed, errno};
  ::close(fd);
  return outcome;
}

} // namespace files
