#include "files/streamed_file.h"

#include "files/call_hook.h"
#include "files/stop_signals.h"
#include "files/temporary_names.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

namespace files {
namespace {

constexpr int NameAttempts = 100;

WriteOutcome Failed(WriteStatus status, int error) {
  return {status, error};
}

// Where linking an unnamed file needs /proc (AT_EMPTY_PATH needs a capability) and /proc is
// missing, a named temporary is the only way, and it must be chosen before the data is written.
bool CanLinkUnnamed(int fd) {
  char self[64];
  std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
  return ::access(self, F_OK) == 0;
}

} // namespace

StreamedFile::~StreamedFile() {
  Discard();
}

void StreamedFile::Discard() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  if (!temporary_.empty()) {
    (void)Hooked(FileCall::Unlink, [&] { return ::unlinkat(folder_, temporary_.c_str(), 0); });
    ForgetPendingTemporary();
    temporary_.clear();
  }
  if (folder_ >= 0) {
    ::close(folder_);
    folder_ = -1;
  }
}

WriteOutcome StreamedFile::Open(const std::filesystem::path& path, ExistingName existing,
                                const WriteOptions& options) {
  Discard();
  NoteWriteStarted();
  existing_ = existing;
  options_ = options;
  name_ = path.filename().string();
  if (name_.empty() || name_ == "." || name_ == "..")
    return Failed(WriteStatus::NotRegularFile, EISDIR);
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
  folder_ = Hooked(FileCall::OpenFolder,
                   [&] { return ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
  if (folder_ < 0)
    return Failed(WriteStatus::CreateFailed, errno);
  if (name_.size() > NameLimit(folder_))
    return Failed(WriteStatus::CreateFailed, ENAMETOOLONG);
  RemoveStaleTemporaries(folder_, name_);
  if (const WriteOutcome check = CheckName(); check.Status != WriteStatus::Written)
    return check;
  return CreateTemporary();
}

WriteOutcome StreamedFile::CheckName() const {
  struct stat info {};
  if (::fstatat(folder_, name_.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
    return errno == ENOENT ? WriteOutcome{} : Failed(WriteStatus::CreateFailed, errno);
  if (existing_ == ExistingName::Refuse)
    return Failed(WriteStatus::NameExists, EEXIST);
  struct stat target = info;
  // A link is replaced itself, but not when it stands for something that is not a file.
  if (S_ISLNK(info.st_mode) && ::fstatat(folder_, name_.c_str(), &target, 0) != 0)
    return {}; // dangling
  if (S_ISDIR(target.st_mode))
    return Failed(WriteStatus::NotRegularFile, EISDIR);
  if (!S_ISREG(target.st_mode))
    return Failed(WriteStatus::NotRegularFile, 0);
  if (!S_ISREG(info.st_mode) || options_.ReplaceReadOnly)
    return {};
  // Root may write any file, but a file without write bits was protected on purpose.
  const bool noWriteBits = (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
  if (noWriteBits ||
      (::faccessat(folder_, name_.c_str(), W_OK, AT_EACCESS) != 0 && errno == EACCES))
    return Failed(WriteStatus::ReadOnlyFile, EACCES);
  return {};
}

WriteOutcome StreamedFile::CreateTemporary() {
  if (options_.Temporary == TemporaryKind::UnnamedWhereAvailable) {
    const int fd = Hooked(FileCall::CreateTemporary, [&] {
      return ::openat(folder_, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    });
    const int error = errno;
    if (fd >= 0 && CanLinkUnnamed(fd)) {
      fd_ = fd;
      (void)::flock(fd_, LOCK_EX | LOCK_NB);
      return {};
    }
    if (fd >= 0)
      ::close(fd);
    else if (error != EOPNOTSUPP && error != EISDIR && error != EINVAL && error != ENOENT)
      return Failed(WriteStatus::CreateFailed, error);
  }
  const StopSignalsHeld held; // a stop in between would leave the name unnoted
  const std::size_t limit = NameLimit(folder_);
  for (int attempt = 0; attempt < NameAttempts; ++attempt) {
    const std::string hidden = HiddenName(name_, limit, ::getpid(), RandomSuffix());
    const int fd = Hooked(FileCall::CreateTemporary, [&] {
      return ::openat(folder_, hidden.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    });
    if (fd < 0 && errno == EEXIST)
      continue;
    if (fd < 0)
      return Failed(WriteStatus::CreateFailed, errno);
    fd_ = fd;
    temporary_ = hidden;
    NotePendingTemporary(folder_, temporary_.c_str());
    // Without locks (some network file systems) the clean-up still has the pid and the age.
    (void)::flock(fd_, LOCK_EX | LOCK_NB);
    return {};
  }
  return Failed(WriteStatus::CreateFailed, EEXIST);
}

WriteOutcome StreamedFile::WriteAt(const void* data, std::size_t size, std::int64_t offset) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = Hooked(FileCall::Write, [&] {
      return ::pwrite(fd_, bytes + done, size - done,
                      static_cast<off_t>(offset + static_cast<std::int64_t>(done)));
    });
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0)
      return Failed(WriteStatus::WriteFailed, errno);
    if (n == 0)
      return Failed(WriteStatus::WriteFailed, ENOSPC);
    done += static_cast<std::size_t>(n);
  }
  return {};
}

WriteOutcome StreamedFile::WriteAt(std::span<const std::span<const unsigned char>> pieces,
                                   std::int64_t offset) {
  constexpr std::size_t Batch = 512; // under every system's IOV_MAX
  iovec vectors[Batch];
  std::size_t next = 0;    // the first piece not yet written whole
  std::size_t skipped = 0; // bytes of it already written
  while (next < pieces.size()) {
    std::size_t count = 0;
    std::size_t bytes = 0;
    for (std::size_t i = next; i < pieces.size() && count < Batch; ++i, ++count) {
      const std::size_t skip = i == next ? skipped : 0;
      vectors[count].iov_base = const_cast<unsigned char*>(pieces[i].data() + skip);
      vectors[count].iov_len = pieces[i].size() - skip;
      bytes += vectors[count].iov_len;
    }
    const ssize_t n = Hooked(FileCall::Write, [&] {
      return ::pwritev(fd_, vectors, static_cast<int>(count), static_cast<off_t>(offset));
    });
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0)
      return Failed(WriteStatus::WriteFailed, errno);
    if (n == 0 && bytes != 0)
      return Failed(WriteStatus::WriteFailed, ENOSPC);
    offset += n;
    auto left = static_cast<std::size_t>(n);
    while (next < pieces.size() && left >= pieces[next].size() - skipped) {
      left -= pieces[next].size() - skipped;
      skipped = 0;
      ++next;
    }
    skipped += left;
  }
  return {};
}

int StreamedFile::LinkUnnamed(const std::string& name) const {
  return Hooked(FileCall::Link, [&] {
    if (::linkat(fd_, "", folder_, name.c_str(), AT_EMPTY_PATH) == 0)
      return 0;
    if (errno != ENOENT && errno != EPERM) // AT_EMPTY_PATH needs a capability
      return -1;
    char self[64];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd_);
    return ::linkat(AT_FDCWD, self, folder_, name.c_str(), AT_SYMLINK_FOLLOW);
  });
}

void StreamedFile::StartWriteback() {
  if (fd_ >= 0)
    (void)Hooked(FileCall::SyncData,
                 [&] { return ::sync_file_range(fd_, 0, 0, SYNC_FILE_RANGE_WRITE); });
}

WriteOutcome StreamedFile::Commit(std::int64_t size) {
  WriteOutcome outcome;
  if (Hooked(FileCall::Truncate, [&] { return ::ftruncate(fd_, static_cast<off_t>(size)); }) != 0)
    outcome = Failed(WriteStatus::WriteFailed, errno);
  else if (options_.Durable && Hooked(FileCall::SyncData, [&] { return ::fsync(fd_); }) != 0)
    outcome = Failed(WriteStatus::SyncFailed, errno);
  else
    outcome = PutInPlace();
  if (outcome.Status == WriteStatus::Written && options_.Durable && options_.SyncFolder &&
      Hooked(FileCall::SyncFolder, [&] { return ::fsync(folder_); }) != 0)
    outcome = Failed(WriteStatus::FolderSyncFailed, errno);
  Discard();
  return outcome;
}

WriteOutcome StreamedFile::PutInPlace() {
  const StopSignalsHeld held;
  // Again at the last moment: the name may have changed while the data was written.
  if (const WriteOutcome check = CheckName(); check.Status != WriteStatus::Written)
    return check;
  const auto linkFailure = [](int error) {
    return error == EEXIST ? Failed(WriteStatus::NameExists, error)
                           : Failed(WriteStatus::LinkFailed, error);
  };
  if (temporary_.empty()) {
    if (existing_ == ExistingName::Refuse) {
      if (LinkUnnamed(name_) != 0)
        return linkFailure(errno);
      NoteWriteCommitted();
      return {};
    }
    const std::size_t limit = NameLimit(folder_);
    for (int attempt = 0; temporary_.empty(); ++attempt) {
      const std::string hidden = HiddenName(name_, limit, ::getpid(), RandomSuffix());
      if (LinkUnnamed(hidden) == 0) {
        temporary_ = hidden;
        NotePendingTemporary(folder_, temporary_.c_str());
      } else if (errno != EEXIST || attempt + 1 == NameAttempts) {
        return Failed(WriteStatus::LinkFailed, errno);
      }
    }
  }
  if (existing_ == ExistingName::Refuse) {
    if (Hooked(FileCall::Link, [&] {
          return ::linkat(folder_, temporary_.c_str(), folder_, name_.c_str(), 0);
        }) != 0)
      return linkFailure(errno);
    // The new name keeps the file; the hidden one goes before the folder sync, so that no
    // second link of it survives a power cut.
    (void)Hooked(FileCall::Unlink, [&] { return ::unlinkat(folder_, temporary_.c_str(), 0); });
    temporary_.clear();
    ForgetPendingTemporary();
    NoteWriteCommitted();
    return {};
  }
  if (Hooked(FileCall::Rename,
             [&] { return ::renameat(folder_, temporary_.c_str(), folder_, name_.c_str()); }) != 0)
    return Failed(WriteStatus::ReplaceFailed, errno);
  temporary_.clear();
  ForgetPendingTemporary();
  NoteWriteCommitted();
  return {};
}

} // namespace files
