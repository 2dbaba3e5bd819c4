#include "model/v_in_writer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace model {
namespace {

constexpr std::size_t NodesPerLine = 10;
constexpr int MostDecimals = 5;

std::string Label(int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%2d ", value);
  return text;
}

std::string FlagField(int flag) {
  char text[16];
  std::snprintf(text, sizeof text, "%7d", flag);
  return text;
}

// One block: the nodes (x, value) ten a triple; the last flag line only when asked.
void AppendBlock(std::string& out, int label, const std::vector<std::string>& x,
                 const std::vector<std::string>& values, int flag, bool lastFlagLine) {
  const std::size_t triples = (x.size() + NodesPerLine - 1) / NodesPerLine;
  for (std::size_t k = 0; k < triples; ++k) {
    const std::size_t first = k * NodesPerLine;
    const std::size_t last = std::min(x.size(), first + NodesPerLine);
    const bool more = k + 1 < triples;
    out += Label(label);
    for (std::size_t i = first; i < last; ++i)
      out += x[i];
    out += '\n';
    out += Label(more ? 1 : 0);
    for (std::size_t i = first; i < last; ++i)
      out += values[i];
    out += '\n';
    if (!more && !lastFlagLine)
      break;
    out += "   ";
    for (std::size_t i = first; i < last; ++i)
      out += FlagField(flag);
    out += '\n';
  }
}

double FieldValue(const std::string& field) {
  const std::size_t first = field.find_first_not_of(' ');
  double value = 0.0;
  (void)std::from_chars(field.data() + first, field.data() + field.size(), value);
  return value;
}

} // namespace

std::string VInField(double value, int decimals) {
  if (!std::isfinite(value))
    return {};
  value += 0.0; // no "-0.0000"
  // to_chars, not printf: a locale the viewer's toolkit sets must not turn the point to a comma.
  for (int d = std::min(decimals, MostDecimals); d >= 1; --d) {
    char text[64];
    const auto [end, error] =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, d);
    const auto length = end - text;
    if (error == std::errc() && length <= VInFieldWidth)
      return std::string(static_cast<std::size_t>(VInFieldWidth - length), ' ') +
             std::string(text, end);
  }
  return {};
}

VInStatus WriteVIn(const SectionModel& section, std::string& out) {
  const std::size_t nodes = section.X.size();
  const std::size_t boundaries = section.BoundaryDepth.size();
  if (nodes < 2 || boundaries < 2 || section.Velocity.size() + 1 != boundaries ||
      section.BoundaryFlag.size() != boundaries)
    return VInStatus::BadShape;
  for (const std::vector<double>& depth : section.BoundaryDepth)
    if (depth.size() != nodes)
      return VInStatus::BadShape;
  if (nodes > VInMaxNodes)
    return VInStatus::TooManyNodes;
  if (section.Velocity.size() > VInMaxLayers)
    return VInStatus::TooManyLayers;

  std::vector<std::string> x;
  for (std::size_t i = 0; i < nodes; ++i) {
    if (!(section.X[i] >= 0.0))
      return VInStatus::BadPosition;
    x.push_back(VInField(section.X[i], section.Decimals));
    if (x.back().empty())
      return VInStatus::TooWide;
    // As veltab reads them: the right end must come last and only once.
    if (i > 0 && !(FieldValue(x[i]) > FieldValue(x[i - 1])))
      return VInStatus::BadPosition;
  }
  const std::vector<std::string> ends{x.front(), x.back()};

  std::string text;
  for (std::size_t b = 0; b < boundaries; ++b) {
    std::vector<std::string> depth;
    for (double d : section.BoundaryDepth[b]) {
      depth.push_back(VInField(d, section.Decimals));
      if (depth.back().empty())
        return VInStatus::TooWide;
    }
    const int label = static_cast<int>(b) + 1;
    const bool bottom = b + 1 == boundaries;
    AppendBlock(text, label, x, depth, section.BoundaryFlag[b], !bottom);
    if (bottom)
      break;
    const std::string v = VInField(section.Velocity[b], section.Decimals);
    if (v.empty())
      return VInStatus::TooWide;
    if (!(FieldValue(v) > 0.0))
      return VInStatus::BadVelocity;
    const std::vector<std::string> velocity{v, v};
    AppendBlock(text, label, ends, velocity, section.VelocityFlag, true);
    AppendBlock(text, label, ends, velocity, section.VelocityFlag, true);
  }
  out = std::move(text);
  return VInStatus::Written;
}

} // namespace model
