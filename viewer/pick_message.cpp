#include "viewer/pick_message.h"

#include <cstring>

#include "platform/forms/application.h"
#include "viewer/load_message.h"
#include "viewer/save_text.h"

void ShowPicksMessage(const char* text) {
  Application->MessageBox(text, PicksCaption, MB_OK);
}

void ShowPickEditFailure(const PickEditResult& result) {
  switch (result.Outcome) {
  case PickEditOutcome::Changed:
  case PickEditOutcome::Unchanged:
  case PickEditOutcome::DeadTrace:  // the window's status says so; no box for a missed click
  case PickEditOutcome::ShotsFound: // the window shows the shot
    return;
  case PickEditOutcome::ReadFailed:
    ShowLoadFailure(result.Read);
    return;
  case PickEditOutcome::GatherTooLarge:
    ShowPicksMessage(pick_text::GatherTooLarge);
    return;
  }
}

void ShowPickFileFailure(const std::string& path, picking::PickFileOutcome outcome) {
  using namespace pick_text;
  const char* what = nullptr;
  switch (outcome.Status) {
  case picking::PickFileStatus::Read:
    return;
  case picking::PickFileStatus::BadSyntax:
    what = BadSyntax;
    break;
  case picking::PickFileStatus::BadNumber:
    what = BadNumber;
    break;
  case picking::PickFileStatus::BadIndex:
    what = BadIndex;
    break;
  case picking::PickFileStatus::BadCount:
    what = BadCount;
    break;
  }
  Application->MessageBox(path + ", line " + std::to_string(outcome.Line) + ": " + what,
                          PicksCaption, MB_OK | MB_ICONERROR);
}

void ShowPickFileError(const char* text, const std::string& path, int error) {
  std::string message = std::string(text) + path;
  if (error != 0)
    message += std::string(": ") + std::strerror(error);
  Application->MessageBox(message, PicksCaption, MB_OK | MB_ICONERROR);
}

void ShowPicksWriteFailure(const std::string& path, const files::WriteOutcome& outcome) {
  Application->MessageBox(save_text::WriteFailureMessage(pick_text::WriteFailed, path, outcome),
                          PicksCaption, MB_OK | MB_ICONERROR);
}

int AskAboutUnsavedPicks(const char* question) {
  return Application->MessageBox(question, PicksCaption, MB_YESNOCANCEL);
}
