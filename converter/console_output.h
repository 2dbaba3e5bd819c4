// Console lines on standard output and standard error, every write checked.
//
// Each line goes out in one write, unbuffered, so that what the user saw before a failure or
// a stop is on the console. A closed or failing stream is an OutputError naming the stream
// and the system's reason.
#pragma once

#include "converter/converter_error.h"

#include <string>
#include <string_view>

namespace converter {

class OutputError : public ConverterError {
public:
  using ConverterError::ConverterError;
};

class ConsoleOutput {
public:
  // `closed`: the stream was closed when the program started (see GuardStandardStreams).
  ConsoleOutput(int fd, std::string streamName, bool closed = false);

  // Writes the text and a line end; throws OutputError.
  void Line(std::string_view text);
  // The same for error reports, which have nowhere else to go: false if it failed.
  bool TryLine(std::string_view text) noexcept;

private:
  int fd_;
  std::string streamName_;
  bool closed_;
};

struct StandardStreams {
  bool OutputClosed = false;
  bool ErrorClosed = false;
};

// Puts /dev/null on any of descriptors 0, 1 and 2 that is closed, so that no file the run
// opens takes its number (and gets console lines or typed input); reports which were closed.
[[nodiscard]] StandardStreams GuardStandardStreams();

} // namespace converter
