#include "viewer/model_shift_form.h"

#include <charconv>
#include <string>
#include <utility>

#include "model/survey_shift.h"

#include "viewer/model_message.h"
#include "viewer/window_tables.h"

namespace {

using W = TModelShiftForm;

// clang-format off
constexpr ControlRow<W, TLabel> kLabels[] = {
    {"RuleLabel", &W::RuleLabel, nullptr, {8, 10, 0, 0},
     "Model x = survey x + shift, in metres.", "", -1, nullptr},
    {"EmptyLabel", &W::EmptyLabel, nullptr, {8, 28, 0, 0},
     "Empty: chosen (the leftmost position goes to 0).", "", -1, nullptr},
};
constexpr ControlRow<W, TEdit> kEdits[] = {
    {"ShiftEdit", &W::ShiftEdit, nullptr, {8, 50, 120, 21}, "",
     "Metres added to every survey position; empty lets Wavoscan choose", 0, nullptr},
};
constexpr ControlRow<W, TButton> kButtons[] = {
    {"OKButton", &W::OKButton, nullptr, {120, 84, 75, 25}, "OK", "", 1, &W::OKButtonClick},
    {"CancelButton", &W::CancelButton, nullptr, {200, 84, 75, 25}, "Cancel", "", 2, nullptr},
};
// clang-format on

bool Blank(const std::string& text) {
  return text.find_first_not_of(' ') == std::string::npos;
}

} // namespace

TModelShiftForm::TModelShiftForm() {
  SetName("ModelShiftForm");
  SetPixelsPerInch(96);
  SetFont({"MS Sans Serif", 11});
  SetCaption("Model shift");
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetClientSize(283, 117);
  SetVisible(false);

  BuildControls(*this, *this, kLabels);
  BuildControls(*this, *this, kEdits);
  BuildControls(*this, *this, kButtons);
  OKButton->SetDefault(true);
  CancelButton->SetModalResult(mrCancel);
  AddShortCut("Escape", [this] { Close(); });
  SetActiveControl(ShiftEdit);
}

void TModelShiftForm::Present(std::optional<double> given, std::vector<double> positions) {
  given_ = given;
  positions_ = std::move(positions);
  // The shortest text that reads back as the same number, in any locale.
  char text[32];
  const std::to_chars_result end =
      given ? std::to_chars(text, text + sizeof text, *given) : std::to_chars_result{text, {}};
  ShiftEdit->SetText(std::string(text, end.ptr));
}

void TModelShiftForm::OKButtonClick() {
  const std::string text = ShiftEdit->Text();
  if (Blank(text)) {
    given_.reset();
    SetModalResult(mrOk);
    return;
  }
  // The dialog stays open on what was typed, to be mended.
  double shift = 0.0;
  try {
    shift = StrToFloat(text);
  } catch (const EConvertError&) {
    ShowModelMessage(model_text::BadShift);
    return;
  }
  if (!model::ShiftKeepsPositions(positions_, shift)) {
    ShowModelMessage(model_text::ShiftTooLarge);
    return;
  }
  given_ = shift;
  SetModalResult(mrOk);
}
