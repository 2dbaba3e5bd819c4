#include "converter/console_text.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace converter {
namespace {

TEST(EchoLine, IntegerRightAlignedInElevenColumns) {
  EXPECT_EQ(EchoLine(EchoItem::Label, 1), " layer:           1");
  EXPECT_EQ(EchoLine(EchoItem::Label, 1).size(), 19u);
  EXPECT_EQ(EchoLine(EchoItem::Continuation, 0), " control:           0");
  EXPECT_EQ(EchoLine(EchoItem::Continuation, 0).size(), 21u);
  EXPECT_EQ(EchoLine(EchoItem::Label, -5), " layer:          -5");
  EXPECT_EQ(EchoLine(EchoItem::Continuation, INT32_MIN), " control: -2147483648");
}

} // namespace
} // namespace converter
