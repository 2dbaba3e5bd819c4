#include "viewer/save_text.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/forms/forms.h"
#include "viewer/load_message.h"

namespace save_text {

// A temporary in the same folder, synced, renamed over the name, the folder synced.
int WriteWhole(const std::string& path, const std::string& bytes) {
  const std::filesystem::path target(path);
  const std::filesystem::path folder =
      target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
  std::string temp = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0)
    return errno;
  int error = 0;
  for (std::size_t done = 0; done < bytes.size() && error == 0;) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno != EINTR)
      error = errno;
    else if (n > 0)
      done += static_cast<std::size_t>(n);
  }
  // A new file gets the mode the user's umask gives, as any program's file does.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  if (error == 0 && ::fchmod(fd, 0666 & ~mask) != 0)
    error = errno;
  if (error == 0 && ::fsync(fd) != 0)
    error = errno;
  if (::close(fd) != 0 && error == 0)
    error = errno;
  if (error == 0 && ::rename(temp.c_str(), path.c_str()) != 0)
    error = errno;
  if (error != 0) {
    ::unlink(temp.c_str());
    return error;
  }
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    (void)::fsync(dir);
    ::close(dir);
  }
  return 0;
}

bool SaveAs(const std::string& suggestedName,
            const std::function<std::string()>& makeText) {
  TSaveDialog dialog(nullptr);
  dialog.SetFilter(CsvFilter);
  dialog.SetDefaultExt("csv");
  dialog.SetFileName(suggestedName);
  if (!dialog.Execute())
    return false;
  const std::string text = makeText();
  if (const int error = WriteWhole(dialog.FileName(), text); error != 0) {
    Application->MessageBox(std::string(WriteFailedText) + dialog.FileName() + ": " +
                                std::strerror(error),
                            MessageBoxCaption, MB_OK | MB_ICONERROR);
    return false;
  }
  return true;
}

} // namespace save_text
