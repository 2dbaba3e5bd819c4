// Text to the console of a console program, the one way every program of the kit writes it:
// each piece in unbuffered writes until all of it is out, interrupted and partial writes
// retried, so that what the user saw before a failure or a stop is on the console.
//
// Conventions: a descriptor (1 standard output, 2 standard error); false with errno set when
// a write fails, which the program reports in its own words. No format, no program.
#pragma once

#include <string_view>

namespace files {

[[nodiscard]] bool WriteConsole(int fd, std::string_view text);

} // namespace files
