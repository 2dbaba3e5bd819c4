#include "model/interpreted_section.h"

#include <algorithm>

#include "model/survey_shift.h"

namespace model {
namespace {

// The stations the section has nodes at, thinned evenly where there are more than the
// text holds.
std::vector<std::size_t> NodeStations(const Interpretation& model) {
  const std::size_t stations = model.StationX.size();
  std::size_t first = stations;
  std::size_t last = 0;
  for (std::size_t i = 0; i < stations; ++i)
    if (model.IsReceiver[i]) {
      first = std::min(first, i);
      last = std::max(last, i);
    }
  std::vector<std::size_t> nodes;
  for (std::size_t i = 0; i < stations; ++i)
    if (model.IsReceiver[i] || i < first || i > last)
      nodes.push_back(i);
  if (nodes.size() <= VInMaxNodes)
    return nodes;
  std::vector<std::size_t> thinned;
  for (std::size_t k = 0; k < VInMaxNodes; ++k)
    thinned.push_back(nodes[k * (nodes.size() - 1) / (VInMaxNodes - 1)]);
  return thinned;
}

} // namespace

double SectionShift(const Interpretation& model) {
  return ChosenShift(model.StationX);
}

SectionModel InterpretedSection(const Interpretation& model, double shift, double metresPerUnit) {
  const std::vector<std::size_t> nodes = NodeStations(model);
  SectionModel section;
  section.Decimals = metresPerUnit == 1.0 ? 2 : 5;
  for (std::size_t i : nodes)
    section.X.push_back((model.StationX[i] + shift) / metresPerUnit);
  const auto depths = [&](const std::vector<double>& depth) {
    std::vector<double> d;
    for (std::size_t i : nodes)
      d.push_back(depth[i] / metresPerUnit);
    return d;
  };
  section.BoundaryDepth.push_back(depths(model.SurfaceDepth));
  section.BoundaryFlag.push_back(0);
  double deepest = 0.0;
  for (const RefractorEstimate& refractor : model.Refractors) {
    section.BoundaryDepth.push_back(depths(refractor.Depth));
    section.BoundaryFlag.push_back(1);
    for (std::size_t i : nodes)
      deepest = std::max(deepest, refractor.Depth[i]);
  }
  const double base = deepest + std::max(BaseMargin, 0.5 * deepest);
  section.BoundaryDepth.push_back(std::vector<double>(nodes.size(), base / metresPerUnit));
  section.BoundaryFlag.push_back(0);
  for (const LayerEstimate& layer : model.Layers)
    section.Velocity.push_back(layer.Velocity / metresPerUnit);
  return section;
}

} // namespace model
