#include "model/v_in_writer.h"

#include "converter/line_reader.h"
#include "converter/node_counts.h"
#include "converter/velocity_model.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>

namespace model {
namespace {

constexpr auto Limits = converter::CurrentProfile.Limits;
using ReadModel = converter::VelocityModel<Limits>;

TEST(VInField, SevenColumnsWithThePointAndTheDecimalsThatFit) {
  const struct {
    double Value;
    int Decimals;
    const char* Text;
  } cases[] = {
      {0.0, 2, "   0.00"},     {-0.0, 2, "   0.00"},     {235.0, 2, " 235.00"},
      {2154.07, 2, "2154.07"}, {12345.6, 2, "12345.6"},  {99999.94, 2, "99999.9"},
      {999999.0, 2, ""},       {0.235, 5, "0.23500"},    {12.3456789, 5, "12.3457"},
      {-3.25, 5, "-3.2500"},   {0.000004, 5, "0.00000"}, {2.5, 9, "2.50000"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(VInField(c.Value, c.Decimals), c.Text) << c.Value;
  EXPECT_EQ(VInField(1e300, 2), "");
  EXPECT_EQ(VInField(std::numeric_limits<double>::quiet_NaN(), 2), "");
}

SectionModel TwoLayers(std::size_t nodes) {
  SectionModel section;
  for (std::size_t i = 0; i < nodes; ++i)
    section.X.push_back(2.5 * static_cast<double>(i));
  section.Decimals = 5;
  std::vector<double> surface(nodes, 0.0);
  std::vector<double> refractor;
  for (std::size_t i = 0; i < nodes; ++i)
    refractor.push_back(10.0 + 0.01 * static_cast<double>(i));
  section.BoundaryDepth = {surface, refractor, std::vector<double>(nodes, 30.0)};
  section.Velocity = {600.0, 2200.0};
  section.BoundaryFlag = {0, 1, 0};
  return section;
}

// veltab's own reader takes the text back whole: every node, the counts its right end gives.
TEST(WriteVIn, ReadBackByTheConvertersReader) {
  for (std::size_t nodes : {2u, 10u, 11u, 96u, 400u}) {
    const SectionModel section = TwoLayers(nodes);
    std::string text;
    ASSERT_EQ(WriteVIn(section, text), VInStatus::Written);
    converter::LineReader reader(converter::MemorySource(text));
    const auto read = std::make_unique<ReadModel>();
    ASSERT_EQ(converter::ReadVelocityModel(reader, *read), converter::ReadOutcome::Complete)
        << nodes;
    ASSERT_EQ(read->BoundaryCount, 3);
    const float right = converter::FindRightEnd(*read, converter::CurrentProfile);
    EXPECT_EQ(right, static_cast<float>(section.X.back()));
    const auto counts = converter::CountNodes(*read, right);
    for (std::size_t b = 0; b < 3; ++b) {
      ASSERT_EQ(counts.BoundaryNodeCount[b], static_cast<std::int32_t>(nodes)) << nodes;
      for (std::size_t i = 0; i < nodes; ++i) {
        EXPECT_EQ(read->BoundaryX[b][i], static_cast<float>(section.X[i]));
        EXPECT_NEAR(read->BoundaryDepth[b][i], section.BoundaryDepth[b][i], 1e-4);
      }
    }
    for (std::size_t l = 0; l < 2; ++l) {
      EXPECT_EQ(counts.TopNodeCount[l], 2);
      EXPECT_EQ(counts.BottomNodeCount[l], 2);
      EXPECT_EQ(read->TopVelocity[l][0], static_cast<float>(section.Velocity[l]));
      EXPECT_EQ(read->BottomVelocity[l][1], static_cast<float>(section.Velocity[l]));
      EXPECT_EQ(read->TopX[l][1], static_cast<float>(section.X.back()));
    }
  }
}

TEST(WriteVIn, RefusesWhatTheTextCannotHoldAndWritesNothing) {
  const struct {
    const char* Name;
    void (*Spoil)(SectionModel&);
    VInStatus Expected;
  } cases[] = {
      {"OneNode", [](SectionModel& s) { s = TwoLayers(1); }, VInStatus::BadShape},
      {"DepthsShort", [](SectionModel& s) { s.BoundaryDepth[1].pop_back(); }, VInStatus::BadShape},
      {"VelocityMissing", [](SectionModel& s) { s.Velocity.pop_back(); }, VInStatus::BadShape},
      {"TooManyNodes", [](SectionModel& s) { s = TwoLayers(401); }, VInStatus::TooManyNodes},
      {"Negative", [](SectionModel& s) { s.X[0] = -1.0; }, VInStatus::BadPosition},
      {"Unordered", [](SectionModel& s) { std::swap(s.X[1], s.X[2]); }, VInStatus::BadPosition},
      {"SameText", [](SectionModel& s) { s.X[2] = s.X[1] + 1e-6; }, VInStatus::BadPosition},
      {"WideDepth", [](SectionModel& s) { s.BoundaryDepth[2][0] = 1e7; }, VInStatus::TooWide},
      {"WideVelocity", [](SectionModel& s) { s.Velocity[1] = 1e8; }, VInStatus::TooWide},
      {"VelocityRoundsToZero", [](SectionModel& s) { s.Velocity[0] = 4e-6; },
       VInStatus::BadVelocity},
  };
  for (const auto& c : cases) {
    SectionModel section = TwoLayers(12);
    c.Spoil(section);
    std::string text = "sentinel";
    EXPECT_EQ(WriteVIn(section, text), c.Expected) << c.Name;
    EXPECT_EQ(text, "sentinel") << c.Name;
  }
}

} // namespace
} // namespace model
