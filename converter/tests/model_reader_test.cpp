#include "converter/velocity_model.h"

#include "converter/converter_error.h"
#include "converter/fixed_fields.h"

#include "converter/testing/model_text.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace converter {
namespace {

using testing::BlockText;
using testing::FlagLineText;
using testing::NodeLineText;
using testing::WorkedExampleText;

template <const ConverterProfile& P> struct ProfileOf {
  static constexpr const ConverterProfile& Profile = P;
};

template <typename T> class ModelReaderTest : public ::testing::Test {
protected:
  static constexpr ModelLimits Limits = T::Profile.Limits;
  using Model = VelocityModel<Limits>;

  ReadOutcome Read(const std::string& text, const BoundaryEcho& echo = {}) {
    LineReader input(MemorySource(text));
    return ReadVelocityModel(input, *model, echo);
  }

  // A model of `boundaries` boundaries, each block a single triple.
  static std::string Layers(int boundaries, bool lastFlagLine) {
    std::string text;
    for (int b = 1; b <= boundaries; ++b) {
      text += BlockText(b, {0, 100}, {double(b), double(b)}, b < boundaries || lastFlagLine);
      if (b < boundaries)
        text += BlockText(b, {0, 100}, {5, 5}) + BlockText(b, {100}, {6});
    }
    return text;
  }

  std::unique_ptr<Model> model = std::make_unique<Model>();
};

using Profiles = ::testing::Types<ProfileOf<CurrentProfile>, ProfileOf<LegacyProfile>>;
TYPED_TEST_SUITE(ModelReaderTest, Profiles);

TYPED_TEST(ModelReaderTest, WorkedExampleIsComplete) {
  ASSERT_EQ(this->Read(WorkedExampleText()), ReadOutcome::Complete);
  const auto& m = *this->model;
  EXPECT_EQ(m.BoundaryCount, 2);
  EXPECT_EQ(m.LayerCount, 1);
  EXPECT_EQ(m.BoundaryX[0][1], 50.0f);
  EXPECT_EQ(m.BoundaryX[0][3], 0.0f);
  EXPECT_EQ(m.BoundaryDepth[1][1], 12.0f);
  EXPECT_EQ(m.TopVelocity[0][1], 5.0f);
  EXPECT_EQ(m.BottomX[0][0], 100.0f);
  EXPECT_EQ(m.BottomVelocity[0][0], 6.0f);
}

TYPED_TEST(ModelReaderTest, EndOfModelRules) {
  const std::string bottomTwoTriples =
      BlockText(3, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 100}, std::vector<double>(11, 20.0), false);
  const std::string twoLayers =
      this->Layers(2, true) + BlockText(2, {0, 100}, {5, 5}) + BlockText(2, {100}, {6});
  const std::vector<std::pair<std::string, std::string>> unexpected = {
      {"empty file", ""},
      {"blank line read as the bottom's flag line", this->Layers(3, false) + "\n"},
      {"ends after a bottom-velocity block",
       this->Layers(2, true) + BlockText(2, {0, 100}, {5, 5}) + BlockText(2, {100}, {6})},
      {"ends inside a top-velocity block", this->Layers(1, true) + NodeLineText(1, {0, 100})},
      {"ends after a boundary's position line", twoLayers + NodeLineText(3, {0, 100})},
      {"ends after the second triple's position line of the bottom",
       twoLayers + NodeLineText(3, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}) +
           NodeLineText(1, std::vector<double>(10, 20.0)) + FlagLineText(10) +
           NodeLineText(3, {100})},
  };
  for (const auto& [name, text] : unexpected)
    EXPECT_EQ(this->Read(text), ReadOutcome::UnexpectedEnd) << name;

  ASSERT_EQ(this->Read(this->Layers(3, false)), ReadOutcome::Complete);
  EXPECT_EQ(this->model->BoundaryCount, 3);
  EXPECT_EQ(this->model->LayerCount, 2);

  ASSERT_EQ(this->Read(twoLayers + bottomTwoTriples), ReadOutcome::Complete);
  EXPECT_EQ(this->model->BoundaryCount, 3);
  EXPECT_EQ(this->model->BoundaryX[2][10], 100.0f);
  EXPECT_EQ(this->model->BoundaryDepth[2][10], 20.0f);

  // Ending where the first triple's flag line is due is complete too, continuation or not:
  // the model then holds that triple's nodes only.
  const std::string firstTriple = NodeLineText(3, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}) +
                                  NodeLineText(1, std::vector<double>(10, 20.0));
  ASSERT_EQ(this->Read(twoLayers + firstTriple), ReadOutcome::Complete);
  EXPECT_EQ(this->model->BoundaryX[2][9], 9.0f);
  EXPECT_EQ(this->model->BoundaryX[2][10], 0.0f);
}

TYPED_TEST(ModelReaderTest, ContinuationFlag) {
  // 2 and 0 end the block alike: the next line is the top-velocity block.
  for (int flag : {0, 2, -1}) {
    const std::string text = NodeLineText(1, {0, 100}) + NodeLineText(flag, {1, 1}) +
                             FlagLineText(2) + BlockText(1, {0, 100}, {5, 5}) +
                             BlockText(1, {100}, {6}) + BlockText(2, {0, 100}, {9, 9}, false);
    ASSERT_EQ(this->Read(text), ReadOutcome::Complete) << flag;
    EXPECT_EQ(this->model->TopVelocity[0][0], 5.0f) << flag;
  }

  // A flag of 1 on the 40th triple is not followed.
  std::string text;
  for (int k = 0; k < 40; ++k)
    text += NodeLineText(1, {double(k)}) + NodeLineText(1, {1}) + FlagLineText(1);
  text += BlockText(1, {0, 100}, {5, 5}) + BlockText(1, {100}, {6}) +
          BlockText(2, {0, 100}, {9, 9}, false);
  ASSERT_EQ(this->Read(text), ReadOutcome::Complete);
  EXPECT_EQ(this->model->BoundaryX[0][390], 39.0f);
  EXPECT_EQ(this->model->BoundaryX[0][391], 0.0f);
  EXPECT_EQ(this->model->TopX[0][1], 100.0f);
  EXPECT_EQ(this->model->BoundaryDepth[1][0], 9.0f);
}

TYPED_TEST(ModelReaderTest, LineEndsAndLongLines) {
  std::string crlf;
  for (char c : WorkedExampleText()) {
    if (c == '\n')
      crlf += '\r';
    crlf += c;
  }
  crlf.resize(crlf.size() - 2); // and the last line without any line end
  ASSERT_EQ(this->Read(crlf), ReadOutcome::Complete);
  EXPECT_EQ(this->model->BoundaryDepth[1][1], 12.0f);

  // Columns past 73 are never looked at, however long the line.
  std::string longLines;
  std::string line;
  for (char c : WorkedExampleText()) {
    if (c != '\n') {
      line += c;
      continue;
    }
    line.resize(73, ' ');
    longLines += line + std::string(200000, '#') + '\n';
    line.clear();
  }
  EXPECT_EQ(this->Read(longLines), ReadOutcome::Complete);
}

TYPED_TEST(ModelReaderTest, CtrlZEndsTheFileAtItsLine) {
  // In the flag line of the bottom boundary: complete, whatever follows.
  ASSERT_EQ(this->Read(WorkedExampleText() + "      0\x1a\n junk\n"), ReadOutcome::Complete);
  EXPECT_EQ(this->model->BoundaryCount, 2);
  // A DOS file's trailing end mark where the bottom boundary's flag line would be.
  ASSERT_EQ(this->Read(WorkedExampleText() + "\x1a"), ReadOutcome::Complete);
  ASSERT_EQ(this->Read(WorkedExampleText() + "\x1a\r\n"), ReadOutcome::Complete);
  // In any other line: the model ended early.
  EXPECT_EQ(this->Read(BlockText(1, {0, 100}, {0, 0}) + " 1 \x1a"), ReadOutcome::UnexpectedEnd);
}

TYPED_TEST(ModelReaderTest, EchoesLabelThenContinuationOfBoundaryTriples) {
  std::vector<std::pair<EchoItem, std::int32_t>> echoed;
  const BoundaryEcho echo = [&](EchoItem item, std::int32_t v) { echoed.emplace_back(item, v); };
  const std::string text =
      BlockText(7, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 100}, std::vector<double>(11, 0)) +
      BlockText(1, {0, 100}, {5, 5}) + BlockText(1, {100}, {6}) +
      BlockText(2, {0, 100}, {9, 9}, false);
  ASSERT_EQ(this->Read(text, echo), ReadOutcome::Complete);
  const std::vector<std::pair<EchoItem, std::int32_t>> expected = {
      {EchoItem::Label, 7},        {EchoItem::Continuation, 1}, {EchoItem::Label, 7},
      {EchoItem::Continuation, 0}, {EchoItem::Label, 2},        {EchoItem::Continuation, 0}};
  EXPECT_EQ(echoed, expected);

  // A line with a bad field is not echoed.
  echoed.clear();
  EXPECT_THROW((void)this->Read(NodeLineText(1, {0}) + " 0    1.x\n", echo), FieldError);
  EXPECT_EQ(echoed.size(), 1u);
}

TYPED_TEST(ModelReaderTest, ModelPastMaxBoundariesIsRefused) {
  const int max = this->Limits.MaxBoundaries;
  ASSERT_EQ(this->Read(this->Layers(max, false)), ReadOutcome::Complete);
  EXPECT_EQ(this->model->BoundaryCount, max);
  EXPECT_EQ(this->model->LayerCount, max - 1);
  EXPECT_EQ(this->model->BoundaryDepth[static_cast<std::size_t>(max - 1)][0], float(max));

  for (const std::string& tail : {std::string(), BlockText(max, {0, 100}, {5, 5})}) {
    try {
      (void)this->Read(this->Layers(max, true) + tail);
      FAIL() << "no ModelLimitError";
    } catch (const ModelLimitError& error) {
      const std::string report = error.what();
      EXPECT_NE(report.find("boundary " + std::to_string(max)), std::string::npos) << report;
      EXPECT_NE(report.find("at most " + std::to_string(max) + " boundaries"), std::string::npos)
          << report;
    }
  }
}

TYPED_TEST(ModelReaderTest, ReadingStartsFromZero) {
  ASSERT_EQ(this->Read(this->Layers(3, false)), ReadOutcome::Complete);
  ASSERT_EQ(this->Read(WorkedExampleText()), ReadOutcome::Complete);
  EXPECT_EQ(this->model->BoundaryX[2][1], 0.0f);
  EXPECT_EQ(this->model->BoundaryX[0][2], 100.0f);
}

TEST(ModelReader, ReadFailureIsReportedWithTheLine) {
  const std::string first = WorkedExampleText().substr(0, 150);
  bool served = false;
  LineReader input([&](std::span<char> buffer) -> std::size_t {
    if (served)
      throw ConverterError("cannot read \"v.in\": Input/output error");
    served = true;
    std::copy(first.begin(), first.end(), buffer.begin());
    return first.size();
  });
  auto model = std::make_unique<VelocityModel<CurrentProfile.Limits>>();
  try {
    (void)ReadVelocityModel(input, *model);
    FAIL() << "no error";
  } catch (const ConverterError& error) {
    EXPECT_NE(std::string(error.what()).find("Input/output error (after line "), std::string::npos)
        << error.what();
  }
}

TEST(ModelReader, EndlessFirstLineIsAFieldError) {
  LineReader input([](std::span<char> buffer) {
    std::fill(buffer.begin(), buffer.end(), '\0');
    return buffer.size();
  });
  auto model = std::make_unique<VelocityModel<CurrentProfile.Limits>>();
  try {
    (void)ReadVelocityModel(input, *model);
    FAIL() << "no error";
  } catch (const FieldError& error) {
    EXPECT_EQ(error.LineNumber, 1);
    EXPECT_EQ(error.FirstColumn, 1);
  }
}

} // namespace
} // namespace converter
