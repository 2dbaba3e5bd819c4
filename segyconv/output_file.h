#pragma once
// A file that appears under its name only when it is complete. It is written as an unnamed
// file in the target's folder (O_TMPFILE) and linked in at the end, or, where the file
// system cannot do that, as a hidden temporary that is removed on every failure and on the
// usual terminating signals. Either way, a failed or interrupted run leaves nothing behind.

#include <cstddef>
#include <cstdint>
#include <string>

namespace segyconv {

class OutputFile {
public:
  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile(); // discards an uncommitted file

  // Empty on success, else the reason (errno text). Without `unnamed` the named temporary is
  // used even where the file system offers unnamed files.
  [[nodiscard]] std::string Open(const std::string& target, bool unnamed = true);
  [[nodiscard]] std::string WriteAt(const unsigned char* data, std::size_t size,
                                    std::int64_t offset);
  // Sets the final length (a hole at the end stays a hole), makes the data durable and
  // gives the file its name: a new name only unless `replace`.
  [[nodiscard]] std::string Commit(std::int64_t size, bool replace, bool durable = true);

  [[nodiscard]] bool Unnamed() const { return temporary_.empty(); }

private:
  void Discard();

  std::string target_;
  std::string folder_;
  std::string temporary_; // empty for an unnamed file
  int fd_ = -1;
};

} // namespace segyconv
