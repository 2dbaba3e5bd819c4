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

// A keyboard that types the same character for ever.
class EndlessTyping : public std::streambuf {
public:
  explicit EndlessTyping(char c) : c_(c) {}

protected:
  int_type underflow() override {
    setg(&c_, &c_, &c_ + 1);
    return traits_type::to_int_type(c_);
  }

private:
  char c_;
};

TEST(ReadDistanceShift, LineLengthIsBounded) {
  const std::string longest(MaxTypedLineLength - 2, '0');
  std::istringstream keyboard(std::string(100000, '\n') + longest + "7\n");
  EXPECT_EQ(ReadDistanceShift(keyboard), 7.0f) << "empty lines and a full line are fine";

  for (char c : {'1', ' ', '\0'}) {
    EndlessTyping endless(c);
    std::istream typed(&endless);
    try {
      (void)ReadDistanceShift(typed);
      FAIL() << "an endless line was accepted";
    } catch (const ConverterError& error) {
      const std::string report = error.what();
      EXPECT_NE(report.find("more than 4096 characters"), std::string::npos) << report;
      EXPECT_LT(report.size(), 400u) << report;
    }
  }
}

} // namespace
} // namespace converter
