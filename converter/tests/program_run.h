// Starts a built program in a scratch folder and collects its status and console output.
#pragma once

#include "files/testing/scratch_folder.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace converter::testing {

using files::testing::ScratchFolder;

struct ProgramRun {
  int Status = -1; // the exit status, or 128 + the signal that ended the program
  std::string Out;
  std::string Err;
};

// Runs in the child between fork and exec, after the standard streams are in place.
using ChildSetup = std::function<void()>;

// One start of a program in the folder, with `typed` as standard input. The standard streams
// go through files in the scratch folder's parent, so that the folder itself holds only what
// the program leaves there.
class Child {
public:
  Child(const ScratchFolder& folder, const std::string& program, const std::string& typed,
        const ChildSetup& setup = {}, std::vector<std::string> arguments = {}) {
    arguments.insert(arguments.begin(), program);
    std::vector<char*> argv;
    for (std::string& a : arguments)
      argv.push_back(a.data());
    argv.push_back(nullptr);
    const auto temp = [](const char* stem) {
      return (std::filesystem::temp_directory_path() / (std::string(stem) + "-XXXXXX")).string();
    };
    names_ = {temp("veltab-stdin"), temp("veltab-stdout"), temp("veltab-stderr")};
    for (std::size_t i = 0; i < 3; ++i)
      fds_[i] = ::mkstemp(names_[i].data());
    EXPECT_EQ(::write(fds_[0], typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
    ::lseek(fds_[0], 0, SEEK_SET);
    pid_ = ::fork();
    if (pid_ == 0) {
      if (::chdir(folder.Path().c_str()) != 0)
        ::_exit(125);
      for (int fd = 0; fd < 3; ++fd)
        ::dup2(fds_[static_cast<std::size_t>(fd)], fd);
      if (setup)
        setup();
      ::execv(program.c_str(), argv.data());
      ::_exit(126);
    }
  }
  ~Child() {
    if (pid_ > 0 && status_ < 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    for (std::size_t i = 0; i < 3; ++i) {
      ::close(fds_[i]);
      ::unlink(names_[i].c_str());
    }
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  pid_t Pid() const { return pid_; }

  // Waits at most `limit` for the end; a program still running then is killed and fails.
  ProgramRun Finish(std::chrono::milliseconds limit = std::chrono::seconds(30)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (::waitpid(pid_, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        ADD_FAILURE() << "still running after " << limit.count() << " ms";
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    const auto slurp = [](int fd) {
      std::string text;
      char buffer[4096];
      ::lseek(fd, 0, SEEK_SET);
      for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
      return text;
    };
    return {status_, slurp(fds_[1]), slurp(fds_[2])};
  }

private:
  std::array<std::string, 3> names_;
  std::array<int, 3> fds_{-1, -1, -1};
  pid_t pid_ = -1;
  int status_ = -1;
};

inline ProgramRun RunIn(const ScratchFolder& folder, const std::string& program,
                        const std::string& typed, const ChildSetup& setup = {},
                        std::chrono::milliseconds limit = std::chrono::seconds(30)) {
  return Child(folder, program, typed, setup).Finish(limit);
}

} // namespace converter::testing
