#include "files/whole_file.h"

#include "files/call_hook.h"
#include "files/stop_signals.h"
#include "files/temporary_names.h"
#include "files/testing/scratch_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace files {
namespace {

using testing::ScratchFolder;
using Names = std::vector<std::string>;

constexpr TemporaryKind Kinds[] = {TemporaryKind::UnnamedWhereAvailable, TemporaryKind::Named};
constexpr ExistingName Modes[] = {ExistingName::Replace, ExistingName::Refuse};

WriteOptions With(TemporaryKind kind) {
  WriteOptions options;
  options.Temporary = kind;
  return options;
}

std::string Describe(TemporaryKind kind, ExistingName mode) {
  return std::string(kind == TemporaryKind::Named ? "named" : "unnamed") +
         (mode == ExistingName::Replace ? ", replace" : ", refuse");
}

TEST(WriteFileWhole, WritesTheBytesExactlyAndLeavesOnlyTheName) {
  for (const TemporaryKind kind : Kinds)
    for (const ExistingName mode : Modes) {
      SCOPED_TRACE(Describe(kind, mode));
      ScratchFolder folder;
      const WriteOutcome fresh = WriteFileWhole(folder / "a.csv", "1,2\n", mode, With(kind));
      EXPECT_EQ(fresh.Status, WriteStatus::Written) << fresh.Error;
      EXPECT_EQ(folder.Read("a.csv"), "1,2\n");
      // Over a longer file: nothing of it may stay.
      folder.Write("b.csv", std::string(1000, 'x'));
      const WriteOutcome over =
          WriteFileWhole(folder / "b.csv", std::string(3, '\0'), mode, With(kind));
      if (mode == ExistingName::Replace) {
        EXPECT_EQ(over.Status, WriteStatus::Written) << over.Error;
        EXPECT_EQ(folder.Read("b.csv"), std::string(3, '\0'));
      } else {
        EXPECT_EQ(over.Status, WriteStatus::NameExists);
        EXPECT_EQ(over.Error, EEXIST);
        EXPECT_EQ(folder.Read("b.csv"), std::string(1000, 'x'));
      }
      EXPECT_EQ(WriteFileWhole(folder / "empty", "", mode, With(kind)).Status,
                WriteStatus::Written);
      EXPECT_EQ(folder.Names(), (Names{"a.csv", "b.csv", "empty"}));
    }
  // The call with the defaults, in the working folder's relative form too.
  ScratchFolder folder;
  EXPECT_EQ(WriteFileWhole(folder / "c.txt", "c", ExistingName::Replace).Status,
            WriteStatus::Written);
  EXPECT_EQ(folder.Read("c.txt"), "c");
}

TEST(WriteFileWhole, RefusesANameThatIsNoRegularFileOrIsProtected) {
  struct Case {
    const char* what;
    void (*make)(const ScratchFolder&);
    ExistingName mode;
    WriteStatus status;
    int error;
  };
  const auto folderNamed = [](const ScratchFolder& f) {
    std::filesystem::create_directory(f / "out");
  };
  const auto fifo = [](const ScratchFolder& f) {
    ASSERT_EQ(::mkfifo((f / "out").c_str(), 0644), 0);
  };
  const auto device = [](const ScratchFolder& f) {
    std::filesystem::create_symlink("/dev/null", f / "out");
  };
  const auto readOnly = [](const ScratchFolder& f) {
    f.Write("out", "old");
    std::filesystem::permissions(f / "out", std::filesystem::perms::owner_read |
                                                std::filesystem::perms::group_read);
  };
  const auto dangling = [](const ScratchFolder& f) {
    std::filesystem::create_symlink("nowhere", f / "out");
  };
  const Case cases[] = {
      {"folder", folderNamed, ExistingName::Replace, WriteStatus::NotRegularFile, EISDIR},
      {"folder", folderNamed, ExistingName::Refuse, WriteStatus::NameExists, EEXIST},
      {"FIFO", fifo, ExistingName::Replace, WriteStatus::NotRegularFile, 0},
      {"FIFO", fifo, ExistingName::Refuse, WriteStatus::NameExists, EEXIST},
      {"link to a device", device, ExistingName::Replace, WriteStatus::NotRegularFile, 0},
      {"read-only file", readOnly, ExistingName::Replace, WriteStatus::ReadOnlyFile, EACCES},
      {"dangling link", dangling, ExistingName::Refuse, WriteStatus::NameExists, EEXIST},
  };
  for (const Case& c : cases)
    for (const TemporaryKind kind : Kinds) {
      SCOPED_TRACE(std::string(c.what) + ", " + Describe(kind, c.mode));
      ScratchFolder folder;
      c.make(folder);
      struct stat before {};
      ASSERT_EQ(::lstat((folder / "out").c_str(), &before), 0);
      const WriteOutcome outcome = WriteFileWhole(folder / "out", "new", c.mode, With(kind));
      EXPECT_EQ(outcome.Status, c.status);
      EXPECT_EQ(outcome.Error, c.error);
      struct stat after {};
      ASSERT_EQ(::lstat((folder / "out").c_str(), &after), 0);
      EXPECT_EQ(after.st_ino, before.st_ino);
      EXPECT_EQ(after.st_mode, before.st_mode);
      EXPECT_EQ(folder.Names(), Names{"out"});
    }
  // A dangling link is a name like any other when it may be replaced: the link goes.
  ScratchFolder folder;
  dangling(folder);
  EXPECT_EQ(WriteFileWhole(folder / "out", "new", ExistingName::Replace).Status,
            WriteStatus::Written);
  EXPECT_FALSE(std::filesystem::is_symlink(folder / "out"));
  EXPECT_EQ(folder.Read("out"), "new");
  EXPECT_EQ(folder.Names(), Names{"out"});
  // An explicit request may replace a read-only file, never a device.
  ScratchFolder protectedFolder;
  readOnly(protectedFolder);
  WriteOptions force;
  force.ReplaceReadOnly = true;
  EXPECT_EQ(WriteFileWhole(protectedFolder / "out", "new", ExistingName::Replace, force).Status,
            WriteStatus::Written);
  EXPECT_EQ(protectedFolder.Read("out"), "new");
  ScratchFolder deviceFolder;
  device(deviceFolder);
  EXPECT_EQ(WriteFileWhole(deviceFolder / "out", "new", ExistingName::Replace, force).Status,
            WriteStatus::NotRegularFile);
}

// The calls a write makes, in order.
std::vector<FileCall> Trace(const ScratchFolder& folder, TemporaryKind kind, ExistingName mode) {
  std::vector<FileCall> calls;
  const ScopedCallHook hook([&calls](FileCall call) {
    calls.push_back(call);
    return 0;
  });
  EXPECT_EQ(WriteFileWhole(folder / "out", "new", mode, With(kind)).Status, WriteStatus::Written);
  return calls;
}

// Several files into one folder: each is synced before its name appears, the folder once
// after the last, by the caller.
TEST(WriteFileWhole, AFolderSyncedOnceAfterSeveralFiles) {
  ScratchFolder folder;
  WriteOptions options;
  options.SyncFolder = false;
  std::vector<FileCall> calls;
  {
    const ScopedCallHook hook([&calls](FileCall call) {
      calls.push_back(call);
      return 0;
    });
    for (const char* name : {"a", "b"})
      ASSERT_EQ(WriteFileWhole(folder / name, "new", ExistingName::Refuse, options).Status,
                WriteStatus::Written);
  }
  EXPECT_EQ(std::count(calls.begin(), calls.end(), FileCall::SyncData), 2);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), FileCall::SyncFolder), 0);
  EXPECT_EQ(SyncFolder(folder.Path()).Status, WriteStatus::Written);
  const WriteOutcome missing = SyncFolder(folder / "gone");
  EXPECT_EQ(missing.Status, WriteStatus::FolderSyncFailed);
  EXPECT_EQ(missing.Error, ENOENT);
}

TEST(WriteFileWhole, SyncsTheDataBeforeAndTheFolderAfterTheNameChanges) {
  using enum FileCall;
  struct Case {
    TemporaryKind kind;
    ExistingName mode;
    std::vector<FileCall> calls;
  };
  const Case cases[] = {
      {TemporaryKind::UnnamedWhereAvailable,
       ExistingName::Replace,
       {OpenFolder, CreateTemporary, Write, Truncate, SyncData, Link, Rename, SyncFolder}},
      {TemporaryKind::UnnamedWhereAvailable,
       ExistingName::Refuse,
       {OpenFolder, CreateTemporary, Write, Truncate, SyncData, Link, SyncFolder}},
      {TemporaryKind::Named,
       ExistingName::Replace,
       {OpenFolder, CreateTemporary, Write, Truncate, SyncData, Rename, SyncFolder}},
      {TemporaryKind::Named,
       ExistingName::Refuse,
       {OpenFolder, CreateTemporary, Write, Truncate, SyncData, Link, Unlink, SyncFolder}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Describe(c.kind, c.mode));
    ScratchFolder folder;
    if (c.mode == ExistingName::Replace)
      folder.Write("out", "old");
    EXPECT_EQ(Trace(folder, c.kind, c.mode), c.calls);
    EXPECT_EQ(folder.Read("out"), "new");
  }
}

TEST(WriteFileWhole, AFailedCallLeavesTheOldFileAndNoTemporary) {
  using enum FileCall;
  const std::pair<FileCall, WriteStatus> failures[] = {
      {OpenFolder, WriteStatus::CreateFailed}, {CreateTemporary, WriteStatus::CreateFailed},
      {Write, WriteStatus::WriteFailed},       {Truncate, WriteStatus::WriteFailed},
      {SyncData, WriteStatus::SyncFailed},     {Link, WriteStatus::LinkFailed},
      {Rename, WriteStatus::ReplaceFailed},
  };
  for (const TemporaryKind kind : Kinds)
    for (const ExistingName mode : Modes)
      for (const auto& [call, status] : failures) {
        ScratchFolder folder;
        if (mode == ExistingName::Replace)
          folder.Write("out", "old");
        const std::vector<FileCall> calls = Trace(folder, kind, mode);
        if (std::find(calls.begin(), calls.end(), call) == calls.end())
          continue;
        SCOPED_TRACE(Describe(kind, mode) + ", call " + std::to_string(static_cast<int>(call)));
        if (mode == ExistingName::Replace)
          folder.Write("out", "old");
        else
          std::filesystem::remove(folder / "out");
        const ScopedCallHook hook(
            [failing = call](FileCall made) { return made == failing ? EIO : 0; });
        const WriteOutcome outcome = WriteFileWhole(folder / "out", "new", mode, With(kind));
        EXPECT_EQ(outcome.Status, status);
        EXPECT_EQ(outcome.Error, EIO);
        EXPECT_EQ(folder.Names(), mode == ExistingName::Replace ? Names{"out"} : Names{});
        if (mode == ExistingName::Replace) {
          EXPECT_EQ(folder.Read("out"), "old");
        }
      }
}

TEST(WriteFileWhole, AFailedFolderSyncIsReportedWithTheFileInPlace) {
  for (const TemporaryKind kind : Kinds)
    for (const ExistingName mode : Modes) {
      SCOPED_TRACE(Describe(kind, mode));
      ScratchFolder folder;
      const ScopedCallHook hook(
          [](FileCall call) { return call == FileCall::SyncFolder ? EIO : 0; });
      const WriteOutcome outcome = WriteFileWhole(folder / "out", "new", mode, With(kind));
      EXPECT_EQ(outcome.Status, WriteStatus::FolderSyncFailed);
      EXPECT_EQ(outcome.Error, EIO);
      EXPECT_EQ(folder.Read("out"), "new");
      EXPECT_EQ(folder.Names(), Names{"out"});
    }
}

TEST(WriteFileWhole, ANameUpToTheLimitIsWrittenAndALongerOneRefusedFirst) {
  ScratchFolder folder;
  // 255 bytes, ending inside what a naive cut would split: 2-byte characters.
  std::string longest(1, 'x');
  while (longest.size() < 255)
    longest += "\xc3\xa9";
  for (const TemporaryKind kind : Kinds) {
    SCOPED_TRACE(Describe(kind, ExistingName::Replace));
    folder.Write(longest, "old");
    const WriteOutcome outcome =
        WriteFileWhole(folder / longest, "new", ExistingName::Replace, With(kind));
    EXPECT_EQ(outcome.Status, WriteStatus::Written) << std::strerror(outcome.Error);
    EXPECT_EQ(folder.Read(longest), "new");
    EXPECT_EQ(folder.Names(), Names{longest});
  }
  const std::string hidden = HiddenName(longest, 255, 4194304, "AbCdEf");
  EXPECT_LE(hidden.size(), 255u);
  EXPECT_EQ(TemporaryOwner(hidden, longest, 255), 4194304);
  EXPECT_NE(static_cast<unsigned char>(longest[hidden.size() - 16]) & 0xC0, 0x80)
      << "cut inside a character";

  std::vector<FileCall> calls;
  const ScopedCallHook hook([&calls](FileCall call) {
    calls.push_back(call);
    return 0;
  });
  const WriteOutcome tooLong =
      WriteFileWhole(folder / (longest + "x"), "new", ExistingName::Replace);
  EXPECT_EQ(tooLong.Status, WriteStatus::CreateFailed);
  EXPECT_EQ(tooLong.Error, ENAMETOOLONG);
  EXPECT_EQ(calls, std::vector<FileCall>{FileCall::OpenFolder}); // nothing created
}

// A child that writes "new" over "old" and raises SIGTERM at `call`; its wait status.
int StoppedAt(const ScratchFolder& folder, TemporaryKind kind, FileCall call) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    const RemoveTemporaryOnStop guard;
    const ScopedCallHook hook([call](FileCall made) {
      if (made == call)
        ::raise(SIGTERM);
      return 0;
    });
    (void)WriteFileWhole(folder / "out", "new", ExistingName::Replace, With(kind));
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return status;
}

TEST(WriteFileWhole, AStopLeavesTheOldOrTheNewFileAndNoTemporary) {
  struct Case {
    TemporaryKind kind;
    FileCall call;
    const char* left;
  };
  const Case cases[] = {
      {TemporaryKind::Named, FileCall::Write, "old"},
      // Between the link of the hidden copy and the rename: held until the rename is done.
      {TemporaryKind::UnnamedWhereAvailable, FileCall::Link, "new"},
      {TemporaryKind::UnnamedWhereAvailable, FileCall::Rename, "new"},
      {TemporaryKind::Named, FileCall::Rename, "new"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Describe(c.kind, ExistingName::Replace) + ", call " +
                 std::to_string(static_cast<int>(c.call)));
    ScratchFolder folder;
    folder.Write("out", "old");
    const int status = StoppedAt(folder, c.kind, c.call);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
    EXPECT_EQ(folder.Read("out"), c.left);
    EXPECT_EQ(folder.Names(), Names{"out"});
  }
}

TEST(WriteFileWhole, RemovesTheTemporariesOfDeadRunsOnly) {
  ScratchFolder folder;
  const pid_t gone = ::fork();
  if (gone == 0)
    ::_exit(0);
  ::waitpid(gone, nullptr, 0);
  const std::string name(250, 'n');
  const std::string dead = HiddenName(name, 255, gone, "Gone01");
  const std::string live = HiddenName(name, 255, ::getppid(), "Live01");
  const std::string other = HiddenName("other", 255, gone, "Gone02");
  for (const std::string& n : {dead, live, other})
    folder.Write(n, "left");
  ASSERT_EQ(WriteFileWhole(folder / name, "new", ExistingName::Refuse).Status,
            WriteStatus::Written);
  Names expected = {live, name, other};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(folder.Names(), expected);
}

} // namespace
} // namespace files
