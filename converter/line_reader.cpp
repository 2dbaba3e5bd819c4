#include "converter/line_reader.h"

#include "converter/converter_error.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace converter {
namespace {
// One byte past the last column read: it tells whether a CR in column 73 ends the line.
constexpr std::size_t KeptBytes = static_cast<std::size_t>(LastColumnRead) + 1;
} // namespace

LineReader::LineReader(ByteSource source, std::size_t chunkSize)
    : source_(std::move(source)), buffer_(std::max<std::size_t>(chunkSize, 1), '\0') {
  line_.reserve(KeptBytes);
}

bool LineReader::Fill() {
  if (sourceDone_)
    return false;
  pos_ = 0;
  try {
    end_ = source_(std::span<char>(buffer_.data(), buffer_.size()));
  } catch (const ConverterError& error) {
    throw ConverterError(std::string(error.what()) + " (after line " + std::to_string(lineNumber_) +
                         ")");
  }
  if (end_ == 0)
    sourceDone_ = true;
  return end_ != 0;
}

bool LineReader::SkipRestOfLine() {
  for (;;) {
    if (pos_ == end_ && !Fill())
      return false;
    const char* start = buffer_.data() + pos_;
    if (const auto* lf = static_cast<const char*>(std::memchr(start, '\n', end_ - pos_))) {
      pos_ += static_cast<std::size_t>(lf - start) + 1;
      skipping_ = false;
      return true;
    }
    pos_ = end_;
  }
}

bool LineReader::Next(std::string_view& line) {
  if (skipping_ && !SkipRestOfLine())
    return false;
  line_.clear();
  bool any = false;
  for (;;) {
    if (pos_ == end_ && !Fill())
      break;
    any = true;
    const char* start = buffer_.data() + pos_;
    const std::size_t look = std::min(end_ - pos_, KeptBytes - line_.size());
    const auto* lf = static_cast<const char*>(std::memchr(start, '\n', look));
    if (lf) {
      line_.append(start, static_cast<std::size_t>(lf - start));
      pos_ += static_cast<std::size_t>(lf - start) + 1;
      // The whole line is here: a CR right before the LF is part of the line end.
      if (!line_.empty() && line_.back() == '\r')
        line_.pop_back();
      break;
    }
    line_.append(start, look);
    pos_ += look;
    if (line_.size() == KeptBytes) {
      skipping_ = true;
      break;
    }
  }
  if (!any)
    return false;
  if (line_.size() > static_cast<std::size_t>(LastColumnRead))
    line_.resize(static_cast<std::size_t>(LastColumnRead));
  ++lineNumber_;
  line = line_;
  return true;
}

ByteSource MemorySource(std::string_view text, std::size_t maxRead) {
  return [text, maxRead, offset = std::size_t{0}](std::span<char> buffer) mutable {
    const std::size_t n = std::min({buffer.size(), text.size() - offset, maxRead});
    std::copy_n(text.data() + offset, n, buffer.data());
    offset += n;
    return n;
  };
}

ModelTextFile::ModelTextFile(const std::filesystem::path& path) : name_(path.filename().string()) {
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) {
    const int error = errno;
    throw ConverterError("cannot open \"" + name_ + "\" for reading: " + std::strerror(error));
  }
  struct stat info {};
  if (::fstat(fd_, &info) == 0 && S_ISDIR(info.st_mode)) {
    ::close(fd_);
    fd_ = -1;
    throw ConverterError("cannot read \"" + name_ + "\": it is a directory, not a file");
  }
}

ModelTextFile::~ModelTextFile() {
  if (fd_ >= 0)
    ::close(fd_);
}

ByteSource ModelTextFile::Source() {
  return [this](std::span<char> buffer) -> std::size_t {
    for (;;) {
      const ssize_t n = ::read(fd_, buffer.data(), buffer.size());
      if (n >= 0)
        return static_cast<std::size_t>(n);
      if (errno == EINTR)
        continue;
      const int error = errno;
      throw ConverterError("cannot read \"" + name_ + "\": " + std::strerror(error));
    }
  };
}

} // namespace converter
