#include "segyconv/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

namespace segyconv {
namespace {

std::string Reason(int error) {
  return std::strerror(error);
}

// The one named temporary of the process, for the signal handler.
char PendingPath[4096];
std::atomic<bool> Pending{false};

extern "C" void RemovePendingAndResignal(int signal) {
  if (Pending.load()) {
    ::unlink(PendingPath);
  }
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

void GuardTemporary(const std::string& path) {
  if (path.size() >= sizeof PendingPath) {
    return;
  }
  std::memcpy(PendingPath, path.c_str(), path.size() + 1);
  Pending.store(true);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    struct sigaction action {};
    action.sa_handler = RemovePendingAndResignal;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
  }
}

void ReleaseTemporary() {
  Pending.store(false);
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) {
    return ".";
  }
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string RandomSuffix() {
  static std::mt19937_64 generator{std::random_device{}()};
  static constexpr char Digits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string suffix(8, 'x');
  for (char& c : suffix) {
    c = Digits[generator() % (sizeof Digits - 1)];
  }
  return suffix;
}

void SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

} // namespace

OutputFile::~OutputFile() {
  Discard();
}

void OutputFile::Discard() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  if (!temporary_.empty()) {
    ::unlink(temporary_.c_str());
    ReleaseTemporary();
    temporary_.clear();
  }
}

std::string OutputFile::Open(const std::string& target, bool unnamed) {
  target_ = target;
  folder_ = FolderOf(target);
  if (unnamed) {
    fd_ = ::open(folder_.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd_ >= 0) {
      return {};
    }
    const int error = errno;
    if (error != EOPNOTSUPP && error != EISDIR && error != EINVAL) {
      return Reason(error);
    }
  }
  std::string pattern = folder_ + "/." + NameOf(target) + ".XXXXXX";
  fd_ = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd_ < 0) {
    return Reason(errno);
  }
  temporary_ = pattern;
  GuardTemporary(temporary_);
  // mkstemp creates for the owner only; give the file the mode a plain create would.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  if (::fchmod(fd_, 0666 & ~mask) != 0) {
    return Reason(errno);
  }
  return {};
}

std::string OutputFile::WriteAt(const unsigned char* data, std::size_t size, std::int64_t offset) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::pwrite(fd_, data + done, size - done,
                               static_cast<off_t>(offset + static_cast<std::int64_t>(done)));
    if (n < 0) {
      if (errno == EINTR) {
        continue;
      }
      return Reason(errno);
    }
    if (n == 0) {
      return Reason(ENOSPC);
    }
    done += static_cast<std::size_t>(n);
  }
  return {};
}

std::string OutputFile::Commit(std::int64_t size, bool replace, bool durable) {
  if (::ftruncate(fd_, static_cast<off_t>(size)) != 0 || (durable && ::fsync(fd_) != 0)) {
    return Reason(errno);
  }
  if (temporary_.empty()) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd_);
    if (!replace) {
      if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, target_.c_str(), AT_SYMLINK_FOLLOW) != 0) {
        return Reason(errno);
      }
    } else {
      // A name of our own first, then an atomic rename over the old file.
      std::string named;
      for (int attempt = 0;; ++attempt) {
        named = folder_ + "/." + NameOf(target_) + "." + RandomSuffix();
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, named.c_str(), AT_SYMLINK_FOLLOW) == 0) {
          break;
        }
        if (errno != EEXIST || attempt > 16) {
          return Reason(errno);
        }
      }
      GuardTemporary(named);
      if (::rename(named.c_str(), target_.c_str()) != 0) {
        const int error = errno;
        ::unlink(named.c_str());
        ReleaseTemporary();
        return Reason(error);
      }
      ReleaseTemporary();
    }
  } else if (!replace) {
    if (::link(temporary_.c_str(), target_.c_str()) != 0) {
      return Reason(errno);
    }
    ::unlink(temporary_.c_str());
    ReleaseTemporary();
    temporary_.clear();
  } else {
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
      return Reason(errno);
    }
    ReleaseTemporary();
    temporary_.clear();
  }
  ::close(fd_);
  fd_ = -1;
  if (durable) {
    SyncFolder(folder_);
  }
  return {};
}

} // namespace segyconv
