// StrToFloat on any text: it returns a finite value or raises EConvertError naming the text
// (as no number, or as out of range), and the float and int32 helpers agree with it.
#include "platform/forms/str_to_float.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  bool ok = true;
  double d = 0;
  try {
    d = StrToFloat(text);
  } catch (const EConvertError& e) {
    // what() is a C string: compare only texts that hold no NUL.
    if (text.find('\0') == std::string::npos && e.what() != ConvertErrorText(text) &&
        e.what() != FloatRangeErrorText(text))
      std::abort();
    ok = false;
  }
  if (ok && !std::isfinite(d))
    std::abort();
  try {
    float f = StrToSingle(text);
    if (!ok || !std::isfinite(f))
      std::abort();
    // Rounded once from the text, so at most one float step away from the double's value.
    if (std::fabs(double(f) - d) > std::fabs(d) * 1.2e-7 + 1.5e-45)
      std::abort();
  } catch (const EConvertError&) {
    if (ok && std::fabs(d) < 3.4e38)
      std::abort();
  }
  try {
    std::int32_t i = StrToTruncatedInt32(text);
    if (!ok || double(i) != std::trunc(d))
      std::abort();
  } catch (const EConvertError&) {
    if (ok && std::fabs(std::trunc(d)) < 2147483647.0)
      std::abort();
  }
  return 0;
}
