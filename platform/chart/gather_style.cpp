#include "platform/chart/gather_style.h"

#include <algorithm>
#include <cmath>

namespace {
int Channel(double v) {
  return std::clamp(int(std::lround(v)), 0, 255);
}
} // namespace

namespace gather_style {

QRgb PaletteColor(GatherPalette palette, double value) {
  const double v = std::isfinite(value) ? std::clamp(value, -1.0, 1.0) : 0.0;
  switch (palette) {
  case GatherPalette::Grey: {
    const int g = Channel(127.5 * (1.0 - v));
    return qRgb(g, g, g);
  }
  case GatherPalette::RedWhiteBlue: {
    const int fade = Channel(255.0 * (1.0 - std::fabs(v)));
    return v >= 0 ? qRgb(255, fade, fade) : qRgb(fade, fade, 255);
  }
  }
  return qRgb(0, 0, 0);
}

} // namespace gather_style
