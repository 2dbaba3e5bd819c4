#include "files/temporary_names.h"

#include "files/call_hook.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace files {
namespace {

// "." and the three separators, the suffix and the digits of the largest pid_t.
constexpr std::size_t HiddenOverhead = 3 + SuffixLength + 10;

bool IsSuffixCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// `name` as it appears in its hidden names.
std::string_view CutName(std::string_view name, std::size_t nameLimit) {
  const std::size_t room = nameLimit > HiddenOverhead + 1 ? nameLimit - HiddenOverhead : 1;
  if (name.size() <= room)
    return name;
  std::size_t cut = room;
  while (cut > 1 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
    --cut; // not inside a UTF-8 character
  return name.substr(0, cut);
}

bool ProcessGone(pid_t pid) {
  return ::kill(pid, 0) != 0 && errno == ESRCH;
}

class Descriptor {
public:
  explicit Descriptor(int fd) : fd_(fd) {}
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

} // namespace

std::size_t NameLimit(int folder) {
  const long limit = ::fpathconf(folder, _PC_NAME_MAX);
  return limit > 0 ? static_cast<std::size_t>(limit) : NAME_MAX;
}

std::string HiddenName(std::string_view name, std::size_t nameLimit, pid_t pid,
                       std::string_view suffix) {
  std::string hidden = ".";
  hidden += CutName(name, nameLimit);
  hidden += '.';
  hidden += std::to_string(pid);
  hidden += '.';
  hidden += suffix;
  return hidden;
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

pid_t TemporaryOwner(std::string_view entry, std::string_view name, std::size_t nameLimit) {
  const std::string_view cut = CutName(name, nameLimit);
  if (entry.size() < cut.size() + 2 || entry[0] != '.' || entry.substr(1, cut.size()) != cut ||
      entry[cut.size() + 1] != '.')
    return 0;
  entry.remove_prefix(cut.size() + 2);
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

void RemoveStaleTemporaries(int folder, std::string_view name) {
  const int listing = ::dup(folder);
  if (listing < 0)
    return;
  DIR* dir = ::fdopendir(listing);
  if (dir == nullptr) {
    ::close(listing);
    return;
  }
  const std::size_t limit = NameLimit(folder);
  const std::time_t now = std::time(nullptr);
  while (const dirent* entry = ::readdir(dir)) {
    const pid_t owner = TemporaryOwner(entry->d_name, name, limit);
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
      (void)Hooked(FileCall::Unlink, [&] { return ::unlinkat(folder, entry->d_name, 0); });
  }
  ::closedir(dir);
}

} // namespace files
