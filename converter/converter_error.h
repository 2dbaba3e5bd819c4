// Errors that end a converter run with a report on standard error and a non-zero status.
// Outcomes the run handles itself (a model that ends early) are returned, never thrown.
#pragma once

#include <stdexcept>
#include <string>

namespace converter {

class ConverterError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

} // namespace converter
