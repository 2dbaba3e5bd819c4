#pragma once
// Writes small standard SEG-Y files, in either byte order and any sample format, for the
// tests of segy-to-pc, and runs the program on them.

#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "segy/sample_formats.h"
#include "segy/segy_standard.h"

namespace segyconv_test {

using segy_standard::ByteOrder;

// Field values by their position in the standard; widths come from the standard's tables.
using Fields = std::map<int, std::int64_t>;

inline int WidthAt(int first, int majorRevision) {
  const auto find = [&](const auto& table) {
    for (const segy_standard::HeaderField& f : table) {
      if (f.First == first && f.Kind != segy_standard::Bytes &&
          segy_standard::ReadInRevision(f, majorRevision)) {
        return f.Width;
      }
    }
    return 0;
  };
  return first > 240 ? find(segy_standard::BinaryHeaderFields)
                     : find(segy_standard::TraceHeaderFields);
}

inline void WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

class StandardFile {
public:
  StandardFile(ByteOrder order, int format, int samples, int interval, int revision = 1)
      : order_(order), format_(format), samples_(samples), revision_(revision), bytes_(3600, 0) {
    for (std::size_t i = 0; i < 3200; ++i) {
      bytes_[i] = 0x40; // EBCDIC spaces
    }
    Set(3217, interval);
    Set(3221, samples);
    Set(3225, format);
    bytes_[3500] = static_cast<unsigned char>(revision);
  }

  // A binary-header field, by its position 3201 ... 3600.
  StandardFile& Set(int first, std::int64_t value) {
    Put(bytes_.data() + (first - 1), WidthAt(first, revision_), value);
    return *this;
  }

  // A record whose header has the given fields (trace identification code 1 unless given)
  // and whose samples hold the given raw values, stored in the format's width.
  StandardFile& Add(const Fields& fields, const std::vector<std::uint64_t>& samples) {
    const std::size_t at = bytes_.size();
    const int width = segy_standard::FindSampleFormat(format_)->Width;
    bytes_.resize(at + 240 + static_cast<std::size_t>(samples_ * width), 0);
    Put(bytes_.data() + at + 28, 2, 1);
    for (const auto& [first, value] : fields) {
      Put(bytes_.data() + at + (first - 1), WidthAt(first, revision_), value);
    }
    for (std::size_t i = 0; i < samples.size() && i < static_cast<std::size_t>(samples_); ++i) {
      segy_standard::StoreUnsigned(bytes_.data() + at + 240 + i * static_cast<std::size_t>(width),
                                   width, order_, samples[i]);
    }
    return *this;
  }

  std::vector<unsigned char>& Bytes() { return bytes_; }
  void Write(const std::string& path) const { WriteBytes(path, bytes_); }

private:
  void Put(unsigned char* p, int width, std::int64_t value) const {
    segy_standard::StoreUnsigned(p, width, order_, static_cast<std::uint64_t>(value));
  }

  ByteOrder order_;
  int format_;
  int samples_;
  int revision_;
  std::vector<unsigned char> bytes_;
};

inline std::vector<unsigned char> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class Scratch {
public:
  Scratch() {
    static int counter = 0;
    path_ = std::filesystem::temp_directory_path() /
            ("segyconv-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(path_);
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  ~Scratch() {
    std::error_code ignored;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  [[nodiscard]] std::string File(const std::string& name) const { return (path_ / name).string(); }
  [[nodiscard]] const std::filesystem::path& Path() const { return path_; }
  // Every name in the folder, hidden ones included.
  [[nodiscard]] std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_)) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  }

private:
  std::filesystem::path path_;
};

struct ProgramRun {
  int Status = -1;
  std::string Out;
  std::string Err;
};

inline std::string Quote(const std::string& s) {
  std::string q = "'";
  for (const char c : s) {
    q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  }
  return q + "'";
}

// Runs segy-to-pc with the arguments; `prefix` goes before it in the shell (e.g. a ulimit).
inline ProgramRun RunProgram(const Scratch& scratch, const std::vector<std::string>& arguments,
                             const std::string& prefix = "") {
  std::string command = prefix + "exec " + Quote(SEGY_TO_PC);
  // Appended piece by piece: g++ 12 at -O2 reports `"literal" + std::string` as a
  // -Wrestrict overlap it cannot have.
  for (const std::string& a : arguments) {
    command += ' ';
    command += Quote(a);
  }
  const std::string out = scratch.File(".stdout");
  const std::string err = scratch.File(".stderr");
  command = std::string("sh -c ")
                .append(Quote(command))
                .append(" </dev/null >")
                .append(Quote(out))
                .append(" 2>")
                .append(Quote(err));
  ProgramRun run;
  const int status = std::system(command.c_str());
  run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.Out = ReadText(out);
  run.Err = ReadText(err);
  std::filesystem::remove(out);
  std::filesystem::remove(err);
  return run;
}

} // namespace segyconv_test
