#include "model/model_file.h"

#include <gtest/gtest.h>

#include "converter/testing/model_text.h"
#include "files/testing/scratch_folder.h"
#include "model/tests/binary_model_text.h"

namespace model {
namespace {

using model_test::BinaryOf;

TEST(ModelFile, TextAndTheBinaryVeltabWritesOfItGiveTheSameModel) {
  const std::string text = converter::testing::WorkedExampleText();
  LayeredModel fromText;
  ASSERT_EQ(ReadModelBytes(text, ModelUnits::Metres, fromText).Status, ModelFileStatus::Read);
  ASSERT_EQ(fromText.Layers.size(), 1u);
  EXPECT_EQ(fromText.Boundaries[1].Value, (std::vector<double>{10, 12}));

  LayeredModel fromBinary;
  const auto o = ReadModelBytes(BinaryOf(text), ModelUnits::Metres, fromBinary);
  ASSERT_EQ(o.Status, ModelFileStatus::Read) << ModelRefusalText(o);
  EXPECT_EQ(o.Kind, ModelFileKind::Binary);
  EXPECT_EQ(fromBinary, fromText);
}

// The worked example's v.bin with one 4-byte value changed.
std::string Changed(std::size_t value, std::uint32_t bits) {
  std::string bytes = BinaryOf(converter::testing::WorkedExampleText());
  for (std::size_t i = 0; i < 4; ++i)
    bytes[4 * value + i] = static_cast<char>((bits >> (8 * i)) & 0xff);
  return bytes;
}

TEST(ModelFile, RefusesABinaryVeltabCannotHaveWrittenAtTheByteOfTheFault) {
  const std::string good = BinaryOf(converter::testing::WorkedExampleText());
  struct Case {
    std::string Bytes;
    std::size_t Byte;
    std::string Why;
  } cases[] = {
      {Changed(0, 32), 0, "the boundary count 32 is not between 1 and 31"},
      {Changed(0, 0), 0, "the boundary count 0 is not between 1 and 31"},
      {Changed(2, 0), 8, "the node count of boundary 2 0 is not between 1 and 400"},
      {Changed(13, 2), 52, "the layer count 2 is not between 1 and 1"},
      {Changed(5, 0x7fc00000), 20, "the x of boundary 1 holds a value that is not a finite number"},
      {good.substr(0, 58), 56, "the file ends where the top-velocity node count of layer 1 is due"},
      {good + std::string(4, '\0'), good.size(), "4 bytes follow the end of the model"},
      {std::string(LargestBinaryModel() + 1, '\0'), LargestBinaryModel(), "past the largest v.bin"},
  };
  for (const Case& c : cases) {
    LayeredModel sentinel;
    sentinel.Boundaries = {{{3}, {3}}};
    const ModelFileOutcome o = ReadModelBytes(c.Bytes, ModelUnits::Metres, sentinel);
    EXPECT_EQ(o.Status, ModelFileStatus::BinaryRefused) << c.Why;
    EXPECT_EQ(o.Byte, c.Byte) << c.Why;
    EXPECT_EQ(ModelRefusalText(o).rfind("byte " + std::to_string(c.Byte) + ": ", 0), 0u)
        << ModelRefusalText(o);
    EXPECT_NE(ModelRefusalText(o).find(c.Why), std::string::npos) << ModelRefusalText(o);
    EXPECT_EQ(sentinel.Boundaries.size(), 1u);
  }
}

TEST(ModelFile, AFileIsReadAsItsBytesAre) {
  const files::testing::ScratchFolder folder;
  const auto write = [&](const char* name, const std::string& bytes) {
    folder.Write(name, bytes);
    return folder / name;
  };
  const std::string text = converter::testing::WorkedExampleText();
  for (const std::string& bytes : {text, BinaryOf(text), std::string("\0\0"), std::string(" 1")}) {
    LayeredModel fromFile, fromMemory;
    const auto a = ReadModelFile(write("model", bytes), ModelUnits::Metres, fromFile);
    const auto b = ReadModelBytes(bytes, ModelUnits::Metres, fromMemory);
    EXPECT_EQ(a.Status, b.Status);
    EXPECT_EQ(ModelRefusalText(a), ModelRefusalText(b));
    EXPECT_EQ(fromFile, fromMemory);
  }
  LayeredModel m;
  const auto folderRead = ReadModelFile(folder.Path(), ModelUnits::Metres, m);
  EXPECT_EQ(folderRead.Status, ModelFileStatus::Unreadable);
  EXPECT_NE(ModelRefusalText(folderRead).find("it is a directory"), std::string::npos);
}

} // namespace
} // namespace model
