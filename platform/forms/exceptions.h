// The layer's error classes. Handlers raise them; the application's default error report
// shows Message() (what()) in a message box and the program goes on.
#pragma once

#include <stdexcept>
#include <string>

class Exception : public std::runtime_error {
public:
  explicit Exception(const std::string& message) : std::runtime_error(message) {}
  std::string Message() const { return what(); }
};

// Text that is no number, or a number that does not fit the field it is meant for.
class EConvertError : public Exception {
public:
  using Exception::Exception;
};

// Floating-point faults raised instead of producing an infinity or a NaN.
class EMathError : public Exception {
public:
  using Exception::Exception;
};
class EZeroDivide : public EMathError {
public:
  EZeroDivide() : EMathError("Floating point division by zero") {}
};
class EOverflow : public EMathError {
public:
  EOverflow() : EMathError("Floating point overflow") {}
};
class EInvalidOp : public EMathError {
public:
  EInvalidOp() : EMathError("Invalid floating point operation") {}
};
