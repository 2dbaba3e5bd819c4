#include "model/model_file.h"

#include <gtest/gtest.h>

#include "converter/binary_model.h"
#include "converter/line_reader.h"
#include "converter/node_counts.h"
#include "converter/testing/model_text.h"
#include "converter/velocity_model.h"

namespace model {
namespace {

TEST(ModelFile, TextAndTheBinaryVeltabWritesOfItGiveTheSameModel) {
  const std::string text = converter::testing::WorkedExampleText();
  LayeredModel fromText;
  ASSERT_EQ(ReadModelBytes(text, ModelUnits::Metres, fromText).Status, ModelFileStatus::Read);
  ASSERT_EQ(fromText.Layers.size(), 1u);
  EXPECT_EQ(fromText.Boundaries[1].Value, (std::vector<double>{10, 12}));

  converter::LineReader input(converter::MemorySource(text));
  converter::VelocityModel<converter::CurrentProfile.Limits> read;
  ASSERT_EQ(converter::ReadVelocityModel(input, read), converter::ReadOutcome::Complete);
  const auto counts = converter::CountNodes(read, converter::FindRightEnd(read, converter::CurrentProfile));
  const auto bytes = converter::EncodeBinaryModel(read, counts, 0.0f);
  LayeredModel fromBinary;
  const auto o = ReadModelBytes(std::string(bytes.begin(), bytes.end()), ModelUnits::Metres, fromBinary);
  ASSERT_EQ(o.Status, ModelFileStatus::Read) << ModelRefusalText(o);
  EXPECT_EQ(o.Kind, ModelFileKind::Binary);
  EXPECT_EQ(fromBinary, fromText);
}

}  // namespace
}  // namespace model
