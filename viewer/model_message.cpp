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
  switch (status) {
  case model::TravelTimeStatus::Computed:
    return {};
  case model::TravelTimeStatus::NotFinite:
    return "no times: a position is not a finite number";
  case model::TravelTimeStatus::TooLarge:
    return "no times: the survey and the model need too many columns of nodes";
  case model::TravelTimeStatus::Unreached:
    return "no times: the layers pinch out between a source and a receiver";
  }
  return {};
}
