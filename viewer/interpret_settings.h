#pragma once
// The choices of Model > Interpret picks... asked before anything is made: the number of
// layers (or the picks' own choice) and the smoothing weight of the delay times. A small
// modal form; OK takes a weight only when it is a number from 0 to model::MaxSmoothing.
#include <optional>

#include "model/interpretation.h"
#include "platform/forms/forms.h"

namespace interpret_settings_text {

inline constexpr const char* LayersCaption = "&Layers:";
inline constexpr const char* SmoothingCaption = "&Smoothing weight:";
inline constexpr const char* PicksDecide = "As the picks decide";
inline constexpr const char* BadSmoothing =
    "The smoothing weight must be a number from 0 to 1000000, not ";

} // namespace interpret_settings_text

class TInterpretSettingsForm : public TForm {
public:
  explicit TInterpretSettingsForm(const model::InterpretSettings& shown);
  ~TInterpretSettingsForm() override;

  // The choices on OK; nothing on Cancel.
  [[nodiscard]] std::optional<model::InterpretSettings> Ask();

  TLabel* LayersLabel;
  TComboBox* LayersBox; // the picks' choice, 2, 3
  TLabel* SmoothingLabel;
  TEdit* SmoothingEdit;
  TButton* OKButton;
  TButton* CancelButton;

private:
  std::optional<model::InterpretSettings> Chosen() const;
};

// The form while it is shown, for tests to answer it; nullptr otherwise.
extern TInterpretSettingsForm* InterpretSettingsForm;
