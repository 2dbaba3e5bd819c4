// Every outcome's message as the user meets it: the text, the caption and the OK button of
// the box, or the line on standard output, or nothing.

#include "viewer/load_message.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "platform/forms/application.h"
#include "platform/forms/testing/recording_dialogs.h"

namespace {

class LoadMessageTest : public testing::Test {
protected:
  LoadMessageTest() { Application->Initialize(); }

  // What one call shows: the box's text, or "" when no box; standard output in printed.
  template <typename Outcome> std::string Shown(void (*show)(Outcome), Outcome outcome) {
    dialogs_.Messages.clear();
    testing::internal::CaptureStdout();
    show(outcome);
    printed = testing::internal::GetCapturedStdout();
    if (dialogs_.Messages.empty()) {
      return "";
    }
    EXPECT_EQ(dialogs_.Messages.size(), 1U);
    EXPECT_STREQ(MessageBoxCaption, "Message Box");
    EXPECT_EQ(dialogs_.Messages[0].Caption, MessageBoxCaption);
    EXPECT_EQ(dialogs_.Messages[0].Flags, MB_OK);
    return dialogs_.Messages[0].Text;
  }

  std::string printed;

private:
  TRecordingDialogs dialogs_;
  TDialogProviderScope scope_{dialogs_};
  std::unique_ptr<TApplication> application_ = std::make_unique<TApplication>();
};

TEST_F(LoadMessageTest, LoadOutcomes) {
  // The fixed texts, spelled out once more so that a changed constant is caught.
  EXPECT_STREQ(message_text::HeaderReadFailed, "Binary section header read wrong");
  EXPECT_STREQ(message_text::BadFormatCode,
               "Incorrect data format specification is found, try converting to PC format "
               "first");
  EXPECT_STREQ(message_text::PastEndOfFile, "Reached end-of-file");
  EXPECT_STREQ(message_text::DeadTrace, "This trace is marked dead; try another trace");

  const struct {
    LoadStatus status;
    const char* text; // nullptr: no box
  } cases[] = {
      {LoadStatus::Loaded, nullptr},
      {LoadStatus::NoFile, nullptr},
      {LoadStatus::OpenFailed, nullptr},
      {LoadStatus::HeaderReadFailed, message_text::HeaderReadFailed},
      {LoadStatus::ReadFailed, message_text::ReadFailed},
      {LoadStatus::BadFormatCode, message_text::BadFormatCode},
      {LoadStatus::BadSampleCount, message_text::BadSampleCount},
      {LoadStatus::BadSampleInterval, message_text::BadSampleInterval},
      {LoadStatus::BadTraceNumber, message_text::BadTraceNumber},
      {LoadStatus::PastEndOfFile, message_text::PastEndOfFile},
      {LoadStatus::DeadTrace, message_text::DeadTrace},
  };
  for (const auto& c : cases) {
    const std::string shown = Shown(ShowLoadFailure, c.status);
    EXPECT_EQ(shown, c.text == nullptr ? "" : c.text) << static_cast<int>(c.status);
    EXPECT_EQ(printed, c.status == LoadStatus::OpenFailed ? "fdopen failed\n" : "");
    // The notice over a kept chart gives the same cause, or words of its own where no box
    // says it.
    const char* reason = c.status == LoadStatus::OpenFailed ? message_text::OpenFailedReason
                         : c.text == nullptr                ? ""
                                                            : c.text;
    EXPECT_STREQ(LoadFailureReason(c.status), reason) << static_cast<int>(c.status);
  }
  // The refusals of our own wording say what is wrong, not just that something is.
  for (const char* text : {message_text::ReadFailed, message_text::BadSampleCount,
                           message_text::BadSampleInterval, message_text::BadTraceNumber}) {
    EXPECT_GT(std::strlen(text), 20U);
  }
}

TEST_F(LoadMessageTest, SpectrumOutcomes) {
  EXPECT_STREQ(message_text::SpectrumTooLong,
               "Total number of samples for FFT exceeds limit. Try reduce number of FFT "
               "windows or samples");
  const struct {
    SpectrumOutcome outcome;
    const char* text;
  } cases[] = {
      {SpectrumOutcome::Computed, nullptr},
      {SpectrumOutcome::NoMemory, nullptr},
      {SpectrumOutcome::TooLong, message_text::SpectrumTooLong},
      {SpectrumOutcome::BadSampleInterval, message_text::SpectrumBadSampleInterval},
      {SpectrumOutcome::NonFiniteSamples, message_text::SpectrumNonFiniteSamples},
      {SpectrumOutcome::Overflow, message_text::SpectrumOverflow},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Shown(ShowSpectrumFailure, c.outcome), c.text == nullptr ? "" : c.text)
        << static_cast<int>(c.outcome);
    EXPECT_EQ(printed, "");
    const char* reason = c.outcome == SpectrumOutcome::NoMemory ? message_text::NoMemoryReason
                         : c.text == nullptr                    ? ""
                                                                : c.text;
    EXPECT_STREQ(SpectrumFailureReason(c.outcome), reason) << static_cast<int>(c.outcome);
  }
}

TEST(StaleChartNoticeTest, NamesWhatIsShownAndWhatWasAskedFor) {
  const ChartShown shown{"/data/line4.sgy", 23};
  EXPECT_EQ(StaleChartNotice(shown, {"/data/line4.sgy", 24}, false, "Reached end-of-file"),
            "showing trace 23: trace 24 was not loaded (Reached end-of-file)");
  EXPECT_EQ(StaleChartNotice(shown, {"/data/line4.sgy", 23}, true, "Too long"),
            "showing trace 23: trace 23 gave no spectrum (Too long)");
  EXPECT_EQ(StaleChartNotice(shown, {"/other/line5.sgy", 23}, false, "the file cannot be opened"),
            "showing trace 23 of line4.sgy: trace 23 of line5.sgy was not loaded (the file "
            "cannot be opened)");
}

} // namespace
