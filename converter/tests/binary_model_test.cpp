#include "converter/binary_model.h"
#include "converter/binary_output.h"
#include "converter/converter_error.h"
#include "converter/interruptions.h"

#include "files/testing/scratch_folder.h"

#include "files/call_hook.h"
#include "files/stop_signals.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <variant>
#include <vector>

namespace converter {
namespace {

using files::testing::ScratchFolder;
using Model = VelocityModel<CurrentProfile.Limits>;
using Value = std::variant<std::int32_t, float>;

std::vector<unsigned char> LittleEndian(const std::vector<Value>& values) {
  std::vector<unsigned char> bytes;
  for (const Value& v : values) {
    const std::uint32_t word = std::holds_alternative<float>(v)
                                   ? std::bit_cast<std::uint32_t>(std::get<float>(v))
                                   : static_cast<std::uint32_t>(std::get<std::int32_t>(v));
    for (int shift = 0; shift < 32; shift += 8)
      bytes.push_back(static_cast<unsigned char>(word >> shift));
  }
  return bytes;
}

template <std::size_t N> void Fill(std::array<float, N>& slots, std::initializer_list<float> v) {
  std::copy(v.begin(), v.end(), slots.begin());
}

std::unique_ptr<Model> WorkedExample() {
  auto m = std::make_unique<Model>();
  m->BoundaryCount = 2;
  m->LayerCount = 1;
  Fill(m->BoundaryX[0], {0, 50, 100});
  Fill(m->BoundaryX[1], {0, 100});
  Fill(m->BoundaryDepth[1], {10, 12});
  Fill(m->TopX[0], {0, 100});
  Fill(m->TopVelocity[0], {5, 5});
  Fill(m->BottomX[0], {100});
  Fill(m->BottomVelocity[0], {6});
  m->BoundaryX[1][7] = 99.0f; // past the count: never written
  return m;
}

TEST(EncodeBinaryModel, WorkedExampleByteForByte) {
  const auto m = WorkedExample();
  const auto counts = CountNodes(*m, FindRightEnd(*m, CurrentProfile));
  const std::vector<unsigned char> bytes = EncodeBinaryModel(*m, counts, 0.0f);
  ASSERT_EQ(bytes.size(), 88u);
  EXPECT_EQ(bytes, LittleEndian({2,    3,    2, 0.f, 50.f, 100.f, 0.f,   100.f, 0.f, 0.f,   0.f,
                                 10.f, 12.f, 1, 2,   1,    0.f,   100.f, 5.f,   5.f, 100.f, 6.f}));
  // Spot-check the byte order itself: 50.0f is 0x42480000.
  EXPECT_EQ(std::vector<unsigned char>(bytes.begin() + 16, bytes.begin() + 20),
            (std::vector<unsigned char>{0x00, 0x00, 0x48, 0x42}));
  EXPECT_EQ(bytes.size(), BinaryModelSize(*m, counts));

  // A shift of 20 moves the positions only (groups 2, 5 and 7).
  EXPECT_EQ(EncodeBinaryModel(*m, counts, 20.0f),
            LittleEndian({2,    3,    2, 20.f, 70.f, 120.f, 20.f,  120.f, 0.f, 0.f,   0.f,
                          10.f, 12.f, 1, 2,    1,    20.f,  120.f, 5.f,   5.f, 120.f, 6.f}));
}

TEST(EncodeBinaryModel, ShiftedPositionIsTheNearestFloatOfTheSum) {
  auto m = WorkedExample();
  m->BoundaryX[0][0] = 0x1.000002p0f; // 1 + 2^-23
  const auto counts = CountNodes(*m, 100.0f);
  // The exact sum lies just above the midpoint between 1 + 2^-23 and 1 + 2^-22.
  const auto bytes = EncodeBinaryModel(*m, counts, 0x1.000002p-24f);
  float first = 0;
  std::memcpy(&first, bytes.data() + 12, 4);
  EXPECT_EQ(first, 0x1.000004p0f);
}

TEST(EncodeBinaryModel, WithoutShiftPositionsAreWrittenBitForBit) {
  auto m = WorkedExample();
  m->BoundaryX[0][0] = -0.0f;
  const auto counts = CountNodes(*m, 100.0f);
  const auto bytes = EncodeBinaryModel(*m, counts, std::nullopt);
  EXPECT_EQ(bytes[15], 0x80) << "-0.0 keeps its sign";
}

TEST(EncodeBinaryModel, ZeroCountVelocityBlockContributesNothing) {
  auto m = WorkedExample();
  Fill(m->BottomVelocity[0], {0});
  const auto counts = CountNodes(*m, 100.0f);
  EXPECT_EQ(EncodeBinaryModel(*m, counts, 0.0f),
            LittleEndian({2,   3,    2,    0.f, 50.f, 100.f, 0.f, 100.f, 0.f, 0.f,
                          0.f, 10.f, 12.f, 1,   2,    0,     0.f, 100.f, 5.f, 5.f}));
}

TEST(EncodeBinaryModel, ShiftBeyondTheFloatRangeIsRefused) {
  auto m = WorkedExample();
  m->BoundaryX[0][1] = 1e38f;
  const auto counts = CountNodes(*m, 100.0f);
  EXPECT_THROW((void)EncodeBinaryModel(*m, counts, 3.4e38f), ConverterError);
  EXPECT_NO_THROW((void)EncodeBinaryModel(*m, counts, -3.4e38f));
  // Past the largest float by less than half its spacing: rounds to the largest float.
  const auto small = WorkedExample();
  const auto bytes = EncodeBinaryModel(*small, CountNodes(*small, 100.0f), FLT_MAX);
  float last = 0;
  std::memcpy(&last, bytes.data() + 20, 4);
  EXPECT_EQ(last, FLT_MAX);
}

constexpr UnnamedTemporary BothWays[] = {UnnamedTemporary::WhereAvailable, UnnamedTemporary::Never};

TEST(StoreFileWhole, ReplacesALongerFileExactly) {
  for (const UnnamedTemporary unnamed : BothWays) {
    ScratchFolder folder;
    folder.Write("v.bin", std::string(1000, 'x'));
    const std::vector<unsigned char> bytes = {1, 2, 3, 4};
    StoreFileWhole(folder.Path(), "v.bin", bytes, OutputOpenMode::CreateOrReplace, unnamed);
    EXPECT_EQ(folder.Read("v.bin"), std::string("\1\2\3\4"));
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"v.bin"});
  }
}

TEST(StoreFileWhole, CreateNewOnlyLeavesAnExistingFileAsItWas) {
  for (const UnnamedTemporary unnamed : BothWays) {
    ScratchFolder folder;
    const std::vector<unsigned char> bytes = {1, 2, 3, 4};
    StoreFileWhole(folder.Path(), "v.bin", bytes, OutputOpenMode::CreateNewOnly, unnamed);
    EXPECT_EQ(folder.Read("v.bin"), std::string("\1\2\3\4"));
    const std::vector<unsigned char> other = {9, 9};
    EXPECT_THROW(
        StoreFileWhole(folder.Path(), "v.bin", other, OutputOpenMode::CreateNewOnly, unnamed),
        ConverterError);
    EXPECT_EQ(folder.Read("v.bin"), std::string("\1\2\3\4"));
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"v.bin"});
  }
}

TEST(StoreFileWhole, FailuresLeaveNoFileBehind) {
  const std::vector<unsigned char> bytes = {1, 2, 3, 4};
  for (const UnnamedTemporary unnamed : BothWays)
    for (OutputOpenMode mode : {OutputOpenMode::CreateOrReplace, OutputOpenMode::CreateNewOnly}) {
      ScratchFolder folder;
      std::filesystem::create_directory(folder / "v.bin");
      EXPECT_THROW(StoreFileWhole(folder.Path(), "v.bin", bytes, mode, unnamed), ConverterError);
      EXPECT_EQ(folder.Names(), std::vector<std::string>{"v.bin"});
      EXPECT_TRUE(std::filesystem::is_directory(folder / "v.bin"));

      // A write that fails after the temporary file exists.
      std::filesystem::remove(folder / "v.bin");
      if (mode == OutputOpenMode::CreateOrReplace)
        folder.Write("v.bin", "old");
      rlimit earlier{};
      ::getrlimit(RLIMIT_FSIZE, &earlier);
      const rlimit tiny{2, earlier.rlim_max};
      const auto xfsz = ::signal(SIGXFSZ, SIG_IGN);
      ::setrlimit(RLIMIT_FSIZE, &tiny);
      EXPECT_THROW(StoreFileWhole(folder.Path(), "v.bin", bytes, mode, unnamed), ConverterError);
      ::setrlimit(RLIMIT_FSIZE, &earlier);
      ::signal(SIGXFSZ, xfsz);
      EXPECT_EQ(folder.Names(), mode == OutputOpenMode::CreateOrReplace
                                    ? std::vector<std::string>{"v.bin"}
                                    : std::vector<std::string>{});
    }
  ScratchFolder parent;
  EXPECT_THROW(StoreFileWhole(parent / "missing", "v.bin", bytes, OutputOpenMode::CreateOrReplace),
               ConverterError);
}

// A stop while a named temporary file exists: the handler removes it and reports.
TEST(StoreFileWhole, StopRemovesTheNamedTemporary) {
  ScratchFolder folder;
  const std::string temporary = (folder / ".v.bin.1.AbCdEf").string();
  int errors[2];
  ASSERT_EQ(::pipe(errors), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(errors[1], 2);
    const InterruptGuard guard("veltab", "v.bin");
    ::close(::open(temporary.c_str(), O_WRONLY | O_CREAT, 0644));
    files::NotePendingTemporary(AT_FDCWD, temporary.c_str());
    ::raise(SIGTERM);
    ::_exit(0);
  }
  ::close(errors[1]);
  std::string report;
  char buffer[256];
  for (ssize_t n; (n = ::read(errors[0], buffer, sizeof buffer)) > 0;)
    report.append(buffer, static_cast<std::size_t>(n));
  ::close(errors[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
  EXPECT_EQ(report, "veltab: stopped by SIGTERM; \"v.bin\" is left as it was\n");
  EXPECT_EQ(folder.Names(), std::vector<std::string>{});
}

TEST(StoreFileWhole, ReadOnlyFolder) {
  if (::geteuid() == 0)
    GTEST_SKIP() << "root writes into read-only folders";
  ScratchFolder folder;
  folder.Write("v.bin", "old");
  std::filesystem::permissions(folder.Path(), std::filesystem::perms::owner_read |
                                                  std::filesystem::perms::owner_exec);
  const std::vector<unsigned char> bytes = {1, 2, 3, 4};
  EXPECT_THROW(StoreFileWhole(folder.Path(), "v.bin", bytes, OutputOpenMode::CreateOrReplace),
               ConverterError);
  EXPECT_EQ(folder.Read("v.bin"), "old");
}

// A pid no process has: a child that has ended and been reaped.
pid_t GonePid() {
  const pid_t pid = ::fork();
  if (pid == 0)
    ::_exit(0);
  ::waitpid(pid, nullptr, 0);
  return pid;
}

TEST(StoreFileWhole, RemovesOnlyTemporariesOfDeadRuns) {
  ScratchFolder folder;
  const std::string dead = std::to_string(GonePid());
  const std::string live = std::to_string(::getppid());
  const auto name = [](const std::string& pid, const char* suffix) {
    return ".v.bin." + pid + "." + suffix;
  };
  const std::vector<std::string> removed = {name(dead, "Gone01"), name(live, "Reused")};
  std::vector<std::string> kept = {
      name(live, "Fresh1"),  name(live, "Locked"),          name(dead, "short"),
      "." + dead + ".v.bin", ".v.bin.0" + dead + ".Zero01", ".v.bin.x.Bad001",
      "v.bin.1.NoDot1"};
  for (const auto& list : {removed, kept})
    for (const std::string& n : list)
      folder.Write(n, "left");
  kept.push_back(name(dead, "Folder"));
  std::filesystem::create_directory(folder / kept.back());
  kept.push_back(name(dead, "Link01"));
  std::filesystem::create_symlink(folder / removed[0], folder / kept.back());
  if (::geteuid() == 0) {
    kept.push_back(name(dead, "Other1"));
    folder.Write(kept.back(), "another user's");
    ASSERT_EQ(::chown((folder / kept.back()).c_str(), 65534, 65534), 0);
  }
  // Older than a live writer can be: the pid was reused since.
  const timespec old[2] = {{std::time(nullptr) - 3600, 0}, {std::time(nullptr) - 3600, 0}};
  for (const char* suffix : {"Reused", "Locked"})
    ::utimensat(AT_FDCWD, (folder / name(live, suffix)).c_str(), old, 0);
  const int locked = ::open((folder / name(live, "Locked")).c_str(), O_RDWR);
  ASSERT_EQ(::flock(locked, LOCK_EX), 0);

  StoreFileWhole(folder.Path(), "v.bin", std::vector<unsigned char>{1},
                 OutputOpenMode::CreateOrReplace);
  kept.push_back("v.bin");
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(folder.Names(), kept);
  ::close(locked);
}

TEST(StoreFileWhole, ReadOnlyFileIsNotReplaced) {
  const std::vector<unsigned char> bytes = {1, 2, 3, 4};
  for (const std::filesystem::perms mode :
       {std::filesystem::perms::owner_read, std::filesystem::perms::owner_read |
                                                std::filesystem::perms::group_read |
                                                std::filesystem::perms::others_read}) {
    ScratchFolder folder;
    folder.Write("v.bin", "old");
    std::filesystem::permissions(folder / "v.bin", mode);
    try {
      StoreFileWhole(folder.Path(), "v.bin", bytes, OutputOpenMode::CreateOrReplace);
      ADD_FAILURE() << "a read-only v.bin was replaced";
    } catch (const ConverterError& error) {
      EXPECT_NE(std::string(error.what()).find("read-only (mode 0"), std::string::npos)
          << error.what();
    }
    EXPECT_EQ(folder.Read("v.bin"), "old");
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"v.bin"});
  }
  // A write bit for anyone is enough for its owner to replace it.
  ScratchFolder folder;
  folder.Write("v.bin", "old");
  std::filesystem::permissions(folder / "v.bin", std::filesystem::perms::owner_read |
                                                     std::filesystem::perms::owner_write);
  StoreFileWhole(folder.Path(), "v.bin", bytes, OutputOpenMode::CreateOrReplace);
  EXPECT_EQ(folder.Read("v.bin"), std::string("\1\2\3\4"));
}

// After a power cut a "v.bin" reported as written must still be there: the folder is synced
// after the name changes, and a failure of that sync is reported.
TEST(StoreFileWhole, SyncsTheFolderAfterTheNameChangesAndReportsItsFailure) {
  const std::vector<unsigned char> bytes = {1, 2, 3, 4};
  for (const UnnamedTemporary unnamed : BothWays)
    for (OutputOpenMode mode : {OutputOpenMode::CreateOrReplace, OutputOpenMode::CreateNewOnly}) {
      ScratchFolder folder;
      std::vector<files::FileCall> calls;
      {
        const files::ScopedCallHook trace([&calls](files::FileCall call) {
          calls.push_back(call);
          return 0;
        });
        StoreFileWhole(folder.Path(), "v.bin", bytes, mode, unnamed);
      }
      ASSERT_GE(calls.size(), 2u);
      EXPECT_EQ(calls.back(), files::FileCall::SyncFolder);
      const auto named = std::find_if(calls.begin(), calls.end(), [](files::FileCall call) {
        return call == files::FileCall::Rename || call == files::FileCall::Link;
      });
      EXPECT_LT(named - calls.begin(), static_cast<std::ptrdiff_t>(calls.size()) - 1);

      std::filesystem::remove(folder / "v.bin");
      const files::ScopedCallHook failing(
          [](files::FileCall call) { return call == files::FileCall::SyncFolder ? EIO : 0; });
      try {
        StoreFileWhole(folder.Path(), "v.bin", bytes, mode, unnamed);
        ADD_FAILURE() << "a failed folder sync was not reported";
      } catch (const ConverterError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "cannot sync the folder of \"v.bin\": Input/output error; \"v.bin\" is in "
                  "place, but its name may not survive a power cut");
      }
      EXPECT_EQ(folder.Read("v.bin"), std::string("\1\2\3\4"));
      EXPECT_EQ(folder.Names(), std::vector<std::string>{"v.bin"});
    }
}

} // namespace
} // namespace converter
