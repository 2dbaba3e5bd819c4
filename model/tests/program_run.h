#pragma once
// refraction-model and veltab run as programs in a scratch folder, for the tests of the
// subcommands: the exit status (128 + the signal that ended it) and both streams.

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "files/testing/scratch_folder.h"

namespace model_test {

using Scratch = files::testing::ScratchFolder;

struct ProgramRun {
  int Status = -1;
  std::string Out, Err;
};

inline std::string Quote(const std::string& s) {
  std::string q = "'";
  for (const char c : s)
    q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// `typed` is standard input; the streams go through files beside the folder, so that the
// folder holds only what the program leaves there; `out` takes standard output instead when
// given (/dev/full).
inline ProgramRun RunIn(const Scratch& scratch, const std::string& program,
                        const std::vector<std::string>& arguments, const std::string& typed = "",
                        const std::string& out = "") {
  const std::filesystem::path streams = scratch.Path().string() + ".streams";
  std::filesystem::create_directory(streams);
  std::ofstream(streams / "in") << typed;
  // Appended, not summed from literals: g++ 12 warns of overlap (-Wrestrict) in release.
  std::string command = "cd ";
  command.append(Quote(scratch.Path().string())).append(" && exec ").append(Quote(program));
  for (const std::string& a : arguments)
    command.append(" ").append(Quote(a));
  std::string shell = "sh -c ";
  shell.append(Quote(command)).append(" <").append(Quote((streams / "in").string()));
  shell.append(" >").append(Quote(out.empty() ? (streams / "out").string() : out));
  shell.append(" 2>").append(Quote((streams / "err").string()));
  const int status = std::system(shell.c_str());
  const auto read = [&](const char* name) {
    std::ifstream in(streams / name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  };
  ProgramRun run{WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), read("out"),
                 read("err")};
  std::filesystem::remove_all(streams);
  return run;
}

// refraction-model SUBCOMMAND ARGUMENTS...
inline ProgramRun RunSubcommand(const Scratch& scratch, const std::string& subcommand,
                                std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), subcommand);
  return RunIn(scratch, REFRACTION_MODEL, arguments);
}

} // namespace model_test
