#pragma once
// Numbers as refraction-model and the interpretation's messages write them: the shortest text
// that reads back to the same double, or a fixed count of decimals; no locale.

#include <string>

namespace model {

// As std::to_chars writes it: "-0" for negative zero, so a position reads back as given.
[[nodiscard]] std::string ShortestText(double v);

// The same digits written out in full, never with an exponent, as a reader of a message
// takes a position ("500000", not "5e+05"); negative zero as "0".
[[nodiscard]] std::string PlainText(double v);

// `decimals` after the point, correctly rounded; negative zero as "0.00".
[[nodiscard]] std::string FixedText(double v, int decimals);

} // namespace model
