// File > Import SEG-Y...: a big-endian IBM file chosen, converted beside itself and opened
// as File > Open opens a file; a refusal in a box; a cancelled conversion leaves nothing.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "viewer/gather_window.h"
#include "viewer/headers_window.h"
#include "viewer/import_segy.h"
#include "viewer/load_message.h"
#include "viewer/tests/viewer_fixture.h"

namespace {

using ImportTest = ViewerTest;

void Put(std::vector<unsigned char>& b, std::size_t at, int width, std::uint32_t v) {
  for (int i = 0; i < width; ++i)
    b[at + static_cast<std::size_t>(i)] = static_cast<unsigned char>(v >> (8 * (width - 1 - i)));
}

// An IBM float of a whole number below 2^24: exact.
std::uint32_t IbmOf(std::uint32_t v) {
  if (v == 0)
    return 0;
  std::uint32_t exponent = 0;
  while ((v >> (4 * exponent)) != 0)
    ++exponent;
  return ((64 + exponent) << 24) | (v << (4 * (6 - exponent)));
}

// NumberedTraces as the standard writes them: big-endian, IBM floats, EBCDIC text.
std::vector<unsigned char> BigEndianNumberedTraces(int traces, int samples) {
  const std::size_t record = 240 + 4 * static_cast<std::size_t>(samples);
  std::vector<unsigned char> b(3600 + static_cast<std::size_t>(traces) * record, 0);
  std::fill(b.begin(), b.begin() + 3200, 0x40);
  Put(b, 3216, 2, 1000);
  Put(b, 3220, 2, static_cast<std::uint32_t>(samples));
  Put(b, 3224, 2, 1);
  for (int t = 0; t < traces; ++t) {
    const std::size_t at = 3600 + static_cast<std::size_t>(t) * record;
    Put(b, at + 28, 2, 1);
    for (int i = 0; i < samples; ++i)
      Put(b, at + 240 + 4 * static_cast<std::size_t>(i), 4,
          IbmOf(static_cast<std::uint32_t>(100 * t + i)));
  }
  return b;
}

std::string WriteBytes(const std::string& beside, const std::string& name,
                       const std::vector<unsigned char>& bytes) {
  const std::string path = (std::filesystem::path(beside).parent_path() / name).string();
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  return path;
}

std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(ImportTest, ChosenFileIsConvertedBesideItselfAndOpens) {
  const std::string anchor = Write("anchor.sgy", NumberedTraces(1, 4));
  const std::string input = WriteBytes(anchor, "line 7.sgy", BigEndianNumberedTraces(3, 16));
  const std::string proposed =
      (std::filesystem::path(input).parent_path() / "line 7_pc.sgy").string();
  EXPECT_EQ(ProposedImportName(input), proposed);
  dialogs.OpenAnswers.push_back(input);
  dialogs.SaveAnswers.push_back(proposed);

  Wavoview->ImportItem->Click();
  Settle();

  ASSERT_EQ(dialogs.Opens.size(), 1U);
  EXPECT_EQ(dialogs.Opens[0].Title, ImportCaption) << "not Open's title";
  ASSERT_EQ(dialogs.Saves.size(), 1U);
  EXPECT_EQ(dialogs.Saves[0].FileName, proposed);
  EXPECT_EQ(dialogs.Saves[0].Title, ImportCaption);
  EXPECT_TRUE(TakeMessages().empty());
  EXPECT_TRUE(std::filesystem::exists(proposed));
  EXPECT_EQ(Form1->Caption(), proposed) << "opened as File > Open opens it";
  EXPECT_TRUE(Form1->Visible());
  ExpectTrace(SeriesPoints(*Form1->Series1), TracePoints(1, 16), "trace 1 of the import");
  EXPECT_EQ(Wavoview->ImportItem->Caption(), "&Import SEG-Y...");
}

TEST_F(ImportTest, WarningsShowInABoxAndTheFileStillOpens) {
  const std::string anchor = Write("anchor.sgy", NumberedTraces(1, 4));
  std::vector<unsigned char> bytes = BigEndianNumberedTraces(3, 16);
  bytes.resize(bytes.size() - 5); // the last record cut short
  const std::string input = WriteBytes(anchor, "cut.sgy", bytes);
  dialogs.OpenAnswers.push_back(input);
  dialogs.SaveAnswers.push_back(ProposedImportName(input));

  Wavoview->ImportItem->Click();
  Settle();

  ASSERT_EQ(dialogs.Messages.size(), 1U);
  EXPECT_EQ(dialogs.Messages[0].Text, input +
                                          " ends with an incomplete record of 299 bytes (a whole "
                                          "one has 304); it is left out");
  EXPECT_EQ(Form1->Caption(), ProposedImportName(input));
  ExpectTrace(SeriesPoints(*Form1->Series1), TracePoints(1, 16), "trace 1 of the import");
}

TEST_F(ImportTest, RefusalIsShownInABoxAndNothingOpens) {
  // Already in PC format: segy-to-pc's refusal, word for word.
  const std::string input = Write("pc.sgy", NumberedTraces(2, 8));
  const std::string output = ProposedImportName(input);
  dialogs.OpenAnswers.push_back(input);
  dialogs.SaveAnswers.push_back(output);

  Wavoview->ImportItem->Click();
  Settle();

  ASSERT_EQ(dialogs.Messages.size(), 1U);
  EXPECT_EQ(dialogs.Messages[0].Caption, ImportCaption);
  EXPECT_EQ(dialogs.Messages[0].Text.rfind(input + ": it is already in PC format", 0), 0U)
      << dialogs.Messages[0].Text;
  EXPECT_FALSE(std::filesystem::exists(output));
  EXPECT_FALSE(Form1->Visible());
}

TEST_F(ImportTest, CancelInEitherDialogOrDuringTheConversionLeavesNoFile) {
  const std::string anchor = Write("anchor.sgy", NumberedTraces(1, 4));
  const std::string folder = std::filesystem::path(anchor).parent_path().string();
  // Long enough for several buffers of the conversion.
  const std::string input = WriteBytes(anchor, "long.sgy", BigEndianNumberedTraces(600, 1000));
  const std::vector<std::string> before = Names(folder);

  dialogs.OpenAnswers.push_back(std::nullopt);
  Wavoview->ImportItem->Click();
  dialogs.OpenAnswers.push_back(input);
  dialogs.SaveAnswers.push_back(std::nullopt);
  Wavoview->ImportItem->Click();
  EXPECT_TRUE(dialogs.ProgressSteps.empty());

  dialogs.OpenAnswers.push_back(input);
  dialogs.SaveAnswers.push_back(ProposedImportName(input));
  dialogs.CancelAtStep = 1;
  Wavoview->ImportItem->Click();
  Settle();
  EXPECT_EQ(dialogs.ProgressCaptions, std::vector<std::string>{ImportCaption});
  EXPECT_EQ(dialogs.ProgressSteps.size(), 2U) << "no step after the cancel";
  EXPECT_TRUE(TakeMessages().empty());
  EXPECT_EQ(Names(folder), before) << "no output, no temporary";
  EXPECT_FALSE(Form1->Visible());
}

// File > Open of a big-endian file: the designed refusal, then the offer to import it. No
// leaves every window on the file it showed; Yes imports it and opens the copy everywhere.
TEST_F(ImportTest, OpenOfABigEndianFileOffersItsImportAndLeavesTheWindowsAsTheyWere) {
  const std::string shown = Write("shown.sgy", NumberedTraces(4, 16));
  const std::string big = WriteBytes(shown, "big.sgy", BigEndianNumberedTraces(3, 16));
  Open(shown);
  Wavoview->GatherItem->Click();
  Wavoview->HeadersItem->Click();
  Settle();
  const Points before = SeriesPoints(*Form1->Series1);
  ASSERT_FALSE(before.empty());
  const auto expectShown = [&](const std::string& path, const char* what) {
    EXPECT_EQ(Form1->Caption(), path) << what;
    EXPECT_EQ(GatherForm->FilePath(), path) << what;
    EXPECT_EQ(GatherForm->Gather1->TraceCount(), path == shown ? 4 : 3) << what;
    EXPECT_EQ(HeadersForm->FilePath(), path) << what;
    EXPECT_EQ(HeadersForm->TraceGrid->RowCount(), path == shown ? 4 : 3) << what;
    EXPECT_EQ(Form1->Chart1->Notice(), "") << what;
  };

  dialogs.MessageAnswers = {IDOK, IDNO};
  Open(big);
  ASSERT_EQ(dialogs.Messages.size(), 2U);
  EXPECT_EQ(dialogs.Messages[0].Text, message_text::BadFormatCode) << "as designed";
  EXPECT_EQ(dialogs.Messages[0].Caption, MessageBoxCaption);
  EXPECT_EQ(dialogs.Messages[1].Text, "big.sgy" + std::string(ImportOffer));
  EXPECT_EQ(dialogs.Messages[1].Caption, ImportCaption);
  EXPECT_EQ(dialogs.Messages[1].Flags & 0xF, MB_YESNO);
  EXPECT_TRUE(dialogs.Saves.empty());
  expectShown(shown, "after No");
  EXPECT_EQ(SeriesPoints(*Form1->Series1), before);
  TakeMessages();

  dialogs.MessageAnswers = {IDOK, IDYES};
  dialogs.SaveAnswers.push_back(ProposedImportName(big));
  Open(big);
  Settle();
  EXPECT_EQ(TakeMessages().size(), 2U);
  ASSERT_EQ(dialogs.Saves.size(), 1U);
  EXPECT_EQ(dialogs.Saves[0].FileName, ProposedImportName(big));
  expectShown(ProposedImportName(big), "after Yes");
  ExpectTrace(SeriesPoints(*Form1->Series1), TracePoints(1, 16), "trace 1 of the import");
}

// Where the input's folder cannot take the copy (read-only, or gone), the home folder.
TEST_F(ImportTest, AFolderThatCannotBeWrittenProposesTheHomeFolder) {
  const std::string anchor = Write("anchor.sgy", NumberedTraces(1, 4));
  const std::filesystem::path folder = std::filesystem::path(anchor).parent_path();
  const std::filesystem::path locked = folder / "locked";
  const std::filesystem::path home = folder / "home";
  std::filesystem::create_directories(locked);
  std::filesystem::create_directories(home);
  const std::string readOnly = WriteBytes((locked / "x").string(), "shot.segy", {});
  ::chmod(locked.c_str(), 0555);
  const char* saved = std::getenv("HOME");
  const std::string previous = saved != nullptr ? saved : "";
  ::setenv("HOME", home.c_str(), 1);
  EXPECT_EQ(ProposedImportName((folder / "gone" / "shot.segy").string()),
            (home / "shot_pc.sgy").string());
  if (::geteuid() != 0) { // root writes into read-only folders
    EXPECT_EQ(ProposedImportName(readOnly), (home / "shot_pc.sgy").string());
  }
  ::setenv("HOME", previous.c_str(), 1);
  ::chmod(locked.c_str(), 0755);
}

} // namespace
