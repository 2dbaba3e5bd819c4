// The programs under conditions from outside: stops at any moment, a file-size limit, a
// protected "v.bin", console output that cannot be written and endless input. Each test
// runs the built programs; they run as root in CI, so none relies on a permission error.
#include "converter/testing/model_text.h"
#include "converter/tests/program_run.h"
#include "files/testing/scratch_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <random>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace converter {
namespace {

using files::testing::ScratchFolder;
using testing::Child;
using testing::LargestModelText;
using testing::ProgramRun;
using testing::RunIn;

const std::string Veltab = VELTAB_PATH;
const std::string VeltabLegacy = VELTAB_LEGACY_PATH;

struct Program {
  std::string Path;
  int MaxBoundaries;
  bool Replaces; // veltab replaces an earlier "v.bin", veltab-legacy refuses to
};
const Program Programs[] = {{Veltab, 31, true}, {VeltabLegacy, 21, false}};

const std::vector<std::string> InputOnly = {"v.in"};
const std::vector<std::string> InputAndOutput = {"v.bin", "v.in"};

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// A folder with the program's largest model, and the "v.bin" a complete run makes of it.
struct LargestRun {
  explicit LargestRun(const Program& program) {
    folder.Write("v.in", LargestModelText(program.MaxBoundaries));
    const auto start = std::chrono::steady_clock::now();
    const ProgramRun run = RunIn(folder, program.Path, "0\n");
    duration = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(run.Status, 0) << run.Err;
    complete = folder.Read("v.bin");
    std::filesystem::remove(folder / "v.bin");
  }
  // What an earlier run left: veltab may replace it, veltab-legacy must not find one.
  void PlaceEarlier(const Program& program) const {
    if (program.Replaces)
      folder.Write("v.bin", "earlier");
    else
      std::filesystem::remove(folder / "v.bin");
  }
  ScratchFolder folder;
  std::string complete;
  std::chrono::steady_clock::duration duration{};
};

TEST(Stops, LeaveNoTemporaryAndTheOldOrTheCompleteOutput) {
  std::mt19937 random(12345);
  for (const Program& program : Programs) {
    LargestRun largest(program);
    ASSERT_GT(largest.complete.size(), 100'000u);
    const ScratchFolder& folder = largest.folder;
    // Delays over the whole run, so that some stops land in the write.
    std::uniform_int_distribution<long> delay(
        0,
        std::chrono::duration_cast<std::chrono::microseconds>(largest.duration).count() * 11 / 10);
    for (const int signal : {SIGKILL, SIGINT, SIGTERM}) {
      int stopped = 0;
      for (int i = 0; i < 15; ++i) {
        largest.PlaceEarlier(program);
        const std::string earlier = folder.Read("v.bin");
        Child child(folder, program.Path, "0\n");
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        ::kill(child.Pid(), signal);
        const ProgramRun run = child.Finish();
        const std::string now = folder.Read("v.bin");
        EXPECT_TRUE(now == earlier || now == largest.complete)
            << program.Path << " signal " << signal << ": a v.bin of " << now.size() << " bytes";
        if (run.Status == 0)
          continue; // the run ended before the signal
        ++stopped;
        EXPECT_EQ(run.Status, 128 + signal) << run.Err;
        if (signal == SIGKILL)
          continue; // its leftovers, if any, are the next run's to remove
        EXPECT_EQ(folder.Names(), now.empty() ? InputOnly : InputAndOutput) << program.Path;
        // A report, if the handler was in place, says what became of "v.bin".
        if (!run.Err.empty()) {
          EXPECT_TRUE(Contains(run.Err, now == largest.complete ? "was written completely"
                                                                : "is left as it was"))
              << run.Err << " with a v.bin of " << now.size() << " bytes";
        }
      }
      EXPECT_GT(stopped, 0) << program.Path << " signal " << signal << " never stopped a run";
    }
    // A complete run removes whatever SIGKILL left.
    largest.PlaceEarlier(program);
    ASSERT_EQ(RunIn(folder, program.Path, "0\n").Status, 0);
    EXPECT_EQ(folder.Names(), InputAndOutput);
  }
}

TEST(Stops, AnIgnoredSignalStaysIgnored) {
  // As in a background job of a shell without job control: Ctrl-C is not for it.
  ScratchFolder folder;
  folder.Write("v.in", LargestModelText(2));
  int keyboard[2];
  ASSERT_EQ(::pipe(keyboard), 0);
  Child child(folder, Veltab, "", [&] {
    ::signal(SIGINT, SIG_IGN);
    ::dup2(keyboard[0], 0);
    ::close(keyboard[0]);
    ::close(keyboard[1]);
  });
  ::close(keyboard[0]);
  std::this_thread::sleep_for(std::chrono::milliseconds(50)); // at the prompt by now
  ::kill(child.Pid(), SIGINT);
  EXPECT_EQ(::write(keyboard[1], "0\n", 2), 2);
  ::close(keyboard[1]);
  const ProgramRun run = child.Finish();
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(folder.Names(), InputAndOutput);
}

TEST(Limits, FileSizeLimitIsAReportedWriteFailure) {
  for (const Program& program : Programs) {
    LargestRun largest(program);
    largest.PlaceEarlier(program);
    const ProgramRun run = RunIn(largest.folder, program.Path, "0\n", [] {
      const rlimit limit{64 * 1024, 64 * 1024};
      ::setrlimit(RLIMIT_FSIZE, &limit);
    });
    EXPECT_EQ(run.Status, 1) << program.Path;
    EXPECT_TRUE(Contains(run.Err, "cannot write \"v.bin\": File too large")) << run.Err;
    EXPECT_EQ(largest.folder.Names(), program.Replaces ? InputAndOutput : InputOnly);
    if (program.Replaces) {
      EXPECT_TRUE(largest.folder.Read("v.bin") == "earlier");
    }
  }
}

TEST(Veltab, ReadOnlyOutputIsNotReplaced) {
  // The mode bits decide, so that root, who may write anything, is refused too.
  for (const std::filesystem::perms mode :
       {std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
            std::filesystem::perms::others_read,
        std::filesystem::perms::none}) {
    ScratchFolder folder;
    folder.Write("v.in", LargestModelText(2));
    folder.Write("v.bin", "earlier");
    std::filesystem::permissions(folder / "v.bin", mode);
    const ProgramRun run = RunIn(folder, Veltab, "0\n");
    EXPECT_EQ(run.Status, 1);
    EXPECT_TRUE(Contains(run.Err, "veltab: cannot replace \"v.bin\": it is read-only")) << run.Err;
    std::filesystem::permissions(folder / "v.bin", std::filesystem::perms::owner_all);
    EXPECT_TRUE(folder.Read("v.bin") == "earlier");
    EXPECT_EQ(folder.Names(), InputAndOutput);
  }
}

// A "v.bin" that is a FIFO (or a device) is never swapped for a regular file.
TEST(Veltab, OutputThatIsNoRegularFileIsLeftAsItIs) {
  for (const Program& program : Programs) {
    ScratchFolder folder;
    folder.Write("v.in", LargestModelText(2));
    ASSERT_EQ(::mkfifo((folder / "v.bin").c_str(), 0644), 0);
    const ProgramRun run = RunIn(folder, program.Path, "0\n");
    EXPECT_EQ(run.Status, 1) << program.Path;
    EXPECT_TRUE(Contains(run.Err, program.Replaces
                                      ? "cannot replace \"v.bin\": it is not a regular file"
                                      : "a file of that name exists already"))
        << run.Err;
    EXPECT_TRUE(std::filesystem::is_fifo(folder / "v.bin")) << program.Path;
    EXPECT_EQ(folder.Names(), InputAndOutput);
  }
}

TEST(Console, OutputThatCannotBeWrittenFailsTheRun) {
  const std::pair<const char*, testing::ChildSetup> outputs[] = {
      {"/dev/full",
       [] {
         const int full = ::open("/dev/full", O_WRONLY);
         ::dup2(full, 1);
       }},
      {"closed", [] { ::close(1); }},
  };
  for (const Program& program : Programs)
    for (const auto& [name, setup] : outputs) {
      ScratchFolder folder;
      folder.Write("v.in", LargestModelText(2));
      const ProgramRun run = RunIn(folder, program.Path, "0\n", setup);
      EXPECT_EQ(run.Status, 1) << program.Path << " " << name;
      EXPECT_TRUE(Contains(run.Err, "cannot write to standard output")) << run.Err;
      EXPECT_EQ(folder.Names(), InputOnly) << "the first line fails, before v.bin";
    }
}

TEST(Console, FailedEndLineKeepsTheCompleteOutput) {
  ScratchFolder folder;
  folder.Write("v.in", LargestModelText(2));
  int keyboard[2], screen[2];
  ASSERT_EQ(::pipe(keyboard), 0);
  ASSERT_EQ(::pipe(screen), 0);
  Child child(folder, Veltab, "", [&] {
    ::dup2(keyboard[0], 0);
    ::dup2(screen[1], 1);
    for (int fd : {keyboard[0], keyboard[1], screen[0], screen[1]})
      ::close(fd);
  });
  ::close(keyboard[0]);
  ::close(screen[1]);
  // Read the two notes, hang up the screen, then type the number.
  std::string notes;
  char buffer[256];
  for (ssize_t n; notes.size() < 100 && (n = ::read(screen[0], buffer, sizeof buffer)) > 0;)
    notes.append(buffer, static_cast<std::size_t>(n));
  ::close(screen[0]);
  EXPECT_EQ(::write(keyboard[1], "0\n", 2), 2);
  ::close(keyboard[1]);
  const ProgramRun run = child.Finish();
  EXPECT_EQ(run.Status, 1);
  EXPECT_TRUE(Contains(run.Err, "cannot write to standard output")) << run.Err;
  EXPECT_TRUE(Contains(run.Err, "\"v.bin\" was written completely")) << run.Err;
  EXPECT_EQ(folder.Read("v.bin").size(), 4u * (2 + 2 + 2 + 2 * 800 + 2 * 800));
}

TEST(EndlessInput, ModelTextFromDevZeroIsAFieldError) {
  for (const Program& program : Programs) {
    ScratchFolder folder;
    std::filesystem::create_symlink("/dev/zero", folder / "v.in");
    const ProgramRun run = RunIn(folder, program.Path, "0\n", {}, std::chrono::seconds(10));
    EXPECT_EQ(run.Status, 1) << program.Path;
    EXPECT_TRUE(Contains(run.Err, "v.in line 1, columns 1-2")) << run.Err;
  }
}

TEST(EndlessInput, LongTypedLineIsRefusedAndQuotedShort) {
  ScratchFolder folder;
  folder.Write("v.in", LargestModelText(2));
  const ProgramRun run = RunIn(folder, Veltab, std::string(10'000'000, '1') + "\n");
  EXPECT_EQ(run.Status, 1);
  EXPECT_TRUE(Contains(run.Err, "veltab: input error")) << run.Err.substr(0, 200);
  EXPECT_LT(run.Err.size(), 300u);
  EXPECT_EQ(folder.Names(), InputOnly);
}

} // namespace
} // namespace converter
