// veltab and veltab-legacy: the same program under two build profiles.
#include "converter/converter_run.h"

#include <iostream>

namespace {
#ifdef VELTAB_LEGACY_PROFILE
constexpr const converter::ConverterProfile& Profile = converter::LegacyProfile;
#else
constexpr const converter::ConverterProfile& Profile = converter::CurrentProfile;
#endif
} // namespace

// The command line is not read: both files have fixed names in the working folder.
int main() {
  return converter::RunConverter<Profile>(std::cin, std::cout, std::cerr, ".");
}
