#include "converter/shift_input.h"

#include "converter/converter_error.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

namespace converter {
namespace {

TEST(ReadDistanceShift, FreeFormInput) {
  const std::pair<std::string, float> cases[] = {
      {"12 34\n", 12.0f},  {"/\n", 0.0f},       {",\n", 0.0f},     {"\n\n7\n", 7.0f},
      {"1.5e2\n", 150.0f}, {"10", 10.0f},       {"-5.5\n", -5.5f}, {" \t 3/4\n", 3.0f},
      {"12,5\n", 12.0f},   {"1.5+2\n", 150.0f}, {"2D1\n", 20.0f},  {"\r\n8\r\n", 8.0f},
      {"  / 9\n", 0.0f},   {"0.1\n", 0.1f},     {"-0\n", -0.0f},
  };
  for (const auto& [typed, shift] : cases) {
    std::istringstream keyboard(typed);
    const float read = ReadDistanceShift(keyboard);
    EXPECT_EQ(read, shift) << '"' << typed << '"';
    EXPECT_EQ(std::signbit(read), std::signbit(shift)) << '"' << typed << '"';
  }
}

TEST(ReadDistanceShift, InputErrors) {
  for (const std::string typed : {"abc\n", "", "\n\n  \n", "1e39\n", "1.2.3\n", "--1\n", "12a\n"}) {
    std::istringstream keyboard(typed);
    EXPECT_THROW((void)ReadDistanceShift(keyboard), ConverterError) << '"' << typed << '"';
  }
  std::istringstream keyboard("abc\n");
  try {
    (void)ReadDistanceShift(keyboard);
  } catch (const ConverterError& error) {
    EXPECT_NE(std::string(error.what()).find("\"abc\""), std::string::npos) << error.what();
  }
}

} // namespace
} // namespace converter
