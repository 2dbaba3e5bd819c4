#pragma once
// An interpretation as a model section for "v.in": nodes under every receiver (and under a
// source beyond the receivers, so that every shot stands on the model), x shifted onto the
// model's axis, which starts at 0, and every number in the model's units.
//
// The bottom boundary, which the text needs under the deepest layer, lies flat below the
// deepest refractor by half its greatest depth (at least BaseMargin metres).

#include "model/interpretation.h"
#include "model/v_in_writer.h"

namespace model {

inline constexpr double BaseMargin = 5.0; // metres

// The distance added to survey positions to place them on the model's axis, metres: the
// kit's chosen shift of the stations (model/survey_shift.h), so that the model and its picks
// meet in `refraction-model times` and the viewer without a shift given.
[[nodiscard]] double SectionShift(const Interpretation& model);

// metresPerUnit: 1 for metres and m/s, 1000 for km and km/s.
[[nodiscard]] SectionModel InterpretedSection(const Interpretation& model, double shift,
                                              double metresPerUnit);

} // namespace model
