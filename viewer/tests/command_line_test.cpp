// The command line as parsed, and the program run as a user runs it from a shell.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "viewer/command_line.h"

namespace {

using Action = CommandLine::Action;

TEST(CommandLineTest, ParsesFilesOptionsAndMistakes) {
  const struct {
    std::vector<std::string_view> args;
    Action what;
    std::string file;
    std::string error;
  } cases[] = {
      {{}, Action::Run, "", ""},
      {{"line.sgy"}, Action::Run, "line.sgy", ""},
      {{"/data/a b.segy"}, Action::Run, "/data/a b.segy", ""},
      {{"-"}, Action::Run, "-", ""},
      {{"--", "-odd.sgy"}, Action::Run, "-odd.sgy", ""},
      {{"--help"}, Action::Help, "", ""},
      {{"-h"}, Action::Help, "", ""},
      {{"line.sgy", "--version"}, Action::Version, "", ""},
      {{"--", "--help"}, Action::Run, "--help", ""},
      {{"--bogus"}, Action::Error, "", "unknown option '--bogus'"},
      {{"-x", "--help"}, Action::Error, "", "unknown option '-x'"},
      {{"a.sgy", "b.sgy"},
       Action::Error,
       "",
       "only one file can be opened; got 'a.sgy' and 'b.sgy'"},
      {{""}, Action::Error, "", "the file name is empty"},
  };
  for (const auto& c : cases) {
    const CommandLine line = ParseCommandLine(c.args);
    std::string shown;
    for (std::string_view a : c.args)
      shown.append("[").append(a).append("]"); // not "[" + ...: g++ 12's -Wrestrict at -O2
    EXPECT_EQ(line.What, c.what) << shown;
    if (c.what == Action::Run) {
      EXPECT_EQ(line.File, c.file) << shown;
    }
    EXPECT_EQ(line.Error, c.error) << shown;
  }
}

struct ProgramRun {
  int status;
  std::string output; // standard output and standard error together
};

// prefix goes before the program, as in "env -u DISPLAY".
ProgramRun RunProgram(const std::string& arguments, const std::string& prefix = "") {
  const std::string command = prefix + " '" + KIT_WAVOSCAN + "' " + arguments + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  ProgramRun run{-1, ""};
  if (pipe == nullptr)
    return run;
  std::array<char, 4096> buffer{};
  std::size_t n = 0;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
    run.output.append(buffer.data(), n);
  const int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// None of these needs a display: they end before any window exists.
TEST(ProgramTest, AnswersHelpVersionAndWrongOptionsFromTheShell) {
  const ProgramRun version = RunProgram("--version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.output, "Wavoscan 1.0.0.0\n");

  const ProgramRun help = RunProgram("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.output, UsageText());
  for (const char* topic : {"Usage: Wavoscan [FILE]", "dropped", "Page Up", "--version"})
    EXPECT_NE(help.output.find(topic), std::string::npos) << topic;

  const ProgramRun wrong = RunProgram("--colour red");
  EXPECT_EQ(wrong.status, UsageExitStatus);
  EXPECT_EQ(wrong.output,
            "Wavoscan: unknown option '--colour'\nTry 'Wavoscan --help' for more information.\n");

  const ProgramRun two = RunProgram("a.sgy b.sgy");
  EXPECT_EQ(two.status, UsageExitStatus);
  EXPECT_NE(two.output.find("only one file"), std::string::npos);

  // An answer that cannot be written fails the run, as in the console programs.
  const std::string err = ::testing::TempDir() + "wavoscan_full_" + std::to_string(::getpid());
  for (const char* option : {"--help", "--version"}) {
    const std::string command =
        std::string("'") + KIT_WAVOSCAN + "' " + option + " >/dev/full 2>'" + err + "'";
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << option;
    std::ifstream said(err);
    const std::string text((std::istreambuf_iterator<char>(said)),
                           std::istreambuf_iterator<char>());
    EXPECT_EQ(text, std::string("Wavoscan: cannot write to standard output: ") +
                        std::strerror(ENOSPC) + "\n")
        << option;
  }
  std::remove(err.c_str());
}

// Over a plain ssh session, say: a clear line instead of Qt's abort and core dump.
TEST(ProgramTest, RefusesToStartWithoutAnyDisplay) {
  for (const char* arguments : {"", "examples.sgy"}) {
    const ProgramRun run =
        RunProgram(arguments, "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM");
    EXPECT_EQ(run.status, NoDisplayExitStatus) << arguments;
    EXPECT_EQ(run.output, NoDisplayReport) << arguments;
  }
}

// A file named on the command line that cannot be read is told to the shell too; the
// program still starts and opens it, as it would open the open dialog's choice of it.
TEST(ProgramTest, TellsTheShellOfAFileItCannotRead) {
  namespace fs = std::filesystem;
  const fs::path dir =
      fs::temp_directory_path() / ("wavoscan_unreadable_" + std::to_string(getpid()));
  fs::create_directories(dir);
  const std::string readable = (dir / "line.sgy").string(), locked = (dir / "locked.sgy").string();
  std::ofstream(readable) << "bytes";
  std::ofstream(locked) << "bytes";
  ::chmod(locked.c_str(), 0);
  const std::string missing = (dir / "missing.sgy").string();
  const struct {
    std::string file, report;
  } cases[] = {
      {missing, "Wavoscan: " + missing + ": No such file or directory\n"},
      {dir.string(), "Wavoscan: " + dir.string() + ": Is a directory\n"},
      {readable, ""},
      // root reads it all the same
      {locked, geteuid() == 0 ? "" : "Wavoscan: " + locked + ": Permission denied\n"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(UnreadableFileReport(c.file), c.report) << c.file;

  // The program's standard error; it goes on running until it is stopped.
  const std::string command = std::string("QT_QPA_PLATFORM=offscreen timeout -s KILL 1 '") +
                              KIT_WAVOSCAN + "' '" + missing + "' 2>&1 >/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string errors;
  std::array<char, 4096> buffer{};
  for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;)
    errors.append(buffer.data(), n);
  pclose(pipe);
  // Its first line; Qt may add lines of its own after it.
  EXPECT_EQ(errors.substr(0, errors.find('\n') + 1),
            "Wavoscan: " + missing + ": No such file or directory\n");
  fs::remove_all(dir);
}

} // namespace
