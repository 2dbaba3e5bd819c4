#include "converter/binary_output.h"

#include "converter/converter_error.h"
#include "converter/interruptions.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <string_view>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace converter {
namespace {

constexpr std::size_t SuffixLength = 6;
constexpr int NameAttempts = 100;

[[noreturn]] void Fail(const std::string& name, const std::string& what, int error) {
  throw ConverterError("cannot " + what + " \"" + name + "\": " + std::strerror(error));
}

class Descriptor {
public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0)
      ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int Get() const { return fd_; }
  void Reset(int fd) {
    if (fd_ >= 0)
      ::close(fd_);
    fd_ = fd;
  }

private:
  int fd_;
};

std::string TemporaryPrefix(const std::string& name) {
  return "." + name + "." + std::to_string(::getpid()) + ".";
}

std::string RandomSuffix() {
  static constexpr char Letters[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char noise[SuffixLength] = {};
  if (::getrandom(noise, sizeof noise, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof noise)) {
    // Only uniqueness matters here, and O_EXCL or EEXIST catches a clash.
    static unsigned long counter = 0;
    unsigned long seed = static_cast<unsigned long>(std::time(nullptr)) ^ (++counter * 7919);
    for (unsigned char& byte : noise) {
      seed = seed * 6364136223846793005ul + 1442695040888963407ul;
      byte = static_cast<unsigned char>(seed >> 56);
    }
  }
  std::string suffix;
  for (unsigned char byte : noise)
    suffix.push_back(Letters[byte % (sizeof Letters - 1)]);
  return suffix;
}

bool IsSuffixCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// The pid of a temporary name of `name`, or 0 for any other name.
pid_t TemporaryOwner(std::string_view entry, const std::string& name) {
  const std::string prefix = "." + name + ".";
  if (!entry.starts_with(prefix))
    return 0;
  entry.remove_prefix(prefix.size());
  const std::size_t dot = entry.find('.');
  if (dot == std::string_view::npos || dot == 0 || entry[0] == '0' ||
      entry.size() - dot - 1 != SuffixLength)
    return 0;
  for (char c : entry.substr(dot + 1))
    if (!IsSuffixCharacter(c))
      return 0;
  pid_t pid = 0;
  const auto [ptr, ec] = std::from_chars(entry.data(), entry.data() + dot, pid);
  if (ec != std::errc() || ptr != entry.data() + dot || pid <= 0)
    return 0;
  return pid;
}

bool ProcessGone(pid_t pid) {
  return ::kill(pid, 0) != 0 && errno == ESRCH;
}

void RemoveStale(int folder, const std::string& name) {
  const int listing = ::dup(folder);
  if (listing < 0)
    return;
  DIR* dir = ::fdopendir(listing);
  if (dir == nullptr) {
    ::close(listing);
    return;
  }
  const std::time_t now = std::time(nullptr);
  while (const dirent* entry = ::readdir(dir)) {
    const pid_t owner = TemporaryOwner(entry->d_name, name);
    if (owner == 0 || owner == ::getpid())
      continue;
    // Exclusive locks need a descriptor open for writing on some network file systems.
    Descriptor file(::openat(folder, entry->d_name, O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (file.Get() < 0)
      file.Reset(::openat(folder, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat info {};
    if (file.Get() < 0 || ::fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode) ||
        info.st_nlink != 1 || info.st_uid != ::geteuid())
      continue;
    // A writer locks its file right after creating it; the pid covers that moment, the age
    // a pid that has been reused since.
    if (!ProcessGone(owner) && now - info.st_mtime <= StaleTemporaryAge)
      continue;
    if (::flock(file.Get(), LOCK_EX | LOCK_NB) != 0)
      continue;
    struct stat named {};
    if (::fstatat(folder, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        named.st_dev == info.st_dev && named.st_ino == info.st_ino)
      ::unlinkat(folder, entry->d_name, 0);
  }
  ::closedir(dir);
}

[[noreturn]] void FailExisting(const std::string& name, int error) {
  if (error == EEXIST)
    throw ConverterError("cannot create \"" + name +
                         "\": a file of that name exists already; it is left as it was");
  Fail(name, "create", error);
}

// Refuses what the store must not replace, before anything is written.
void CheckTarget(int folder, const std::string& name, OutputOpenMode mode) {
  struct stat info {};
  if (::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
    return; // absent, or the create will give the reason
  if (mode == OutputOpenMode::CreateNewOnly)
    FailExisting(name, EEXIST);
  if (S_ISDIR(info.st_mode))
    throw ConverterError("cannot replace \"" + name + "\": it is a folder");
  if (!S_ISREG(info.st_mode))
    return;
  // Root may write any file, but a file without write bits was protected on purpose.
  const bool noWriteBits = (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
  if (noWriteBits ||
      (::faccessat(folder, name.c_str(), W_OK, AT_EACCESS) != 0 && errno == EACCES)) {
    char bits[8];
    std::snprintf(bits, sizeof bits, "%04o", static_cast<unsigned>(info.st_mode & 07777));
    throw ConverterError("cannot replace \"" + name + "\": it is read-only (mode " + bits +
                         (noWriteBits ? "" : ", not writable by this user") +
                         "); it is left as it was");
  }
}

// A temporary file of the store; its name, if it has one, is removed unless it was kept.
class Temporary {
public:
  Temporary(int folder, std::string folderPath)
      : folder_(folder), folderPath_(std::move(folderPath)) {}
  ~Temporary() { Unname(); }
  Temporary(const Temporary&) = delete;
  Temporary& operator=(const Temporary&) = delete;

  int Fd() const { return fd_.Get(); }
  bool Named() const { return !name_.empty(); }
  const std::string& Name() const { return name_; }

  // False where the file system has no unnamed files.
  bool CreateUnnamed(const std::string& target) {
    const int fd = ::openat(folder_, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0) {
      const int error = errno;
      if (error == EOPNOTSUPP || error == EISDIR || error == EINVAL || error == ENOENT)
        return false;
      Fail(target, "create", error);
    }
    fd_.Reset(fd);
    Lock();
    return true;
  }

  void CreateNamed(const std::string& target) {
    const StopSignalsHeld held; // a stop in between would leave the name unnoted
    for (int attempt = 0; attempt < NameAttempts; ++attempt) {
      const std::string name = TemporaryPrefix(target) + RandomSuffix();
      const int fd = ::openat(folder_, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd < 0 && errno == EEXIST)
        continue;
      if (fd < 0)
        Fail(target, "create", errno);
      fd_.Reset(fd);
      NoteName(name);
      Lock();
      return;
    }
    Fail(target, "create", EEXIST);
  }

  // Gives the unnamed file a temporary name; 0 or the reason it failed.
  int NameUnnamed(const std::string& target) {
    for (int attempt = 0; attempt < NameAttempts; ++attempt) {
      const std::string name = TemporaryPrefix(target) + RandomSuffix();
      const int error = LinkUnnamed(name);
      if (error == EEXIST)
        continue;
      if (error == 0)
        NoteName(name);
      return error;
    }
    return EEXIST;
  }

  // Links the unnamed file to `name`; 0 or the reason it failed.
  int LinkUnnamed(const std::string& name) const {
    if (::linkat(fd_.Get(), "", folder_, name.c_str(), AT_EMPTY_PATH) == 0)
      return 0;
    int error = errno;
    if (error == ENOENT || error == EPERM) { // AT_EMPTY_PATH needs a capability
      char self[64];
      std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd_.Get());
      if (::linkat(AT_FDCWD, self, folder_, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
        return 0;
      error = errno;
    }
    return error;
  }

  // The name now belongs to the output file.
  void Keep() {
    name_.clear();
    ForgetNamedTemporary();
  }

  void Unname() {
    if (name_.empty())
      return;
    ::unlinkat(folder_, name_.c_str(), 0);
    Keep();
  }

private:
  void NoteName(const std::string& name) {
    name_ = name;
    NoteNamedTemporary((std::filesystem::path(folderPath_) / name).string());
  }
  // Without locks (some network file systems) the clean-up still has the pid and the age.
  void Lock() { (void)::flock(fd_.Get(), LOCK_EX | LOCK_NB); }

  int folder_;
  std::string folderPath_;
  Descriptor fd_;
  std::string name_;
};

void WriteAll(int fd, std::span<const unsigned char> bytes, const std::string& name) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR)
        continue;
      Fail(name, "write", errno);
    }
    done += static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0)
    Fail(name, "write", errno);
}

// Puts a written temporary file in place under `name`; false when an unnamed file cannot be
// linked here after all, so that the caller writes a named one instead.
bool Publish(int folder, Temporary& temporary, const std::string& name, OutputOpenMode mode) {
  const StopSignalsHeld held;
  if (!temporary.Named()) {
    int error = 0;
    if (mode == OutputOpenMode::CreateNewOnly) {
      error = temporary.LinkUnnamed(name);
      if (error == 0) {
        NoteOutputStored();
        return true;
      }
      if (error != ENOENT)
        FailExisting(name, error);
      return false;
    }
    error = temporary.NameUnnamed(name);
    if (error == ENOENT)
      return false;
    if (error != 0)
      Fail(name, "create", error);
  }
  switch (mode) {
  case OutputOpenMode::CreateOrReplace:
    if (::renameat(folder, temporary.Name().c_str(), folder, name.c_str()) != 0)
      Fail(name, "replace", errno);
    temporary.Keep();
    break;
  case OutputOpenMode::CreateNewOnly:
    if (::linkat(folder, temporary.Name().c_str(), folder, name.c_str(), 0) != 0)
      FailExisting(name, errno);
    temporary.Unname(); // the new name keeps the file
    break;
  }
  NoteOutputStored();
  return true;
}

} // namespace

void RemoveStaleTemporaries(const std::filesystem::path& folder, const std::string& name) {
  const Descriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.Get() >= 0)
    RemoveStale(dir.Get(), name);
}

void StoreFileWhole(const std::filesystem::path& folder, const std::string& name,
                    std::span<const unsigned char> bytes, OutputOpenMode mode,
                    UnnamedTemporary unnamed) {
  const Descriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.Get() < 0)
    Fail(name, "create", errno);
  RemoveStale(dir.Get(), name);
  CheckTarget(dir.Get(), name, mode);
  {
    Temporary temporary(dir.Get(), folder.string());
    if (unnamed == UnnamedTemporary::WhereAvailable && temporary.CreateUnnamed(name)) {
      WriteAll(temporary.Fd(), bytes, name);
      if (Publish(dir.Get(), temporary, name, mode))
        return;
    }
  }
  Temporary temporary(dir.Get(), folder.string());
  temporary.CreateNamed(name);
  WriteAll(temporary.Fd(), bytes, name);
  Publish(dir.Get(), temporary, name, mode);
}

} // namespace converter
