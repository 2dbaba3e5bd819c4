#include "model/survey_shift.h"

#include <algorithm>
#include <charconv>

namespace model {

double ChosenShift(std::span<const double> positions) {
  double leftmost = 0.0;
  for (const double x : positions)
    leftmost = std::min(leftmost, x);
  return leftmost < 0.0 ? -leftmost : 0.0;
}

std::string ShiftWords(double shift, bool given) {
  char buffer[32];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, shift);
  const std::string metres = std::string(buffer, r.ptr) + " m ";
  if (given)
    return metres + "(given)";
  return metres +
         (shift == 0.0 ? "(no position is negative)" : "(chosen: the leftmost position goes to 0)");
}

} // namespace model
