#include "viewer/model_message.h"

#include "platform/forms/forms.h"

std::string ModelFailureText(const std::string& path, const model::ModelFileOutcome& outcome) {
  switch (outcome.Status) {
  case model::ModelFileStatus::Read:
    return {};
  case model::ModelFileStatus::Unreadable:
  case model::ModelFileStatus::FieldRefused:
  case model::ModelFileStatus::UnexpectedEnd:
  case model::ModelFileStatus::LimitRefused:
  case model::ModelFileStatus::BinaryRefused:
  case model::ModelFileStatus::ShapeRefused:
    return path + ": " + model::ModelRefusalText(outcome);
  }
  return path;
}

void ShowModelFailure(const std::string& path, const model::ModelFileOutcome& outcome) {
  if (outcome.Status == model::ModelFileStatus::Read)
    return;
  Application->MessageBox(model_text::Refused + ModelFailureText(path, outcome), ModelCaption,
                          MB_OK | MB_ICONERROR);
}

void ShowModelMessage(const char* text) {
  Application->MessageBox(text, ModelCaption, MB_OK);
}

std::string TravelTimeFailureText(model::TravelTimeStatus status) {
  const std::string why = model::TravelTimeStatusText(status);
  return why.empty() ? why : "no times: " + why;
}
