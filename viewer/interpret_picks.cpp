#include "viewer/interpret_picks.h"

#include <optional>

#include "files/whole_file.h"
#include "model/interpretation.h"
#include "model/interpretation_text.h"
#include "model/interpreted_section.h"
#include "model/v_in_writer.h"
#include "platform/forms/forms.h"
#include "platform/forms/save_dialog.h"
#include "viewer/interpret_settings.h"
#include "viewer/model_message.h"
#include "viewer/model_overlay.h"
#include "viewer/save_text.h"
#include "viewer/travel_time_window.h"

namespace {

void Say(const std::string& text) {
  Application->MessageBox(text, interpret_text::Caption, MB_OK | MB_ICONERROR);
}

// The model text of the session's picks in the overlay's units, or a message why not.
std::vector<picking::ShotPicks> Shots(TTravelTimeForm& form) {
  return form.Session() != nullptr ? form.Session()->ForSaving()
                                   : std::vector<picking::ShotPicks>{};
}

std::optional<std::string> ModelText(TModelOverlay& overlay, TTravelTimeForm& form,
                                     const model::InterpretSettings& settings) {
  const std::vector<picking::ShotPicks> shots = Shots(form);
  if (shots.empty()) {
    Say(interpret_text::NothingToInterpret);
    return std::nullopt;
  }
  model::Interpretation interpretation;
  const model::InterpretOutcome outcome = model::InterpretPicks(shots, settings, interpretation);
  if (outcome.Status != model::InterpretStatus::Interpreted) {
    std::string text = interpret_text::Refused + model::InterpretRefusalText(outcome) + ".";
    if (outcome.Status == model::InterpretStatus::SingleShot)
      text += "\n\n" + model::InterceptOfferText(shots, settings.Layers, overlay.Units());
    Say(text);
    return std::nullopt;
  }
  const model::SectionModel section = model::InterpretedSection(
      interpretation, model::SectionShift(interpretation), model::UnitScale(overlay.Units()));
  std::string text;
  if (model::WriteVIn(section, text) != model::VInStatus::Written) {
    Say(std::string(interpret_text::Refused) + "the model does not fit the columns of v.in.");
    return std::nullopt;
  }
  return text;
}

bool WriteAndOpen(TModelOverlay& overlay, const std::string& path, const std::string& text) {
  const files::WriteOutcome written =
      files::WriteFileWhole(path, text, files::ExistingName::Replace);
  if (written.Status != files::WriteStatus::Written) {
    Say(save_text::WriteFailureMessage(interpret_text::NotWritten, path, written));
    if (written.Status != files::WriteStatus::FolderSyncFailed)
      return false;
  }
  overlay.Open(path);
  return overlay.State().HasModel();
}

} // namespace

void AddInterpretPicks(TModelOverlay& overlay, TTravelTimeForm& form) {
  auto* dialog = new TSaveDialog(&form);
  dialog->SetName("SaveInterpretedModelDialog");
  dialog->SetTitle(interpret_text::SaveTitle);
  dialog->SetFilter(interpret_text::Filter);
  dialog->SetFileName(interpret_text::SuggestedName);
  auto* item = new TMenuItem(overlay.ModelMenu);
  item->SetName("InterpretItem");
  item->SetCaption("&Interpret picks...");
  item->SetHint("Make a layered model from the picks, save it as v.in and lay it over them");
  // The choices first, as they change what is made; refusals then come before the dialog, so
  // no name is asked for a model that cannot be made. The last choices are offered again.
  item->OnClick = [&overlay, &form, dialog, last = model::InterpretSettings{}]() mutable {
    if (Shots(form).empty()) {
      Say(interpret_text::NothingToInterpret);
      return;
    }
    TInterpretSettingsForm ask(last);
    const std::optional<model::InterpretSettings> settings = ask.Ask();
    if (!settings)
      return;
    last = *settings;
    const std::optional<std::string> text = ModelText(overlay, form, *settings);
    if (text && dialog->Execute())
      (void)WriteAndOpen(overlay, dialog->FileName(), *text);
  };
}

bool InterpretPicksInto(TModelOverlay& overlay, TTravelTimeForm& form, const std::string& path,
                        const model::InterpretSettings& settings) {
  const std::optional<std::string> text = ModelText(overlay, form, settings);
  return text && WriteAndOpen(overlay, path, *text);
}
