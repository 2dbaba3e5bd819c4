#include "viewer/interpret_settings.h"

#include <charconv>
#include <string>
#include <string_view>

#include "viewer/interpret_picks.h"

namespace {

std::string Shortest(double v) {
  char buffer[32];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
  return std::string(buffer, r.ptr);
}

// As refraction-model's --smoothing takes it: the whole text, at most one leading '+', from
// 0 to model::MaxSmoothing (beyond it the picks lose their say in the delays); -0 as 0.
std::optional<double> Weight(std::string_view text) {
  if (!text.empty() && text.front() == '+')
    text.remove_prefix(1);
  double v = 0.0;
  const char* end = text.data() + text.size();
  const auto r = std::from_chars(text.data(), end, v);
  if (text.empty() || text.front() == '+' || r.ec != std::errc() || r.ptr != end ||
      !(v >= 0.0 && v <= model::MaxSmoothing))
    return std::nullopt;
  return v + 0.0;
}

} // namespace

TInterpretSettingsForm* InterpretSettingsForm = nullptr;

TInterpretSettingsForm::TInterpretSettingsForm(const model::InterpretSettings& shown) {
  using namespace interpret_settings_text;
  SetName("InterpretSettingsForm");
  SetPixelsPerInch(96);
  SetFont({"MS Sans Serif", 11});
  SetCaption(interpret_text::Caption);
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetClientSize(265, 105);

  LayersLabel = new TLabel(this);
  LayersLabel->SetName("LayersLabel");
  LayersLabel->SetBounds(8, 12, 0, 0);
  LayersLabel->SetCaption(LayersCaption);
  LayersBox = new TComboBox(this);
  LayersBox->SetName("LayersBox");
  LayersBox->SetBounds(120, 8, 137, 21);
  LayersBox->SetItems({PicksDecide, "2", "3"});
  LayersBox->SetItemIndex(shown.Layers == 2 ? 1 : shown.Layers == 3 ? 2 : 0);
  LayersBox->SetTabOrder(0);

  SmoothingLabel = new TLabel(this);
  SmoothingLabel->SetName("SmoothingLabel");
  SmoothingLabel->SetBounds(8, 42, 0, 0);
  SmoothingLabel->SetCaption(SmoothingCaption);
  SmoothingEdit = new TEdit(this);
  SmoothingEdit->SetName("SmoothingEdit");
  SmoothingEdit->SetBounds(120, 38, 137, 21);
  SmoothingEdit->SetText(Shortest(shown.Smoothing));
  SmoothingEdit->SetTabOrder(1);

  OKButton = new TButton(this);
  OKButton->SetName("OKButton");
  OKButton->SetBounds(101, 72, 75, 25);
  OKButton->SetCaption("OK");
  OKButton->SetDefault(true);
  OKButton->SetTabOrder(2);
  // No modal result of its own: a weight that is no number keeps the form open.
  OKButton->OnClick = [this] {
    if (Chosen()) {
      SetModalResult(mrOk);
      return;
    }
    Application->MessageBox(BadSmoothing + SmoothingEdit->Text() + ".", interpret_text::Caption,
                            MB_OK | MB_ICONERROR);
  };
  CancelButton = new TButton(this);
  CancelButton->SetName("CancelButton");
  CancelButton->SetBounds(182, 72, 75, 25);
  CancelButton->SetCaption("Cancel");
  CancelButton->SetModalResult(mrCancel);
  CancelButton->SetTabOrder(3);
  AddShortCut("Escape", [this] { SetModalResult(mrCancel); });

  SetActiveControl(LayersBox);
}

TInterpretSettingsForm::~TInterpretSettingsForm() {
  if (InterpretSettingsForm == this)
    InterpretSettingsForm = nullptr;
}

std::optional<model::InterpretSettings> TInterpretSettingsForm::Chosen() const {
  const std::optional<double> weight = Weight(SmoothingEdit->Text());
  if (!weight)
    return std::nullopt;
  const int index = LayersBox->ItemIndex();
  return model::InterpretSettings{index == 1 ? 2 : index == 2 ? 3 : 0, *weight};
}

std::optional<model::InterpretSettings> TInterpretSettingsForm::Ask() {
  InterpretSettingsForm = this;
  const int result = ShowModal();
  InterpretSettingsForm = nullptr;
  return result == mrOk ? Chosen() : std::nullopt;
}
