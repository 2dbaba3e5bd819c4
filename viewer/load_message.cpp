#include "viewer/load_message.h"

#include <cstdio>

#include "platform/forms/application.h"

namespace {

void Show(const char* text) {
  if (text != nullptr)
    Application->MessageBox(text, MessageBoxCaption, MB_OK);
}

} // namespace

void ShowLoadFailure(LoadStatus status) {
  switch (status) {
  case LoadStatus::Loaded:
  case LoadStatus::NoFile:
    return;
  case LoadStatus::OpenFailed:
    // The one failure that shows nothing on screen.
    std::fputs("fdopen failed\n", stdout);
    std::fflush(stdout);
    return;
  case LoadStatus::HeaderReadFailed:
  case LoadStatus::ReadFailed:
  case LoadStatus::BadFormatCode:
  case LoadStatus::BadSampleCount:
  case LoadStatus::BadSampleInterval:
  case LoadStatus::BadTraceNumber:
  case LoadStatus::PastEndOfFile:
  case LoadStatus::DeadTrace:
    Show(LoadStatusMessage(status));
    return;
  }
}

void ShowSpectrumFailure(SpectrumOutcome outcome) {
  switch (outcome) {
  case SpectrumOutcome::Computed:
  case SpectrumOutcome::NoMemory:
    return;
  case SpectrumOutcome::TooLong:
  case SpectrumOutcome::BadSampleInterval:
  case SpectrumOutcome::NonFiniteSamples:
  case SpectrumOutcome::Overflow:
    Show(SpectrumOutcomeMessage(outcome));
    return;
  }
}
