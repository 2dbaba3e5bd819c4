#pragma once
// Where the model's outcomes become what the user sees, once: the caption, the texts, and
// one function per outcome type, each a switch with no default label.
#include <string>

#include "model/model_file.h"
#include "model/travel_times.h"

inline constexpr const char* ModelCaption = "Model";

namespace model_text {

inline constexpr const char* Refused = "The model cannot be read: ";
inline constexpr const char* NoModelYet = "Open a model first (Model > Open model...).";
inline constexpr const char* NotReloaded = "Model not reloaded: ";
inline constexpr const char* BadShift =
    "The shift must be a number of metres (such as 20 or -12.5), or empty for the shift "
    "Wavoscan chooses.";
inline constexpr const char* ShiftTooLarge =
    "The shift is too large for the picks: their positions moved by it would no longer be kept "
    "to the millimetre. Give a smaller shift, or leave the field empty for the shift Wavoscan "
    "chooses.";
// For the status bar, after "the shift of 20 m (given) ".
inline constexpr const char* ShiftRounds =
    "would not keep the picks' positions to the millimetre (Model > Shift...)";

} // namespace model_text

// "path: why" in veltab's words for v.in, with the byte for v.bin; nothing for Read.
[[nodiscard]] std::string ModelFailureText(const std::string& path,
                                           const model::ModelFileOutcome& outcome);
void ShowModelFailure(const std::string& path, const model::ModelFileOutcome& outcome);
void ShowModelMessage(const char* text);
// Why no times could be made, for the status bar; empty for Computed.
[[nodiscard]] std::string TravelTimeFailureText(model::TravelTimeStatus status);
