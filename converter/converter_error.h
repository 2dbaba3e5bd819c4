// Errors that end a converter run with a report on standard error and status 1.
//
// Outcomes the run handles itself (a model that ends early) are returned, never thrown. The
// text of an error is the whole report but for the program name in front of it.
#pragma once

#include <stdexcept>
#include <string>

namespace converter {

class ConverterError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// A model that does not fit the build's limits.
class ModelLimitError : public ConverterError {
public:
  using ConverterError::ConverterError;
};

} // namespace converter
