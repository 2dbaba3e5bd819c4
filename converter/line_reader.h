// Line-by-line reading of the model text.
//
// A line ends with LF; a CR right before the LF is dropped, and a last line without LF is
// read like any other. Only the first 73 columns are kept, so a line of any length costs no
// more memory than a short one; and a line is handed out as soon as its 74th byte is known,
// the rest of it being skipped on the way to the next line, so that a bad field in an
// endless line (a "v.in" that is /dev/zero) is reported instead of read forever.
#pragma once

#include "converter/model_text_layout.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace converter {

// Fills the buffer and returns the bytes read, 0 at the end; throws ConverterError on a
// read failure.
using ByteSource = std::function<std::size_t(std::span<char>)>;

class LineReader {
public:
  static constexpr std::size_t DefaultChunkSize = 64 * 1024;

  explicit LineReader(ByteSource source, std::size_t chunkSize = DefaultChunkSize);

  // The next line, without its end; false when the input has no more lines.
  [[nodiscard]] bool Next(std::string_view& line);
  // Number of the line last returned, counted from 1.
  [[nodiscard]] long LineNumber() const { return lineNumber_; }

private:
  bool Fill();
  bool SkipRestOfLine();

  ByteSource source_;
  std::string buffer_;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  bool sourceDone_ = false;
  bool skipping_ = false; // the line handed out last goes on past column 74
  std::string line_;
  long lineNumber_ = 0;
};

// A byte source over text held in memory (tests, fuzzing, benchmarks); it hands out at most
// `maxRead` bytes a call, as a pipe may.
[[nodiscard]] ByteSource MemorySource(std::string_view text,
                                      std::size_t maxRead = static_cast<std::size_t>(-1));

// "v.in", opened for reading; it stays open as long as the object lives.
class ModelTextFile {
public:
  // Throws ConverterError when the file is missing, cannot be opened or is a directory.
  explicit ModelTextFile(const std::filesystem::path& path);
  ~ModelTextFile();
  ModelTextFile(const ModelTextFile&) = delete;
  ModelTextFile& operator=(const ModelTextFile&) = delete;

  [[nodiscard]] ByteSource Source();

private:
  std::string name_;
  int fd_ = -1;
};

} // namespace converter
