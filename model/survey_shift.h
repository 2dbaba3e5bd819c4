#pragma once
// The shift from survey positions onto a model's distance axis, which starts at 0 ("Do not
// use negative model distance"): model x = survey x + shift. Metres.
//
// Given by the user, or chosen once for a set of positions: 0 when none is negative, else
// what brings the leftmost to 0. Every program that places picks on a model reports it in
// these words.

#include <span>
#include <string>

namespace model {

[[nodiscard]] double ChosenShift(std::span<const double> positions);

// "20 m (given)", "0 m (no position is negative)", "20 m (chosen: the leftmost position goes
// to 0)".
[[nodiscard]] std::string ShiftWords(double shift, bool given);

} // namespace model
