#pragma once
// The interpretation's refusals and its offer for a single shot, in words, for the console
// and the viewer alike. Metres, m/s and milliseconds.

#include <string>

#include "model/interpretation.h"

namespace model {

// Why the picks give no model: one line, no file name, after "PICKS: " or the like.
[[nodiscard]] std::string InterpretRefusalText(const InterpretOutcome& outcome);

// What one shot alone gives, as if the layers were flat, beginning "warning: ": lines that
// end with a line end.
[[nodiscard]] std::string InterceptOfferText(const picking::ShotPicks& shot, int layers);

} // namespace model
