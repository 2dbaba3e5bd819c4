// OUTPUT appears only complete, through either kind of temporary file, and nothing is left
// behind by a failed write or a terminating signal.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string>
#include <vector>

#include "files/call_hook.h"
#include "segyconv/convert_file.h"
#include "segyconv/output_file.h"
#include "segyconv/tests/segy_to_pc_run.h"

namespace {

using namespace segyconv;
using namespace segyconv_test;

void WriteInput(const std::string& path, int traces) {
  SegyWriter file(Standard(ByteOrder::BigEndian, 1, 1000, 1000));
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

TEST(OutputFile, ANameProblemShowsBeforeTheWorkAndTheLongestNamesWork) {
  const Scratch scratch;
  WriteInput(scratch.File("in.sgy"), 3);
  ConvertOptions options;
  options.Replace = true;
  int calls = 0;
  options.OnProgress = [&calls](const ConvertProgress&) { ++calls; };
  const std::string longest = scratch.File(std::string(255, 'n'));
  for (const bool unnamed : {true, false}) {
    options.UnnamedTemporary = unnamed;
    std::ofstream(longest) << "old";
    const ConvertOutcome outcome = ConvertFile(scratch.File("in.sgy"), longest, options);
    ASSERT_EQ(outcome.Status, ConvertStatus::Converted) << outcome.Message;
    EXPECT_EQ(ReadBytes(longest).size(), 3600U + 3 * 4240);
    EXPECT_EQ(scratch.Names().size(), 2U);
  }
  calls = 0;
  const ConvertOutcome tooLong = ConvertFile(scratch.File("in.sgy"), longest + "n", options);
  EXPECT_EQ(tooLong.Status, ConvertStatus::Refused);
  EXPECT_EQ(tooLong.Message, "cannot create " + longest + "n: File name too long");
  EXPECT_EQ(calls, 0) << "refused only after converting";
}

// A stop at `call` of the write: whatever it hits, OUTPUT is the old or the new file and no
// temporary is left.
TEST(OutputFile, AStopAnywhereInTheCommitLeavesTheOldOrTheNewOutputOnly) {
  struct Case {
    bool unnamed;
    files::FileCall call;
    std::size_t size; // of OUTPUT afterwards
  };
  const Case cases[] = {
      {false, files::FileCall::CreateTemporary, 3},
      {true, files::FileCall::Link, 3600 + 3 * 4240}, // before the rename of the hidden copy
      {true, files::FileCall::Rename, 3600 + 3 * 4240},
      {false, files::FileCall::Rename, 3600 + 3 * 4240},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.call));
    const Scratch scratch;
    WriteInput(scratch.File("in.sgy"), 3);
    std::ofstream(scratch.File("out.sgy")) << "old";
    const int status = InChild([&] {
      const files::ScopedCallHook hook([&c](files::FileCall call) {
        if (call == c.call) {
          std::raise(SIGTERM);
        }
        return 0;
      });
      ConvertOptions options;
      options.Replace = true;
      options.UnnamedTemporary = c.unnamed;
      (void)ConvertFile(scratch.File("in.sgy"), scratch.File("out.sgy"), options);
      return 3;
    });
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
    EXPECT_EQ(ReadBytes(scratch.File("out.sgy")).size(), c.size);
    EXPECT_EQ(scratch.Names().size(), 2U);
  }
}

TEST(OutputFile, AFailedFolderSyncIsAFailureWithOutputInPlace) {
  const Scratch scratch;
  WriteInput(scratch.File("in.sgy"), 3);
  const files::ScopedCallHook hook(
      [](files::FileCall call) { return call == files::FileCall::SyncFolder ? EIO : 0; });
  const ConvertOutcome outcome =
      ConvertFile(scratch.File("in.sgy"), scratch.File("out.sgy"), ConvertOptions{});
  EXPECT_EQ(outcome.Status, ConvertStatus::Failed);
  const std::string out = scratch.File("out.sgy");
  EXPECT_EQ(outcome.Message, "cannot sync the folder of " + out + ": Input/output error; " + out +
                                 " is in place, but its name may not survive a power cut");
  EXPECT_EQ(ReadBytes(out).size(), 3600U + 3 * 4240);
}

} // namespace
