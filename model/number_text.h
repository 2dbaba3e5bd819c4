#pragma once
// Numbers as refraction-model and the interpretation's messages write them: the shortest text
// that reads back to the same double, or a fixed count of decimals; no locale.

#include <string>

namespace model {

// As std::to_chars writes it: "-0" for negative zero, so a position reads back as given.
[[nodiscard]] std::string ShortestText(double v);

// `decimals` after the point, correctly rounded; negative zero as "0.00".
[[nodiscard]] std::string FixedText(double v, int decimals);

} // namespace model
