#include "seg2/keyword_strings.h"

#include <gtest/gtest.h>

#include <cmath>

namespace seg2 {
namespace {

using namespace std::string_literals;

TEST(KeywordStrings, SplitsAsFieldFilesWriteThem) {
  const struct {
    std::string Text, Keyword, Value;
  } cases[] = {
      {"SAMPLE_INTERVAL 0.000125", "SAMPLE_INTERVAL", "0.000125"},
      {"sample_interval\t 0.0005 ", "SAMPLE_INTERVAL", "0.0005"},
      {"  DELAY   -0.010\0\0"s, "DELAY", "-0.010"},
      {"NOTE\nFIRST LINE\nSECOND", "NOTE", "FIRST LINE\nSECOND"},
      {"END_OF_GROUP", "END_OF_GROUP", ""},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    const KeywordString s = SplitKeyword(7, c.Text);
    EXPECT_EQ(s.Keyword, c.Keyword) << c.Text;
    EXPECT_EQ(s.Value, c.Value) << c.Text;
    EXPECT_EQ(s.Text, c.Text);
    EXPECT_EQ(s.Offset, 7);
  }
}

TEST(KeywordStrings, DecimalsAreExactOrRefused) {
  const struct {
    const char* Text;
    bool Valid;
    std::int64_t Digits;
    int Exponent;
  } cases[] = {
      {"0.000125", true, 125, -6}, {"1.25E-4", true, 125, -6}, {"+12.50", true, 125, -1},
      {"-0.010", true, -1, -2},    {"100", true, 1, 2},        {".5", true, 5, -1},
      {"5.", true, 5, 0},          {"0", true, 0, 0},          {"-0.000", true, 0, 0},
      {"1e+3", true, 1, 3},        {"", false, 0, 0},          {".", false, 0, 0},
      {"1.2.3", false, 0, 0},      {"12A", false, 0, 0},       {"1e", false, 0, 0},
      {"0x10", false, 0, 0},       {" 1", false, 0, 0},        {"1234567890123456789", false, 0, 0},
      {"1e999", false, 0, 0},      {"--1", false, 0, 0},
  };
  for (const auto& c : cases) {
    const std::optional<Decimal> d = ParseDecimal(c.Text);
    ASSERT_EQ(d.has_value(), c.Valid) << c.Text;
    if (d) {
      EXPECT_EQ(d->Digits, c.Digits) << c.Text;
      EXPECT_EQ(d->Exponent, c.Exponent) << c.Text;
      EXPECT_EQ(d->Value, std::stod(c.Text)) << c.Text;
    }
  }
}

TEST(KeywordStrings, ScaledIntegersRefuseWhatTheUnitCannotHold) {
  const auto scaled = [](const char* text, int power) {
    return ScaledInteger(*ParseDecimal(text), power);
  };
  EXPECT_EQ(scaled("0.000125", 6), 125); // microseconds
  EXPECT_EQ(scaled("0.0000125", 6), std::nullopt);
  EXPECT_EQ(scaled("-0.010", 3), -10); // milliseconds
  EXPECT_EQ(scaled("0.0125", 3), std::nullopt);
  EXPECT_EQ(scaled("12.34", 2), 1234); // centimetres
  EXPECT_EQ(scaled("1e18", 2), std::nullopt);
  EXPECT_EQ(scaled("0", 9), 0);
}

TEST(KeywordStrings, NoteLinesCutAtTheDeclaredTerminatorOnly) {
  EXPECT_EQ(NoteLines("A\r\nB  \r\n\r\nC", "\r\n"), (std::vector<std::string>{"A", "B", "", "C"}));
  // A CR LF in a file that declares LF still ends its lines cleanly.
  EXPECT_EQ(NoteLines("A\r\nB", "\n"), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(NoteLines("A\nB", ""), (std::vector<std::string>{"A\nB"}));
  EXPECT_EQ(Words(" 12.5\t0  101.25\0"s), (std::vector<std::string_view>{"12.5", "0", "101.25"}));
}

} // namespace
} // namespace seg2
