#include "segy/parse_trace_number.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

struct Case {
  std::string text;
  std::int32_t expected;
};

TEST(ParseTraceNumber, ReadsSignAndLeadingDigitsAndIgnoresTheRest) {
  const Case cases[] = {
      {"", 0},
      {"abc", 0},
      {"x12", 0},
      {"1", 1},
      {"  12abc", 12},
      {"\t\n\v\f\r 7", 7},
      {"+5", 5},
      {"-3", -3},
      {"-", 0},
      {"+-4", 0},
      {"- 4", 0},
      {"007", 7},
      {"12 34", 12},
      {"3.9", 3},
      {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseTraceNumber(c.text), c.expected) << '"' << c.text << '"';
  }
}

TEST(ParseTraceNumber, OverlongNumbersSaturateRatherThanWrapOntoAnotherTrace) {
  // Wrapping 4294967297 in 32 bits would select trace 1.
  EXPECT_EQ(ParseTraceNumber("4294967297"), INT32_MAX);
  EXPECT_EQ(ParseTraceNumber("2147483648"), INT32_MAX);
  EXPECT_EQ(ParseTraceNumber("99999999999999999999999"), INT32_MAX);
  EXPECT_EQ(ParseTraceNumber("-2147483649"), INT32_MIN);
  EXPECT_EQ(ParseTraceNumber("-99999999999999999999999"), INT32_MIN);
}

} // namespace
