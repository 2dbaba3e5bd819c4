#include "segyconv/input_file.h"

#include <cerrno>
#include <cstring>

namespace segyconv {

InputCheck OpenInput(const std::string& input, SegyFile& in, struct stat& st) {
  // An empty name opens nothing, as the open of "" would say.
  if (input.empty()) {
    return {InputStatus::OpenFailed, ENOENT};
  }
  if (in.Open(input) != LoadStatus::Loaded) {
    return {InputStatus::OpenFailed, errno};
  }
  if (!in.Stat(st)) {
    return {InputStatus::StatFailed, errno};
  }
  if (!S_ISREG(st.st_mode)) {
    return {InputStatus::NotRegular, 0};
  }
  in.Blocking();
  return {};
}

std::string InputRefusalText(const std::string& input, InputCheck check) {
  switch (check.Status) {
  case InputStatus::Readable:
    return {};
  case InputStatus::OpenFailed:
    return "cannot open " + input + ": " + std::strerror(check.Error);
  case InputStatus::StatFailed:
    return "cannot read " + input + ": " + std::strerror(check.Error);
  case InputStatus::NotRegular:
    return input + ": not a regular file";
  }
  return {};
}

} // namespace segyconv
