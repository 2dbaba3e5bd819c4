#include "converter/fixed_fields.h"
#include "converter/report_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cstdint>
#include <string>

namespace converter {
namespace {

struct RealCase {
  std::string Field;
  FieldStatus Status;
  float Value;
};

void PrintTo(const RealCase& c, std::ostream* os) {
  *os << QuoteForReport(c.Field);
}

class RealFieldTest : public ::testing::TestWithParam<RealCase> {};

TEST_P(RealFieldTest, ReadsByTheFieldRules) {
  const RealCase& c = GetParam();
  const float sentinel = -777.0f;
  float value = sentinel;
  ASSERT_EQ(ReadFixedReal(c.Field, ImpliedDecimals, value), c.Status) << '"' << c.Field << '"';
  if (c.Status == FieldStatus::Ok)
    EXPECT_EQ(std::bit_cast<std::uint32_t>(value), std::bit_cast<std::uint32_t>(c.Value))
        << '"' << c.Field << "\" read " << value;
  else
    EXPECT_EQ(value, sentinel) << "a failed read must leave the value alone";
}

INSTANTIATE_TEST_SUITE_P(
    Fields, RealFieldTest,
    ::testing::Values(
        // Blanks are null, the point places the value, no point means two implied decimals.
        RealCase{"   1234", FieldStatus::Ok, 12.34f}, RealCase{"1 2 3 4", FieldStatus::Ok, 12.34f},
        RealCase{"12.34  ", FieldStatus::Ok, 12.34f}, RealCase{"  12.34", FieldStatus::Ok, 12.34f},
        RealCase{"       ", FieldStatus::Ok, 0.0f}, RealCase{"", FieldStatus::Ok, 0.0f},
        RealCase{"-140.00", FieldStatus::Ok, -140.0f}, RealCase{"  140.0", FieldStatus::Ok, 140.0f},
        RealCase{"  1.125", FieldStatus::Ok, 1.125f}, RealCase{"12     ", FieldStatus::Ok, 0.12f},
        RealCase{"   12  ", FieldStatus::Ok, 0.12f}, RealCase{"\t1.5\t", FieldStatus::Ok, 1.5f},
        RealCase{"   -0.0", FieldStatus::Ok, -0.0f}, RealCase{"    .5", FieldStatus::Ok, 0.5f},
        RealCase{"    5.", FieldStatus::Ok, 5.0f}, RealCase{"  +1.5", FieldStatus::Ok, 1.5f},
        RealCase{"   -25", FieldStatus::Ok, -0.25f},
        // Every exponent form, with and without a point.
        RealCase{"12E1", FieldStatus::Ok, 1.2f}, RealCase{"1.5E2", FieldStatus::Ok, 150.0f},
        RealCase{"1.5e2", FieldStatus::Ok, 150.0f}, RealCase{"1.5D2", FieldStatus::Ok, 150.0f},
        RealCase{"1.5d+2", FieldStatus::Ok, 150.0f}, RealCase{"1.5e-2", FieldStatus::Ok, 0.015f},
        RealCase{"1.5+2", FieldStatus::Ok, 150.0f}, RealCase{"1.5-2", FieldStatus::Ok, 0.015f},
        RealCase{"15+2", FieldStatus::Ok, 15.0f}, RealCase{"1.5 E 2", FieldStatus::Ok, 150.0f},
        // Correct rounding: just above the midpoint between 1 and the next float. Rounding
        // through double first lands on the midpoint and then on 1.
        RealCase{"1.0000000596046447753906251", FieldStatus::Ok, 0x1.000002p0f},
        RealCase{"1.000000059604644775390625", FieldStatus::Ok, 1.0f},
        RealCase{"3.4028235e38", FieldStatus::Ok, FLT_MAX},
        // Below the smallest float: the nearest float is a zero of the same sign.
        RealCase{"1.0e-50", FieldStatus::Ok, 0.0f}, RealCase{"-1.0e-50", FieldStatus::Ok, -0.0f},
        RealCase{"0e999999999999", FieldStatus::Ok, 0.0f},
        // Out of range and malformed.
        RealCase{"1.0e39", FieldStatus::OutOfRange, 0.0f},
        RealCase{"1e41", FieldStatus::OutOfRange, 0.0f},
        RealCase{"9e99999999999999", FieldStatus::OutOfRange, 0.0f},
        RealCase{"-", FieldStatus::NotANumber, 0.0f}, RealCase{".", FieldStatus::NotANumber, 0.0f},
        RealCase{"-.", FieldStatus::NotANumber, 0.0f},
        RealCase{"1.2.3", FieldStatus::NotANumber, 0.0f},
        RealCase{"1E", FieldStatus::NotANumber, 0.0f},
        RealCase{"E2", FieldStatus::NotANumber, 0.0f},
        RealCase{"1.5+", FieldStatus::NotANumber, 0.0f},
        RealCase{"1e+-2", FieldStatus::NotANumber, 0.0f},
        RealCase{"--1", FieldStatus::NotANumber, 0.0f},
        RealCase{"1-2-3", FieldStatus::NotANumber, 0.0f},
        RealCase{"1e2.5", FieldStatus::NotANumber, 0.0f},
        RealCase{"12a", FieldStatus::NotANumber, 0.0f},
        RealCase{"inf", FieldStatus::NotANumber, 0.0f},
        RealCase{"nan", FieldStatus::NotANumber, 0.0f},
        RealCase{"0x1p3", FieldStatus::NotANumber, 0.0f},
        RealCase{std::string("1\0", 2), FieldStatus::NotANumber, 0.0f},
        RealCase{"  1\r", FieldStatus::NotANumber, 0.0f},
        // Ctrl-Z anywhere in the field is the end of the file.
        RealCase{"\x1a", FieldStatus::EndOfFile, 0.0f},
        RealCase{"12\x1a", FieldStatus::EndOfFile, 0.0f}));

TEST(RealField, NoImpliedDecimalsForTypedNumbers) {
  float value = 0.0f;
  ASSERT_EQ(ReadFixedReal("10", 0, value), FieldStatus::Ok);
  EXPECT_EQ(value, 10.0f);
  ASSERT_EQ(ReadFixedReal("12E1", 0, value), FieldStatus::Ok);
  EXPECT_EQ(value, 120.0f);
}

struct IntegerCase {
  std::string Field;
  FieldStatus Status;
  std::int32_t Value;
};

void PrintTo(const IntegerCase& c, std::ostream* os) {
  *os << QuoteForReport(c.Field);
}

class IntegerFieldTest : public ::testing::TestWithParam<IntegerCase> {};

TEST_P(IntegerFieldTest, ReadsByTheFieldRules) {
  const IntegerCase& c = GetParam();
  std::int32_t value = -777;
  ASSERT_EQ(ReadFixedInteger(c.Field, value), c.Status) << '"' << c.Field << '"';
  EXPECT_EQ(value, c.Status == FieldStatus::Ok ? c.Value : -777) << '"' << c.Field << '"';
}

INSTANTIATE_TEST_SUITE_P(
    Fields, IntegerFieldTest,
    ::testing::Values(IntegerCase{" 1", FieldStatus::Ok, 1}, IntegerCase{"1 ", FieldStatus::Ok, 1},
                      IntegerCase{"01", FieldStatus::Ok, 1}, IntegerCase{"  ", FieldStatus::Ok, 0},
                      IntegerCase{"1 2", FieldStatus::Ok, 12},
                      IntegerCase{"-5", FieldStatus::Ok, -5}, IntegerCase{"+5", FieldStatus::Ok, 5},
                      IntegerCase{"2147483647", FieldStatus::Ok, 2147483647},
                      IntegerCase{"-2147483648", FieldStatus::Ok, INT32_MIN},
                      IntegerCase{"2147483648", FieldStatus::OutOfRange, 0},
                      IntegerCase{"99999999999999999999", FieldStatus::OutOfRange, 0},
                      IntegerCase{"1.0", FieldStatus::NotANumber, 0},
                      IntegerCase{"1e2", FieldStatus::NotANumber, 0},
                      IntegerCase{"-", FieldStatus::NotANumber, 0},
                      IntegerCase{"+-1", FieldStatus::NotANumber, 0},
                      IntegerCase{"x", FieldStatus::NotANumber, 0},
                      IntegerCase{" \x1a", FieldStatus::EndOfFile, 0}));

TEST(CutFields, ShortLinesLeaveTheMissingColumnsBlank) {
  // 38 columns: fields 1 to 5 from the text, 6 to 10 empty; 40 columns: field 6 is 39-40.
  const std::string line38 = " 1    1.00   2.00   3.00   4.00   5.00";
  ASSERT_EQ(line38.size(), 38u);
  NodeLine read;
  ASSERT_EQ(ReadNodeLine(line38, 1, LineKind::Position, read), LineStatus::Read);
  EXPECT_EQ(read.Label, 1);
  EXPECT_EQ(read.Values, (std::array<float, 10>{1, 2, 3, 4, 5, 0, 0, 0, 0, 0}));

  ASSERT_EQ(ReadNodeLine(line38 + "12", 1, LineKind::Position, read), LineStatus::Read);
  EXPECT_EQ(read.Values[5], 0.12f);
  const std::string line40 = line38 + "12";
  const CutLine cut = CutFields(line40, NodeLineLayout);
  EXPECT_EQ(cut.Fields[6].FirstColumn, 39);
  EXPECT_EQ(cut.Fields[6].Text, "12");

  ASSERT_EQ(ReadNodeLine(" 7", 1, LineKind::Position, read), LineStatus::Read);
  EXPECT_EQ(read.Label, 7);
  EXPECT_EQ(read.Values, (std::array<float, 10>{}));
}

TEST(CutFields, CommaEndsTheFieldAndShiftsTheRest) {
  // 1.0 and a comma in columns 4-7: field 2 is read from columns 8-14.
  const std::string line = " 1 1.0,   2.50   3.00";
  const CutLine cut = CutFields(line, NodeLineLayout);
  ASSERT_EQ(cut.Count, 11);
  EXPECT_EQ(cut.Fields[1].Text, "1.0");
  EXPECT_EQ(cut.Fields[2].FirstColumn, 8);
  EXPECT_EQ(cut.Fields[2].LastColumn, 14);
  EXPECT_EQ(cut.Fields[2].Text, "   2.50");
  NodeLine read;
  ASSERT_EQ(ReadNodeLine(line, 1, LineKind::Position, read), LineStatus::Read);
  EXPECT_EQ(read.Values, (std::array<float, 10>{1.0f, 2.5f, 3.0f, 0, 0, 0, 0, 0, 0, 0}));

  // A comma in the label field; column 3 is still skipped after it.
  ASSERT_EQ(ReadNodeLine("1,x   1.00", 1, LineKind::Position, read), LineStatus::Read);
  EXPECT_EQ(read.Label, 1);
  EXPECT_EQ(read.Values[0], 1.0f);

  // Commas in a flag line, and an empty field between two commas.
  FlagLine flags;
  ASSERT_EQ(ReadFlagLine("   1,,2,-3", 1, flags), LineStatus::Read);
  EXPECT_EQ(flags.Flags, (std::array<std::int32_t, 10>{1, 0, 2, -3, 0, 0, 0, 0, 0, 0}));
}

TEST(CutFields, NothingAfterColumn73IsLookedAt) {
  std::string line = " 1";
  line += std::string(71, ' ');
  line += "garbage,\x1a";
  NodeLine read;
  ASSERT_EQ(ReadNodeLine(line, 1, LineKind::Position, read), LineStatus::Read);
  FlagLine flags;
  ASSERT_EQ(ReadFlagLine(line, 1, flags), LineStatus::Read);
}

TEST(ReadLine, SkippedColumnsHoldAnything) {
  NodeLine read;
  ASSERT_EQ(ReadNodeLine(" 1x   1.00", 1, LineKind::Value, read), LineStatus::Read);
  ASSERT_EQ(ReadNodeLine(" 1\x1a   1.00", 1, LineKind::Value, read), LineStatus::Read);
  FlagLine flags;
  ASSERT_EQ(ReadFlagLine("a\x1a,      1", 1, flags), LineStatus::Read);
  EXPECT_EQ(flags.Flags[0], 1);
}

TEST(ReadLine, CtrlZInAFieldIsTheEndOfTheFileAndStoresNothing) {
  NodeLine read;
  read.Label = 9;
  ASSERT_EQ(ReadNodeLine(" 1   1.00\x1a", 1, LineKind::Position, read), LineStatus::EndOfFile);
  EXPECT_EQ(read.Label, 9);
  FlagLine flags;
  ASSERT_EQ(ReadFlagLine("      1\x1a", 1, flags), LineStatus::EndOfFile);
  // The end mark alone on a line, in a flag line's skipped columns.
  ASSERT_EQ(ReadFlagLine("\x1a", 1, flags), LineStatus::EndOfFile);
  ASSERT_EQ(ReadFlagLine("\x1a\r", 1, flags), LineStatus::EndOfFile);
}

TEST(ReadLine, BadFieldNamesLineColumnsAndText) {
  NodeLine read;
  read.Label = 9;
  try {
    (void)ReadNodeLine(" 1    1.00   2.00  1.2x4", 7, LineKind::Value, read);
    FAIL() << "no FieldError";
  } catch (const FieldError& error) {
    EXPECT_EQ(error.LineNumber, 7);
    EXPECT_EQ(error.FirstColumn, 18);
    EXPECT_EQ(error.LastColumn, 24);
    EXPECT_EQ(error.Text, "  1.2x4");
    const std::string report = error.what();
    EXPECT_NE(report.find("line 7"), std::string::npos) << report;
    EXPECT_NE(report.find("columns 18-24"), std::string::npos) << report;
    EXPECT_NE(report.find("\"  1.2x4\""), std::string::npos) << report;
    EXPECT_NE(report.find("value line"), std::string::npos) << report;
  }
  EXPECT_EQ(read.Label, 9) << "a line with a bad field must store nothing";

  // A bad label and a bad flag are errors too, and unprintable bytes are shown escaped.
  EXPECT_THROW((void)ReadNodeLine("x1   1.00", 1, LineKind::Position, read), FieldError);
  FlagLine flags;
  try {
    (void)ReadFlagLine("         1    1\x01", 3, flags);
    FAIL() << "no FieldError";
  } catch (const FieldError& error) {
    EXPECT_EQ(error.FirstColumn, 11);
    EXPECT_NE(std::string(error.what()).find("\"    1\\x01\""), std::string::npos) << error.what();
  }
}

TEST(ReadLine, BlankLineIsTenZeros) {
  FlagLine flags;
  flags.Flags.fill(5);
  ASSERT_EQ(ReadFlagLine("", 1, flags), LineStatus::Read);
  EXPECT_EQ(flags.Flags, (std::array<std::int32_t, 10>{}));
}

TEST(QuoteForReport, EscapesAndCutsLongText) {
  EXPECT_EQ(QuoteForReport("a\"b\\c\x1a"), "\"a\\\"b\\\\c\\x1A\"");
  const std::string sixty(ReportQuoteLength, '7');
  EXPECT_EQ(QuoteForReport(sixty), '"' + sixty + '"');
  EXPECT_EQ(QuoteForReport(sixty + "89"), '"' + sixty + "\"... (cut, 62 characters in all)");
  // The cut counts characters of the text, not of their escapes.
  const std::string zeros(100'000'000, '\0');
  const std::string quoted = QuoteForReport(zeros);
  EXPECT_TRUE(quoted.starts_with("\"\\x00\\x00")) << quoted;
  EXPECT_TRUE(quoted.ends_with("\"... (cut, 100000000 characters in all)")) << quoted;
  EXPECT_LT(quoted.size(), 300u);
}

} // namespace
} // namespace converter
