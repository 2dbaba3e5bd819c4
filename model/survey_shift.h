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

// A shift so large against the positions that the sums round them by more than this (metres)
// would move receivers apart or together: such a shift is refused.
inline constexpr double ShiftTolerance = 1e-3;

// Every position plus the shift is finite and within ShiftTolerance of where it should be.
[[nodiscard]] bool ShiftKeepsPositions(std::span<const double> positions, double shift);

// "20 m (given)", "0 m (no position is negative)", "20 m (chosen: the leftmost position goes
// to 0)".
[[nodiscard]] std::string ShiftWords(double shift, bool given);

} // namespace model
