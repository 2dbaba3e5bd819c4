// The exact decimal times of the exports.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "viewer/csv_export.h"

namespace {

TEST(CsvExportTest, MicrosecondsAreWrittenAsExactDecimalSeconds) {
  const struct {
    std::int64_t Microseconds;
    const char* Text;
  } cases[] = {
      {0, "0"},
      {1, "0.000001"},
      {51000, "0.051"},
      {-2000, "-0.002"},
      {1500000, "1.5"},
      {32767 * 32767LL, "1073.676289"},
      {std::numeric_limits<std::int64_t>::min(), "-9223372036854.775808"},
  };
  for (const auto& c : cases) {
    std::string out = "x";
    csv_export::AppendMicroseconds(c.Microseconds, out);
    EXPECT_EQ(out, std::string("x") + c.Text) << c.Microseconds;
  }
}

TEST(CsvExportTest, SamplesCountTheirTimeFromTheFilesSampleNumbers) {
  const std::vector<double> amplitudes = {1.0, -0.5, 0.1f};
  EXPECT_EQ(csv_export::SamplesCsv({-3000, 250}, 4, amplitudes),
            "time,amplitude\n-0.002,1\n-0.00175,-0.5\n-0.0015,0.1\n");
}

} // namespace
