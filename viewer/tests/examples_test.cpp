// The sample files under examples/ open in both windows as their README table says.
#include <algorithm>
#include <string>
#include <vector>

#include "viewer/tests/viewer_fixture.h"

namespace {

using ExamplesTest = ViewerTest;

const std::string kExamples = KIT_EXAMPLES_DIR;

TEST_F(ExamplesTest, EveryTraceOfTheSamplesPlotsAndOnlyDeadOnesAreRefused) {
  const struct {
    const char* file;
    int traces;
    int samples;
    double firstTime;
    std::vector<int> dead;
  } samples[] = {
      {"shot_gather.sgy", 24, 1000, 0.0, {7, 16}},
      {"shot_gather_float.sgy", 12, 500, -0.010, {4}},
  };
  for (const auto& sample : samples) {
    Open(kExamples + "/" + sample.file);
    Spectrum();
    TakeMessages();
    for (int t = 0; t <= sample.traces; ++t) {
      const std::string what = std::string(sample.file) + " trace " + std::to_string(t);
      Wavoview->Edit1->SetText(std::to_string(t));
      Set();
      const std::vector<std::string> shown = TakeMessages();
      if (t == sample.traces) {
        EXPECT_EQ(shown, (std::vector<std::string>{"Reached end-of-file", "Reached end-of-file"}))
            << what;
        continue;
      }
      ASSERT_EQ(Form1->Series1->Count(), sample.samples) << what;
      EXPECT_NEAR(Form1->Series1->XValues().front(), sample.firstTime, 1e-12) << what;
      const bool dead = std::find(sample.dead.begin(), sample.dead.end(), t) != sample.dead.end();
      if (dead) {
        EXPECT_EQ(shown, std::vector<std::string>{"This trace is marked dead; try another trace"})
            << what;
      } else {
        EXPECT_TRUE(shown.empty()) << what;
        EXPECT_EQ(Form2->Series1->Title(), "Trace #" + std::to_string(t));
        EXPECT_EQ(Form2->Series1->Count(), 512) << what;
      }
    }
  }
}

} // namespace
