// A file written at offsets that appears under its name only complete.
//
// Open checks the name before any work: a name that is too long, a folder, device, FIFO or
// socket, a read-only file (Replace) or any existing name (Refuse) is refused, and stale
// temporaries of dead runs are removed (temporary_names.h). The data goes to an unnamed file
// in the target's folder (O_TMPFILE) or, where the file system has none, to a hidden named
// temporary, locked (flock) while it exists. Commit sets the final length (holes stay holes),
// syncs the data, and with the stop signals held links the file to the name (Refuse) or
// links it to a hidden name and renames that over the name (Replace), then syncs the folder.
// Conventions: typed outcomes (write_outcome.h); every file-system call goes through the
// test seam of call_hook.h; one write in progress per process has its named temporary noted
// for a stop handler (stop_signals.h).
#pragma once

#include "files/write_outcome.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace files {

class StreamedFile {
public:
  StreamedFile() = default;
  StreamedFile(const StreamedFile&) = delete;
  StreamedFile& operator=(const StreamedFile&) = delete;
  ~StreamedFile(); // discards an uncommitted file

  [[nodiscard]] WriteOutcome Open(const std::filesystem::path& path, ExistingName existing,
                                  const WriteOptions& options = {});
  [[nodiscard]] WriteOutcome WriteAt(const void* data, std::size_t size, std::int64_t offset);
  // The pieces one after another from `offset`, in as few calls as the system allows (pwritev).
  [[nodiscard]] WriteOutcome WriteAt(std::span<const std::span<const unsigned char>> pieces,
                                     std::int64_t offset);
  // At least every byte written; whatever the outcome, the file is closed afterwards.
  [[nodiscard]] WriteOutcome Commit(std::int64_t size);

  // Starts writing the data out without waiting for it, so that a Commit made later, after
  // other work, waits less. A hint: what fails shows in Commit.
  void StartWriteback();

  [[nodiscard]] bool Unnamed() const { return fd_ >= 0 && temporary_.empty(); }

private:
  [[nodiscard]] WriteOutcome CheckName() const;
  [[nodiscard]] WriteOutcome CreateTemporary();
  [[nodiscard]] WriteOutcome PutInPlace();
  [[nodiscard]] int LinkUnnamed(const std::string& name) const;
  void Discard();

  int folder_ = -1;
  int fd_ = -1;
  std::string name_;
  std::string temporary_; // the hidden name while it exists
  ExistingName existing_ = ExistingName::Refuse;
  WriteOptions options_;
};

} // namespace files
