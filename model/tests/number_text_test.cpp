#include "model/number_text.h"

#include <gtest/gtest.h>

#include <limits>

namespace model {
namespace {

TEST(NumberText, EveryFiniteDoubleInFullAndNegativeZeroAsItShould) {
  EXPECT_EQ(FixedText(1.0005, 3), "1.000"); // 1.0005 lies just below the tie
  EXPECT_EQ(FixedText(-0.0, 2), "0.00");
  EXPECT_EQ(FixedText(-1e-9, 3), "-0.000");
  EXPECT_EQ(ShortestText(-0.0), "-0");
  EXPECT_EQ(ShortestText(0.1), "0.1");
  // A residual of a wild pick: all its digits, not a cut buffer.
  const std::string largest = FixedText(-std::numeric_limits<double>::max(), 3);
  EXPECT_EQ(largest.size(), 1u + 309u + 4u);
  EXPECT_EQ(largest.substr(0, 6), "-17976");
  EXPECT_EQ(largest.substr(largest.size() - 4), ".000");
  EXPECT_EQ(FixedText(1e300, 3).size(), 301u + 4u);
  // A position in a message: its shortest digits, never an exponent.
  EXPECT_EQ(PlainText(500000.0), "500000");
  EXPECT_EQ(PlainText(-2.5e-7), "-0.00000025");
  EXPECT_EQ(PlainText(-0.0), "0");
  EXPECT_EQ(PlainText(0.1), "0.1");
  EXPECT_EQ(PlainText(std::numeric_limits<double>::max()).size(), 309u);
}

} // namespace
} // namespace model
