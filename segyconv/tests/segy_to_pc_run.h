#pragma once
// segy-to-pc run as a program on files that segy/testing/segy_writer.h writes, in a scratch
// folder of files/testing; the names the tests of segy-to-pc use for them.

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "files/testing/scratch_folder.h"
#include "segy/sample_formats.h"
#include "segy/segy_standard.h"
#include "segy/testing/segy_writer.h"

namespace segyconv_test {

using segy_standard::ByteOrder;
using segy_testing::Fields;
using segy_testing::ReadBytes;
using segy_testing::SegyWriter;
using segy_testing::Standard;
using segy_testing::WriteBytes;
using Scratch = files::testing::ScratchFolder;

inline std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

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
