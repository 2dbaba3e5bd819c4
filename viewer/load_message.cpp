#include "viewer/load_message.h"

#include <cstdio>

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
