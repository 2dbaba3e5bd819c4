#pragma once
// Model > Shift...: the distance survey positions are moved by onto the model's x axis
// (model x = survey x + shift, metres). An empty field leaves the choice to the kit
// (model/survey_shift.h). A small modal dialog; OK takes only a number or nothing, and
// only a number that keeps the picks' positions to model::ShiftTolerance, as refraction-model
// times holds its --shift to.
#include <optional>
#include <vector>

#include "platform/forms/forms.h"

class TModelShiftForm : public TForm {
public:
  TModelShiftForm();

  TLabel* RuleLabel;
  TLabel* EmptyLabel;
  TEdit* ShiftEdit;
  TButton* OKButton;
  TButton* CancelButton;

  // The field shows the shift given, or nothing when the kit chooses; positions are the
  // picks' (survey metres) that a shift typed must keep.
  void Present(std::optional<double> given, std::vector<double> positions = {});
  // What OK took: the shift given, or none for the kit's choice.
  std::optional<double> Given() const { return given_; }

  void OKButtonClick();

private:
  std::optional<double> given_;
  std::vector<double> positions_;
};
