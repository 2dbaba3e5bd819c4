#pragma once
// Model > Interpret picks... in the travel-time window: the picks of every shot in the
// session interpreted as a layered model (model/interpretation.h) with the layers and
// smoothing asked first (viewer/interpret_settings.h); a refusal is told in a
// box at once, else the model is written as "v.in" where the user names it in a save dialog
// (nothing is written unasked, nothing on Cancel) and laid over the picks at once, as
// Model > Open model... would. The model is written in the
// units the Model menu reads models in, its x shifted as the overlay shifts the picks.
#include <string>

#include "model/interpretation.h"

class TModelOverlay;
class TTravelTimeForm;

namespace interpret_text {

inline constexpr const char* Caption = "Interpret picks";
inline constexpr const char* SaveTitle = "Save the model as";
inline constexpr const char* Filter = "Models (v.in) (*.in)|*.in|All Files (*.*)|*.*";
inline constexpr const char* SuggestedName = "v.in";
inline constexpr const char* NothingToInterpret = "There are no picks to interpret yet.";
inline constexpr const char* Refused = "The picks cannot be interpreted: ";
inline constexpr const char* NotWritten = "The model could not be written to ";

} // namespace interpret_text

// Adds the item to the overlay's Model menu and its save dialog to the form.
void AddInterpretPicks(TModelOverlay& overlay, TTravelTimeForm& form);

// As the item does when its form answers with settings and the dialog with path: true when
// the model was written and opened.
bool InterpretPicksInto(TModelOverlay& overlay, TTravelTimeForm& form, const std::string& path,
                        const model::InterpretSettings& settings = {});
