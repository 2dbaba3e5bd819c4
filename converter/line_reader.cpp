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
constexpr std::size_t ChunkSize = 64 * 1024;
} // namespace

LineReader::LineReader(ByteSource source) : source_(std::move(source)), buffer_(ChunkSize, '\0') {
  line_.reserve(LastColumnRead);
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

bool LineReader::Next(std::string_view& line) {
  line_.clear();
  std::size_t length = 0; // the whole line's length, beyond what is kept
  bool any = false;
  for (;;) {
    if (pos_ == end_ && !Fill())
      break;
    any = true;
    const char* start = buffer_.data() + pos_;
    const auto* lf = static_cast<const char*>(std::memchr(start, '\n', end_ - pos_));
    const std::size_t take = lf ? static_cast<std::size_t>(lf - start) : end_ - pos_;
    const std::size_t room = static_cast<std::size_t>(LastColumnRead) -
                             std::min(line_.size(), std::size_t{LastColumnRead});
    line_.append(start, std::min(take, room));
    length += take;
    pos_ += take;
    if (lf) {
      ++pos_;
      // A CR counts as part of the line end only right before the LF.
      if (length == line_.size() && !line_.empty() && line_.back() == '\r')
        line_.pop_back();
      ++lineNumber_;
      line = line_;
      return true;
    }
  }
  if (!any)
    return false;
  ++lineNumber_; // a last line without LF
  line = line_;
  return true;
}

ByteSource MemorySource(std::string_view text) {
  return [text, offset = std::size_t{0}](std::span<char> buffer) mutable {
    const std::size_t n = std::min(buffer.size(), text.size() - offset);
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
