// Builds "v.in" text in the fixed columns for tests: "(I2,1X,10F7.2)" and "(3X,10I7)".
#pragma once

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace converter::testing {

inline std::string NodeLineText(int label, const std::vector<double>& values) {
  char text[16];
  std::snprintf(text, sizeof text, "%2d ", label);
  std::string line = text;
  for (double v : values) {
    std::snprintf(text, sizeof text, "%7.2f", v);
    line += text;
  }
  return line + "\n";
}

inline std::string FlagLineText(std::size_t count, int flag = 0) {
  std::string line = "   ";
  char text[16];
  for (std::size_t i = 0; i < count; ++i) {
    std::snprintf(text, sizeof text, "%7d", flag);
    line += text;
  }
  return line + "\n";
}

// A whole block: ten nodes per triple, continuation 1 on every triple but the last.
// With `withLastFlagLine` false the block stops after its last value line, as the bottom
// boundary of a complete model does.
inline std::string BlockText(int label, const std::vector<double>& x,
                             const std::vector<double>& values, bool withLastFlagLine = true) {
  std::string text;
  const std::size_t triples = (x.size() + 9) / 10;
  for (std::size_t k = 0; k < triples; ++k) {
    const std::size_t first = 10 * k;
    const std::size_t last = std::min(first + 10, x.size());
    text += NodeLineText(
        label, {x.begin() + static_cast<long>(first), x.begin() + static_cast<long>(last)});
    text += NodeLineText(k + 1 < triples ? 1 : 0, {values.begin() + static_cast<long>(first),
                                                   values.begin() + static_cast<long>(last)});
    if (k + 1 < triples || withLastFlagLine)
      text += FlagLineText(last - first);
  }
  return text;
}

// The model of the worked example: one layer, RightEnd 100.
inline std::string WorkedExampleText() {
  return BlockText(1, {0, 50, 100}, {0, 0, 0}) + BlockText(1, {0, 100}, {5, 5}) +
         BlockText(1, {100}, {6}) + BlockText(2, {0, 100}, {10, 12}, false);
}

// The largest model of `boundaries` boundaries: every block of 40 triples, every line ending
// at x = 140 (the legacy right end, and the largest x of boundary 1).
inline std::string LargestModelText(int boundaries) {
  constexpr std::size_t Nodes = 400;
  std::vector<double> x(Nodes), depth(Nodes), top(Nodes, 4.0), bottom(Nodes, 5.0);
  for (std::size_t n = 0; n < Nodes; ++n)
    x[n] = static_cast<double>(n + 1) * 0.35;
  std::string text;
  for (int b = 1; b <= boundaries; ++b) {
    for (std::size_t n = 0; n < Nodes; ++n)
      depth[n] = b * 1.5 + static_cast<double>(n) * 0.001;
    text += BlockText(b, x, depth, b < boundaries);
    if (b < boundaries)
      text += BlockText(b, x, top) + BlockText(b, x, bottom);
  }
  return text;
}

} // namespace converter::testing
