#include "files/streamed_file.h"

#include "files/testing/scratch_folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>

namespace files {
namespace {

using testing::ScratchFolder;

constexpr TemporaryKind Kinds[] = {TemporaryKind::UnnamedWhereAvailable, TemporaryKind::Named};

WriteOptions With(TemporaryKind kind) {
  WriteOptions options;
  options.Temporary = kind;
  return options;
}

TEST(StreamedFile, KeepsHolesAndTakesTheFinalLength) {
  constexpr std::int64_t Far = std::int64_t{1} << 32; // past 4 GiB
  for (const TemporaryKind kind : Kinds) {
    ScratchFolder folder;
    StreamedFile file;
    ASSERT_EQ(file.Open(folder / "out", ExistingName::Refuse, With(kind)).Status,
              WriteStatus::Written);
    EXPECT_EQ(file.Unnamed(), kind == TemporaryKind::UnnamedWhereAvailable);
    ASSERT_EQ(file.WriteAt("head", 4, 0).Status, WriteStatus::Written);
    ASSERT_EQ(file.WriteAt("far", 3, Far).Status, WriteStatus::Written);
    EXPECT_FALSE(std::filesystem::exists(folder / "out")); // not before the commit
    ASSERT_EQ(file.Commit(Far + 4096).Status, WriteStatus::Written);
    struct stat info {};
    ASSERT_EQ(::stat((folder / "out").c_str(), &info), 0);
    EXPECT_EQ(info.st_size, Far + 4096);
    EXPECT_LT(info.st_blocks * 512, 1 << 20); // the holes stay holes
    std::ifstream in(folder / "out", std::ios::binary);
    char head[4] = {};
    char far[3] = {};
    in.read(head, sizeof head).seekg(Far).read(far, sizeof far);
    EXPECT_EQ(std::string(head, 4), "head");
    EXPECT_EQ(std::string(far, 3), "far");
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"out"});
  }
}

TEST(StreamedFile, PiecesWrittenInOneGoComeOutInOrder) {
  // More pieces than one system call takes, empty ones among them, after a prefix.
  std::vector<std::string> texts;
  std::string expected = "prefix";
  for (int i = 0; i < 1500; ++i) {
    texts.push_back(i % 7 == 0 ? std::string() : std::to_string(i) + ",");
    expected += texts.back();
  }
  std::vector<std::span<const unsigned char>> pieces;
  for (const std::string& t : texts)
    pieces.emplace_back(reinterpret_cast<const unsigned char*>(t.data()), t.size());
  ScratchFolder folder;
  StreamedFile file;
  ASSERT_EQ(file.Open(folder / "out", ExistingName::Refuse).Status, WriteStatus::Written);
  ASSERT_EQ(file.WriteAt("prefix", 6, 0).Status, WriteStatus::Written);
  ASSERT_EQ(file.WriteAt(pieces, 6).Status, WriteStatus::Written);
  ASSERT_EQ(file.Commit(static_cast<std::int64_t>(expected.size())).Status, WriteStatus::Written);
  EXPECT_EQ(folder.Read("out"), expected);
}

TEST(StreamedFile, AFileNeverCommittedLeavesNothing) {
  for (const TemporaryKind kind : Kinds) {
    ScratchFolder folder;
    {
      StreamedFile file;
      ASSERT_EQ(file.Open(folder / "out", ExistingName::Replace, With(kind)).Status,
                WriteStatus::Written);
      ASSERT_EQ(file.WriteAt("data", 4, 0).Status, WriteStatus::Written);
    }
    EXPECT_EQ(folder.Names(), std::vector<std::string>{});
  }
}

} // namespace
} // namespace files
