// "v.in" text of flat layered models, for tests of the programs and windows that read models:
// every block one triple over x = 0 and Right, in the fixed columns "(I2,1X,10F7.2)" and
// "(3X,10I7)"; the bottom boundary ends after its value line, as a complete model does.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace model::testing {

// Boundaries at depths[0] (the surface), depths[1], ...; layer l of constant velocity
// velocities[l] (metres and m/s, or km and km/s if read so).
inline std::string FlatModelText(const std::vector<double>& depths,
                                 const std::vector<double>& velocities, double right = 100) {
  const auto line = [](int first, double a, double b) {
    char text[32];
    std::snprintf(text, sizeof text, "%2d %7.2f%7.2f\n", first, a, b);
    return std::string(text);
  };
  const std::string flags = "         0      0\n";
  std::string text;
  for (std::size_t b = 0; b < depths.size(); ++b) {
    const int label = static_cast<int>(b + 1);
    text += line(label, 0, right) + line(0, depths[b], depths[b]);
    if (b + 1 == depths.size())
      break;
    text += flags;
    for (int block = 0; block < 2; ++block)
      text += line(label, 0, right) + line(0, velocities[b], velocities[b]) + flags;
  }
  return text;
}

} // namespace model::testing
