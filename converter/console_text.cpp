#include "converter/console_text.h"

#include <cstdio>

namespace converter {

std::string EchoLine(EchoItem item, std::int32_t value) {
  char number[16];
  std::snprintf(number, sizeof number, "%11d", static_cast<int>(value));
  return std::string(item == EchoItem::Label ? " layer: " : " control: ") + number;
}

} // namespace converter
