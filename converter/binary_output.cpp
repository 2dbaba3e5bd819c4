#include "converter/binary_output.h"

#include "converter/converter_error.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace converter {
namespace {

[[noreturn]] void Fail(const std::string& name, const std::string& what, int error) {
  throw ConverterError("cannot " + what + " \"" + name + "\": " + std::strerror(error));
}

// Removes the temporary file on every way out but the successful one.
class TemporaryFile {
public:
  explicit TemporaryFile(std::string pattern) : path_(std::move(pattern)) {
    fd_ = ::mkstemp(path_.data());
  }
  ~TemporaryFile() {
    if (fd_ >= 0)
      ::close(fd_);
    if (!kept_)
      ::unlink(path_.c_str());
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  int Fd() const { return fd_; }
  const std::string& Path() const { return path_; }
  int Close() {
    const int result = ::close(fd_);
    fd_ = -1;
    return result;
  }
  void Keep() { kept_ = true; }

private:
  std::string path_;
  int fd_ = -1;
  bool kept_ = false;
};

} // namespace

void StoreFileWhole(const std::filesystem::path& folder, const std::string& name,
                    std::span<const unsigned char> bytes, OutputOpenMode mode) {
  const std::string target = (folder / name).string();
  // A leading dot keeps the temporary out of plain directory listings.
  TemporaryFile temporary((folder / ("." + name + ".XXXXXX")).string());
  if (temporary.Fd() < 0)
    Fail(name, "create", errno);

  // mkstemp creates the file for the owner only; give it the mode a plain create would.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  if (::fchmod(temporary.Fd(), 0666 & ~mask) != 0)
    Fail(name, "create", errno);

  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(temporary.Fd(), bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR)
        continue;
      Fail(name, "write", errno);
    }
    done += static_cast<std::size_t>(n);
  }
  if (::fsync(temporary.Fd()) != 0)
    Fail(name, "write", errno);
  if (temporary.Close() != 0)
    Fail(name, "write", errno);

  switch (mode) {
  case OutputOpenMode::CreateOrReplace:
    if (::rename(temporary.Path().c_str(), target.c_str()) != 0)
      Fail(name, "replace", errno);
    temporary.Keep();
    break;
  case OutputOpenMode::CreateNewOnly:
    if (::link(temporary.Path().c_str(), target.c_str()) != 0) {
      const int error = errno;
      if (error == EEXIST)
        throw ConverterError("cannot create \"" + name +
                             "\": a file of that name exists already; it is left as it was");
      Fail(name, "create", error);
    }
    break; // the temporary name is removed, the new name keeps the file
  }
}

} // namespace converter
