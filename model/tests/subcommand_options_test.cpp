// The options every refraction-model subcommand reads the same way, through both subcommands'
// parsers: the same words for the same fault, values given either way, and where reading stops.

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "model/invert_run.h"
#include "model/times_run.h"

namespace model {
namespace {

using Action = SubcommandOptions::Action;

TEST(SubcommandOptions, BothSubcommandsReadTheSharedOptionsAlike) {
  struct Case {
    std::vector<std::string> Options; // after the files and -o of a good line
    Action Do;
    std::string Error;
  } cases[] = {
      {{}, Action::Run, ""},
      {{"-o", "u.out"}, Action::UsageError, "more than one output file given"},
      {{"--output=u.out"}, Action::UsageError, "more than one output file given"},
      {{"--units", "km", "--units=m"}, Action::UsageError, "--units given twice"},
      {{"--units="}, Action::UsageError, "--units takes m or km, not "},
      {{"--units"}, Action::UsageError, "--units needs a value"},
      {{"-x"}, Action::UsageError, "unknown option -x"},
      {{"--fast=1", "--help"}, Action::UsageError, "unknown option --fast=1"},
      {{"--help", "--fast"}, Action::Help, ""},
      {{"-V", "-h"}, Action::Version, ""},
      {{"--", "-o"}, Action::UsageError, "not 3 files"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> times{"v.in", "picks.csv", "-o", "t.out"};
    std::vector<std::string> invert{"picks.csv", "-o", "t.out"};
    times.insert(times.end(), c.Options.begin(), c.Options.end());
    invert.insert(invert.end(), c.Options.begin(), c.Options.end());
    const TimesCommandLine t = ParseTimesCommandLine(times);
    const InvertCommandLine i = ParseInvertCommandLine(invert);
    const std::string name = c.Options.empty() ? "(none)" : c.Options.front();
    EXPECT_EQ(t.Do, c.Do) << name << ": " << t.Error;
    EXPECT_EQ(i.Do, c.Do) << name << ": " << i.Error;
    if (c.Error == "not 3 files") { // invert names its own count
      EXPECT_NE(t.Error.find(c.Error), std::string::npos) << t.Error;
      EXPECT_NE(i.Error.find("not 2 files"), std::string::npos) << i.Error;
    } else {
      EXPECT_EQ(t.Error, c.Error) << name;
      EXPECT_EQ(i.Error, c.Error) << name;
    }
  }

  const std::vector<std::string> empty{"picks.csv", "--output="};
  EXPECT_EQ(ParseInvertCommandLine(empty).Error, "the output file name is empty");
  EXPECT_EQ(ParseTimesCommandLine({"-o"}).Error, "-o needs a value");
}

TEST(SubcommandOptions, ValuesTakenAsGivenAndFilesAfterTheEndOfOptions) {
  const TimesCommandLine t =
      ParseTimesCommandLine({"--units=km", "--shift", "-5", "-o", "t.out", "--", "-m.in", "-"});
  ASSERT_EQ(t.Do, Action::Run) << t.Error;
  EXPECT_EQ(t.Units, ModelUnits::Kilometres);
  EXPECT_EQ(t.Shift, -5.0);
  EXPECT_EQ(t.Model, "-m.in");
  EXPECT_EQ(t.Picks, "-");
  EXPECT_EQ(t.Output, "t.out");

  // One leading + is a sign for both subcommands' numbers; two, or no finite number, are not.
  EXPECT_EQ(ParseTimesCommandLine({"m", "p", "-o", "t", "--shift=+20"}).Shift, 20.0);
  const InvertCommandLine i = ParseInvertCommandLine({"p", "-o", "t", "--smoothing=+0.5"});
  EXPECT_EQ(i.Do, Action::Run) << i.Error;
  EXPECT_EQ(i.Smoothing, 0.5);
  for (const char* bad : {"++1", "+", "inf", "nan", "1e999", "0x1", " 1", "1 ", "1m", "1,5"}) {
    EXPECT_EQ(ParseTimesCommandLine({"m", "p", "-o", "t", "--shift", bad}).Error,
              std::string("--shift needs a number of metres, not ") + bad);
    EXPECT_EQ(ParseInvertCommandLine({"p", "-o", "t", "--smoothing", bad}).Error,
              std::string("--smoothing needs a weight from 0 to 1000000, not ") + bad);
  }
  // A weight so large that the delays' rows swamp the picks' is refused with its bound, and
  // -0 is 0 (never reported as "-0").
  for (const char* bad : {"1000001", "1e308", "-1e-300"})
    EXPECT_EQ(ParseInvertCommandLine({"p", "-o", "t", "--smoothing", bad}).Error,
              std::string("--smoothing needs a weight from 0 to 1000000, not ") + bad);
  EXPECT_EQ(ParseInvertCommandLine({"p", "-o", "t", "--smoothing=1e6"}).Smoothing, MaxSmoothing);
  const std::optional<double> zero =
      ParseTimesCommandLine({"m", "p", "-o", "t", "--shift=-0"}).Shift;
  ASSERT_TRUE(zero.has_value());
  EXPECT_FALSE(std::signbit(*zero));
  EXPECT_EQ(ParseTimesCommandLine({"m", "p", "-o", "t", "--layers", "2"}).Error,
            "unknown option --layers");

  // Its own options once each, as the shared ones.
  EXPECT_EQ(ParseTimesCommandLine({"m", "p", "-o", "t", "--shift", "1", "--shift=1"}).Error,
            "--shift given twice");
  EXPECT_EQ(
      ParseInvertCommandLine({"p", "-o", "t", "--layers=2", "--smoothing", "1", "--layers", "x"})
          .Error,
      "--layers given twice");
}

} // namespace
} // namespace model
