// OUTPUT appears only complete, through either kind of temporary file, and nothing is left
// behind by a failed write or a terminating signal.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

#include "segyconv/convert_file.h"
#include "segyconv/tests/standard_file.h"

namespace {

using namespace segyconv;
using namespace segyconv_test;

void WriteInput(const std::string& path, int traces) {
  StandardFile file(ByteOrder::BigEndian, 1, 1000, 1000);
  for (int t = 0; t < traces; ++t) {
    file.Add({}, std::vector<std::uint64_t>(1000, 0x41100000));
  }
  file.Write(path);
}

// Runs `body` in a child process and gives its wait status.
template <typename Body> int InChild(Body body) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::_exit(body());
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return status;
}

TEST(OutputFile, BothTemporariesGiveTheWholeFileAndLeaveNothingElse) {
  for (const bool unnamed : {true, false}) {
    SCOPED_TRACE(unnamed ? "unnamed" : "named");
    const Scratch scratch;
    WriteInput(scratch.File("in.sgy"), 3);
    std::ofstream(scratch.File("out.sgy")) << "old";
    ConvertOptions options;
    options.UnnamedTemporary = unnamed;
    options.Replace = true;
    const ConvertOutcome outcome =
        ConvertFile(scratch.File("in.sgy"), scratch.File("out.sgy"), options);
    ASSERT_EQ(outcome.Status, ConvertStatus::Converted) << outcome.Message;
    EXPECT_EQ(ReadBytes(scratch.File("out.sgy")).size(), 3600U + 3 * 4240);
    EXPECT_EQ(scratch.Names().size(), 2U);
  }
}

TEST(OutputFile, AFailedWriteThroughANamedTemporaryLeavesNothing) {
  const Scratch scratch;
  WriteInput(scratch.File("in.sgy"), 40);
  const int status = InChild([&] {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{32768, 32768};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    ConvertOptions options;
    options.UnnamedTemporary = false;
    const ConvertOutcome outcome =
        ConvertFile(scratch.File("in.sgy"), scratch.File("out.sgy"), options);
    return outcome.Status == ConvertStatus::Failed ? 0 : 1;
  });
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(scratch.Names(), std::vector<std::string>{"in.sgy"});
}

TEST(OutputFile, ATerminatingSignalRemovesTheNamedTemporary) {
  const Scratch scratch;
  WriteInput(scratch.File("in.sgy"), 40);
  const int status = InChild([&] {
    ConvertOptions options;
    options.UnnamedTemporary = false;
    options.BufferBytes = 4240; // one record a buffer: the signal comes midway
    int calls = 0;
    options.OnProgress = [&calls](const ConvertProgress&) {
      if (++calls == 10) {
        std::raise(SIGTERM);
      }
    };
    (void)ConvertFile(scratch.File("in.sgy"), scratch.File("out.sgy"), options);
    return 3;
  });
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
  EXPECT_EQ(scratch.Names(), std::vector<std::string>{"in.sgy"});
}

TEST(OutputFile, AnInputThatShrinksWhileReadLeavesNoOutput) {
  const Scratch scratch;
  WriteInput(scratch.File("in.sgy"), 40);
  ConvertOptions options;
  options.BufferBytes = 4240;
  options.OnProgress = [&scratch](const ConvertProgress& p) {
    if (p.TracesDone == 5) {
      std::filesystem::resize_file(scratch.File("in.sgy"), 3600 + 10 * 4240 + 100);
    }
  };
  const ConvertOutcome outcome =
      ConvertFile(scratch.File("in.sgy"), scratch.File("out.sgy"), options);
  EXPECT_EQ(outcome.Status, ConvertStatus::Failed);
  EXPECT_NE(outcome.Message.find(" ended at byte 46100, before the 173200 bytes it had at the "
                                 "start: it changed while being read"),
            std::string::npos)
      << outcome.Message;
  EXPECT_EQ(scratch.Names(), std::vector<std::string>{"in.sgy"});
}

} // namespace
