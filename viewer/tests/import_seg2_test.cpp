// File > Import with SEG-2 shots: one shot converted and opened with its strings in the
// headers window's Text tab, several shots into one folder past a refused one, and a shot
// opened, named on the command line or dropped offered for import.
#include <filesystem>
#include <fstream>

#include "seg2/testing/seg2_writer.h"
#include "viewer/headers_window.h"
#include "viewer/import_segy.h"
#include "viewer/tests/viewer_fixture.h"

namespace {

using ImportSeg2Test = ViewerTest;

std::string WriteShot(const std::string& beside, const std::string& name,
                      const seg2::testing::FileSpec& spec) {
  const std::vector<unsigned char> bytes = seg2::testing::WriteSeg2(spec).Bytes;
  const std::string path = (std::filesystem::path(beside).parent_path() / name).string();
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  return path;
}

seg2::testing::FileSpec SmallShot(int number) {
  seg2::testing::ShotLook look;
  look.Samples = 500;
  look.ShotNumber = number;
  return seg2::testing::Shot(look);
}

TEST_F(ImportSeg2Test, OneShotOpensWithItsStringsInTheTextTab) {
  const std::string anchor = Write("anchor.sgy", NumberedTraces(1, 4));
  const std::string input = WriteShot(anchor, "1001.dat", SmallShot(1001));
  const std::string proposed = ProposedImportName(input);
  EXPECT_EQ(std::filesystem::path(proposed).filename(), "1001_pc.sgy");
  dialogs.OpenAnswers.push_back(input);
  dialogs.SaveAnswers.push_back(proposed);

  Wavoview->ImportItem->Click();
  Settle();

  ASSERT_EQ(dialogs.Opens.size(), 1U);
  EXPECT_TRUE(dialogs.Opens[0].MultiSelect);
  EXPECT_NE(dialogs.Opens[0].Filter.find("SEG-2 Files"), std::string::npos);
  EXPECT_TRUE(TakeMessages().empty());
  EXPECT_EQ(Form1->Caption(), proposed);
  EXPECT_EQ(Form1->Series1->Count(), 500);

  Wavoview->HeadersItem->Click();
  Settle();
  ASSERT_TRUE(HeadersForm->Visible());
  const std::string text = HeadersForm->TextMemo->Text();
  for (const char* line :
       {"C 1 SEG-2 FILE ", "INSTRUMENT FIELD RECORDER 24 SN 1187", "NOTE LINE 4 SPREAD A",
        "RECEIVER_STATION_NUMBER BY TRACE FROM 0: 101; 102"})
    EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;
}

TEST_F(ImportSeg2Test, SeveralShotsGoIntoOneFolderPastARefusedOne) {
  const std::string anchor = Write("anchor.sgy", NumberedTraces(1, 4));
  seg2::testing::FileSpec bad = SmallShot(1002);
  bad.Traces[3].Strings[8] = "SAMPLE_INTERVAL 0.001";
  const std::vector<std::string> inputs = {WriteShot(anchor, "1001.dat", SmallShot(1001)),
                                           WriteShot(anchor, "1002.dat", bad),
                                           WriteShot(anchor, "1003.DAT", SmallShot(1003))};
  const std::filesystem::path folder = std::filesystem::path(anchor).parent_path() / "pc";
  std::filesystem::create_directory(folder);
  std::ofstream(folder / "1003_pc.sgy") << "an older copy";
  dialogs.OpenFilesAnswers.push_back(inputs);
  dialogs.SaveAnswers.push_back((folder / "first.sgy").string());
  dialogs.MessageAnswers.push_back(IDOK); // replace the older copy

  Wavoview->ImportItem->Click();
  Settle();

  const std::vector<std::string> messages = TakeMessages();
  ASSERT_EQ(messages.size(), 2U);
  EXPECT_EQ(messages[0], ReplaceCopiesText(1, folder.string()));
  EXPECT_EQ(
      messages[1].rfind(FolderImportText(2, 3, folder.string()) + "\n" + inputs[1] + ": byte ", 0),
      0U)
      << messages[1];
  EXPECT_NE(messages[1].find("(trace 3): SAMPLE_INTERVAL"), std::string::npos) << messages[1];
  EXPECT_TRUE(std::filesystem::exists(folder / "first.sgy"));
  EXPECT_FALSE(std::filesystem::exists(folder / "1002_pc.sgy"));
  EXPECT_GT(std::filesystem::file_size(folder / "1003_pc.sgy"), 3600U);
  EXPECT_EQ(Form1->Caption(), (folder / "first.sgy").string());
}

// Two shots of one stem would share a copy, and the copy of x.dat would replace the x_pc.sgy
// chosen beside it: both are refused by name before anything is written, the rest convert.
TEST_F(ImportSeg2Test, NoCopyIsWrittenOverAFileChosenOrAnotherCopy) {
  const std::string anchor = Write("anchor.sgy", NumberedTraces(1, 4));
  seg2::testing::ShotLook look;
  look.Samples = 300;
  const seg2::testing::FileSpec shorter = seg2::testing::Shot(look);
  const std::vector<std::string> inputs = {
      WriteShot(anchor, "1001.dat", SmallShot(1001)), WriteShot(anchor, "1001.sg2", shorter),
      WriteShot(anchor, "x.dat", SmallShot(1002)), WriteShot(anchor, "x_pc.sgy", SmallShot(1003))};
  const std::filesystem::path folder = std::filesystem::path(anchor).parent_path();
  const auto bytes = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const std::string chosen = bytes(inputs[3]);
  const std::string first = ProposedImportName(inputs[0]);
  dialogs.OpenFilesAnswers.push_back(inputs);
  dialogs.SaveAnswers.push_back(first);

  Wavoview->ImportItem->Click();
  Settle();

  EXPECT_EQ(TakeMessages(),
            std::vector<std::string>{FolderImportText(2, 4, folder.string()) + "\n" +
                                     CopyOfBothText(inputs[1], first, inputs[0]) + "\n" +
                                     CopyOnInputText(inputs[2], inputs[3], inputs[3])})
      << "no question of copies to replace: none is";
  EXPECT_TRUE(bytes(inputs[3]) == chosen) << "the file chosen is as it was";
  EXPECT_GT(std::filesystem::file_size(folder / "x_pc_pc.sgy"), 3600U);
  EXPECT_EQ(Form1->Caption(), first);
  EXPECT_EQ(Form1->Series1->Count(), 500) << "the copy of 1001.dat, not of 1001.sg2";
}

// Open, a name on the command line and a drop all come through File > Open's own path.
TEST_F(ImportSeg2Test, AShotOpenedNamedOrDroppedIsOfferedForImport) {
  const std::string anchor = Write("anchor.sgy", NumberedTraces(3, 4));
  const std::string input = WriteShot(anchor, "2003.DAT", SmallShot(2003));
  const std::string offer = "2003.DAT" + std::string(Seg2ImportOffer);
  Open(anchor);
  TakeMessages();
  dialogs.MessageAnswers.push_back(IDNO);
  Open(input);
  EXPECT_EQ(TakeMessages(), std::vector<std::string>{offer})
      << "no refusal first: no design knew it";
  EXPECT_TRUE(dialogs.Saves.empty());
  EXPECT_FALSE(std::filesystem::exists(ProposedImportName(input)));
  EXPECT_EQ(Form1->Caption(), anchor) << "the windows stay on the file they showed";

  dialogs.MessageAnswers.push_back(IDYES);
  dialogs.SaveAnswers.push_back(ProposedImportName(input));
  Open(input);
  EXPECT_EQ(TakeMessages(), std::vector<std::string>{offer});
  EXPECT_EQ(Form1->Caption(), ProposedImportName(input));
  EXPECT_EQ(Form1->Series1->Count(), 500);

  // Dropped on any window, the first of several files dropped at once.
  for (TForm* form : std::initializer_list<TForm*>{Wavoview, Form2, HeadersForm}) {
    dialogs.MessageAnswers.push_back(IDNO);
    form->OnDropFiles({input, anchor});
    Settle();
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{offer}) << form->Name();
  }
}

} // namespace
