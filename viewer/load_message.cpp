#include "viewer/load_message.h"

#include <cstdio>
#include <filesystem>

#include "platform/forms/application.h"

namespace {

void Show(const char* text) {
  Application->MessageBox(text, MessageBoxCaption, MB_OK);
}

} // namespace

void ShowLoadFailure(LoadStatus status) {
  using namespace message_text;
  switch (status) {
  case LoadStatus::Loaded:
  case LoadStatus::NoFile:
    return;
  case LoadStatus::OpenFailed:
    std::fputs(OpenFailedLine, stdout);
    std::fflush(stdout);
    return;
  case LoadStatus::HeaderReadFailed:
    return Show(HeaderReadFailed);
  case LoadStatus::ReadFailed:
    return Show(ReadFailed);
  case LoadStatus::BadFormatCode:
    return Show(BadFormatCode);
  case LoadStatus::BadSampleCount:
    return Show(BadSampleCount);
  case LoadStatus::BadSampleInterval:
    return Show(BadSampleInterval);
  case LoadStatus::BadTraceNumber:
    return Show(BadTraceNumber);
  case LoadStatus::PastEndOfFile:
    return Show(PastEndOfFile);
  case LoadStatus::DeadTrace:
    return Show(DeadTrace);
  }
}

// The causes, but the box's own sentence where a window says it in place of a box.
const char* LoadFailureText(LoadStatus status) {
  if (status == LoadStatus::Loaded || status == LoadStatus::NoFile)
    return nullptr;
  if (status == LoadStatus::OpenFailed)
    return message_text::OpenFailed;
  return LoadFailureReason(status);
}

void ShowSpectrumFailure(SpectrumOutcome outcome) {
  using namespace message_text;
  switch (outcome) {
  case SpectrumOutcome::Computed:
  case SpectrumOutcome::NoMemory:
    return;
  case SpectrumOutcome::TooLong:
    return Show(SpectrumTooLong);
  case SpectrumOutcome::BadSampleInterval:
    return Show(SpectrumBadSampleInterval);
  case SpectrumOutcome::NonFiniteSamples:
    return Show(SpectrumNonFiniteSamples);
  case SpectrumOutcome::Overflow:
    return Show(SpectrumOverflow);
  }
}

const char* LoadFailureReason(LoadStatus status) {
  using namespace message_text;
  switch (status) {
  case LoadStatus::Loaded:
  case LoadStatus::NoFile:
    return "";
  case LoadStatus::OpenFailed:
    return OpenFailedReason;
  case LoadStatus::HeaderReadFailed:
    return HeaderReadFailed;
  case LoadStatus::ReadFailed:
    return ReadFailed;
  case LoadStatus::BadFormatCode:
    return BadFormatCode;
  case LoadStatus::BadSampleCount:
    return BadSampleCount;
  case LoadStatus::BadSampleInterval:
    return BadSampleInterval;
  case LoadStatus::BadTraceNumber:
    return BadTraceNumber;
  case LoadStatus::PastEndOfFile:
    return PastEndOfFile;
  case LoadStatus::DeadTrace:
    return DeadTrace;
  }
  return "";
}

const char* SpectrumFailureReason(SpectrumOutcome outcome) {
  using namespace message_text;
  switch (outcome) {
  case SpectrumOutcome::Computed:
    return "";
  case SpectrumOutcome::NoMemory:
    return NoMemoryReason;
  case SpectrumOutcome::TooLong:
    return SpectrumTooLong;
  case SpectrumOutcome::BadSampleInterval:
    return SpectrumBadSampleInterval;
  case SpectrumOutcome::NonFiniteSamples:
    return SpectrumNonFiniteSamples;
  case SpectrumOutcome::Overflow:
    return SpectrumOverflow;
  }
  return "";
}

std::string StaleChartNotice(const ChartShown& shown, const ChartShown& asked, bool spectrum,
                             const std::string& reason) {
  const bool sameFile = shown.Path == asked.Path;
  const auto name = [sameFile](const ChartShown& c) {
    std::string text = "trace " + std::to_string(c.Trace);
    if (!sameFile)
      text += " of " + std::filesystem::path(c.Path).filename().string();
    return text;
  };
  return "showing " + name(shown) + ": " + name(asked) +
         (spectrum ? " gave no spectrum (" : " was not loaded (") + reason + ")";
}
