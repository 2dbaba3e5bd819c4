#pragma once
// The interpretation's refusals and its offer for a single shot, in words, for the console
// and the viewer alike. Metres and m/s (or the units asked for) and milliseconds.

#include <string>
#include <vector>

#include "model/interpretation.h"
#include "model/layered_model.h"

namespace model {

// Why the picks give no model: one line, no file name, after "PICKS: " or the like.
[[nodiscard]] std::string InterpretRefusalText(const InterpretOutcome& outcome);

// What the first shot with a picked trace gives alone, as if the layers were flat, beginning
// "warning: ": lines that end with a line end; lengths and speeds in units.
[[nodiscard]] std::string InterceptOfferText(const std::vector<picking::ShotPicks>& shots,
                                             int layers, ModelUnits units);

} // namespace model
