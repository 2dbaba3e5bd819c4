#include "model/survey_shift.h"

#include <algorithm>
#include <cmath>

#include "model/number_text.h"

namespace model {

double ChosenShift(std::span<const double> positions) {
  double leftmost = 0.0;
  for (const double x : positions)
    leftmost = std::min(leftmost, x);
  return leftmost < 0.0 ? -leftmost : 0.0;
}

bool ShiftKeepsPositions(std::span<const double> positions, double shift) {
  return std::all_of(positions.begin(), positions.end(), [shift](double x) {
    const double moved = x + shift;
    // Where |x| is small against the shift, moved - shift is exact: the rounding of the sum.
    return std::isfinite(moved) && std::fabs(moved - shift - x) <= ShiftTolerance;
  });
}

std::string ShiftWords(double shift, bool given) {
  const std::string metres = PlainText(shift) + " m ";
  if (given)
    return metres + "(given)";
  return metres +
         (shift == 0.0 ? "(no position is negative)" : "(chosen: the leftmost position goes to 0)");
}

} // namespace model
