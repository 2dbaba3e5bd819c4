#include "platform/forms/str_to_float.h"
#include "platform/forms/testing/float_checks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

namespace {

TEST(StrToFloat, AcceptsTheDocumentedSyntax) {
  struct Case {
    const char* text;
    double value;
  };
  const Case cases[] = {
      {"0", 0.0},         {"1", 1.0},      {"-3.7", -3.7},   {"+2.5", 2.5},
      {"0.1", 0.1},       {".5", 0.5},     {"5.", 5.0},      {"1e3", 1000.0},
      {"1.5E-3", 0.0015}, {"2e+2", 200.0}, {"  12  ", 12.0}, {"0.0005", 0.0005},
      {"3.2e4", 32000.0}, {"007", 7.0},    {"1e-400", 0.0},  {"-0", -0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    double v = StrToFloat(c.text);
    EXPECT_EQ(v, c.value);
    EXPECT_EQ(std::signbit(v), std::signbit(c.value));
  }
}

TEST(StrToFloat, RejectsOtherTextNamingIt) {
  for (const char* text : {"abc", "", " ", "1,5", "1.2.3", "1e", "1e+", "e5", ".", "+-1", "0x10",
                           "inf", "nan", "1 2", "12abc", "--1", "\t1", "1e10x"}) {
    SCOPED_TRACE(text);
    try {
      StrToFloat(text);
      ADD_FAILURE() << "no error";
    } catch (const EConvertError& e) {
      EXPECT_EQ(std::string(e.what()),
                std::string("'") + text + "' is not a valid floating point value");
    }
  }
  EXPECT_EQ(ConvertErrorText("abc"), "'abc' is not a valid floating point value");
}

// Numbers too large for their field say so, rather than that they are no number.
TEST(StrToFloat, OutOfRangeIsNamedAsSuch) {
  struct Case {
    const char* text;
    std::function<void(const std::string&)> convert;
    const char* message;
  };
  auto toDouble = [](const std::string& t) { (void)StrToFloat(t); };
  auto toSingle = [](const std::string& t) { (void)StrToSingle(t); };
  auto toInt = [](const std::string& t) { (void)StrToTruncatedInt32(t); };
  const Case cases[] = {
      {"1e999", toDouble, "'1e999' is out of range for a floating point value"},
      {"-1e400", toDouble, "'-1e400' is out of range for a floating point value"},
      {"1e40", toSingle, "'1e40' is out of range for a floating point value"},
      {"-3.5e38", toSingle, "'-3.5e38' is out of range for a floating point value"},
      {"1e10", toInt, "'1e10' is out of range for an integer value"},
      {"-2147483649", toInt, "'-2147483649' is out of range for an integer value"},
      {"1e999", toInt, "'1e999' is out of range for a floating point value"},
      {"1e10x", toInt, "'1e10x' is not a valid floating point value"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      c.convert(c.text);
      ADD_FAILURE() << "no error";
    } catch (const EConvertError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

TEST(StrToFloat, SingleIsRoundedOnceAndRangeChecked) {
  EXPECT_EQ(StrToSingle("0.1"), 0.1f);
  EXPECT_EQ(StrToSingle("3.4028235e38"), std::numeric_limits<float>::max());
  EXPECT_EQ(StrToSingle("1e-50"), 0.0f);
  // Fits a double, not a float: a conversion error, never an infinity.
  EXPECT_THROW(StrToSingle("1e39"), EConvertError);
  EXPECT_THROW(StrToSingle("-3.5e38"), EConvertError);
  EXPECT_THROW(StrToSingle("abc"), EConvertError);
}

TEST(StrToFloat, TruncatedInt32) {
  EXPECT_EQ(StrToTruncatedInt32("2.9"), 2);
  EXPECT_EQ(StrToTruncatedInt32("-3.7"), -3);
  EXPECT_EQ(StrToTruncatedInt32("10"), 10);
  EXPECT_EQ(StrToTruncatedInt32("2147483647.9"), 2147483647);
  EXPECT_EQ(StrToTruncatedInt32("-2147483648.5"), -2147483647 - 1);
  EXPECT_THROW(StrToTruncatedInt32("2147483648"), EConvertError);
  EXPECT_THROW(StrToTruncatedInt32("-1e10"), EConvertError);
}

TEST(FloatChecks, RaiseInsteadOfInfinityOrNaN) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(CheckedDivide(1.0, 4.0), 0.25);
  EXPECT_THROW(CheckedDivide(1.0, 0.0), EZeroDivide);
  EXPECT_THROW(CheckedDivide(-1.0, -0.0), EZeroDivide);
  EXPECT_THROW(CheckedDivide(0.0, 0.0), EInvalidOp);
  EXPECT_THROW(CheckedDivide(nan, 1.0), EInvalidOp);
  EXPECT_THROW(CheckedDivide(1e300, 1e-300), EOverflow);
  EXPECT_THROW(CheckedValue(inf), EOverflow);
  EXPECT_THROW(CheckedValue(nan), EInvalidOp);
  EXPECT_EQ(CheckedSingle(0.1), 0.1f);
  EXPECT_EQ(CheckedSingle(3.4028235e38), std::numeric_limits<float>::max());
  EXPECT_THROW(CheckedSingle(3.5e38), EOverflow);
  EXPECT_THROW(CheckedSingle(-1e39), EOverflow);
  EXPECT_EQ(std::string(EZeroDivide().what()), "Floating point division by zero");
}

} // namespace
