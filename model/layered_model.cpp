#include "model/layered_model.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "converter/report_text.h"

namespace model {

double UnitScale(ModelUnits units) {
  switch (units) {
  case ModelUnits::Metres:
    return 1.0;
  case ModelUnits::Kilometres:
    return 1000.0;
  }
  return 1.0;
}

double ValueAt(const ModelPolyline& line, double x) {
  const auto& xs = line.X;
  const auto after = std::upper_bound(xs.begin(), xs.end(), x);
  if (after == xs.begin())
    return line.Value.front();
  if (after == xs.end())
    return line.Value.back();
  const auto i = static_cast<std::size_t>(after - xs.begin());
  const double x0 = xs[i - 1], x1 = xs[i];
  const double v0 = line.Value[i - 1], v1 = line.Value[i];
  // x0 <= x < x1 here, so the width is never 0; the weighted sum keeps a value between two
  // positive ones positive, as v0 + (v1 - v0) t does not once t rounds to 1.
  if (v0 == v1)
    return v0;
  const double t = (x - x0) / (x1 - x0);
  return v0 * (1.0 - t) + v1 * t;
}

double BoundaryDepthAt(const LayeredModel& model, std::size_t b, double x) {
  double depth = -std::numeric_limits<double>::infinity();
  for (std::size_t i = 0; i <= b; ++i)
    depth = std::max(depth, ValueAt(model.Boundaries[i], x));
  return depth;
}

std::optional<std::size_t> LayerAt(const LayeredModel& model, double x, double z) {
  double top = ValueAt(model.Boundaries[0], x);
  if (!(z >= top))
    return std::nullopt;
  for (std::size_t l = 0; l < model.Layers.size(); ++l) {
    const double bottom = std::max(top, ValueAt(model.Boundaries[l + 1], x));
    if (z < bottom)
      return l;
    top = bottom;
  }
  // The base itself belongs to the last layer that has any thickness there.
  if (z == top) {
    for (std::size_t l = model.Layers.size(); l-- > 0;)
      if (BoundaryDepthAt(model, l, x) < top)
        return l;
    return model.Layers.size() - 1;
  }
  return std::nullopt;
}

double LayerVelocityAt(const LayeredModel& model, std::size_t l, double x, double z) {
  const double top = BoundaryDepthAt(model, l, x);
  const double bottom = std::max(top, ValueAt(model.Boundaries[l + 1], x));
  const double vTop = ValueAt(model.Layers[l].Top, x);
  if (!(bottom > top))
    return vTop;
  const double vBottom = ValueAt(model.Layers[l].Bottom, x);
  if (vTop == vBottom)
    return vTop;
  const double f = std::clamp((z - top) / (bottom - top), 0.0, 1.0);
  return vTop * (1.0 - f) + vBottom * f;
}

std::optional<double> VelocityAt(const LayeredModel& model, double x, double z) {
  const auto l = LayerAt(model, x, z);
  if (!l)
    return std::nullopt;
  return LayerVelocityAt(model, *l, x, z);
}

ModelExtent NodeExtent(const LayeredModel& model) {
  ModelExtent e{std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
  const auto take = [&e](const ModelPolyline& line) {
    e.Left = std::min(e.Left, line.X.front());
    e.Right = std::max(e.Right, line.X.back());
  };
  for (const auto& b : model.Boundaries)
    take(b);
  for (const auto& l : model.Layers) {
    take(l.Top);
    take(l.Bottom);
  }
  return e;
}

namespace {

ModelShapeOutcome Fault(ModelShapeStatus status, std::string block, std::size_t node,
                        double value) {
  return {status, std::move(block), node, value};
}

// Checks one block's values; velocities must be positive too.
ModelShapeOutcome CheckBlock(const ModelPolyline& line, const std::string& block, bool velocity) {
  for (std::size_t n = 0; n < line.X.size(); ++n) {
    if (!std::isfinite(line.X[n]))
      return Fault(ModelShapeStatus::NotFinite, block, n + 1, line.X[n]);
    if (!std::isfinite(line.Value[n]))
      return Fault(ModelShapeStatus::NotFinite, block, n + 1, line.Value[n]);
    if (n > 0 && line.X[n] < line.X[n - 1])
      return Fault(ModelShapeStatus::XDecreasing, block, n + 1, line.X[n]);
    if (velocity && !(line.Value[n] > 0.0))
      return Fault(ModelShapeStatus::VelocityNotPositive, block, n + 1, line.Value[n]);
  }
  return {};
}

ModelPolyline Scaled(const ModelPolyline& line, double scale) {
  ModelPolyline out = line;
  for (double& x : out.X)
    x *= scale;
  for (double& v : out.Value)
    v *= scale;
  return out;
}

} // namespace

ModelShapeOutcome MakeLayeredModel(const ModelBlocks& blocks, ModelUnits units, LayeredModel& out) {
  if (blocks.Boundaries.size() < 2 || blocks.Tops.size() + 1 != blocks.Boundaries.size() ||
      blocks.Bottoms.size() != blocks.Tops.size())
    return Fault(ModelShapeStatus::NoLayer, "the model", 0, 0.0);
  for (std::size_t b = 0; b < blocks.Boundaries.size(); ++b) {
    const auto& line = blocks.Boundaries[b];
    const std::string name = "boundary " + std::to_string(b + 1);
    if (line.X.empty())
      return Fault(ModelShapeStatus::NotFinite, name, 0, 0.0);
    if (auto o = CheckBlock(line, name, false); o.Status != ModelShapeStatus::Sound)
      return o;
  }
  for (std::size_t l = 0; l < blocks.Tops.size(); ++l) {
    const std::string layer = " velocity of layer " + std::to_string(l + 1);
    if (auto o = CheckBlock(blocks.Tops[l], "the top" + layer, true);
        o.Status != ModelShapeStatus::Sound)
      return o;
    if (auto o = CheckBlock(blocks.Bottoms[l], "the bottom" + layer, true);
        o.Status != ModelShapeStatus::Sound)
      return o;
  }
  if (blocks.Tops[0].X.empty())
    return Fault(ModelShapeStatus::FirstTopMissing, "the top velocity of layer 1", 0, 0.0);

  const double scale = UnitScale(units);
  LayeredModel made;
  for (const auto& b : blocks.Boundaries)
    made.Boundaries.push_back(Scaled(b, scale));
  for (std::size_t l = 0; l < blocks.Tops.size(); ++l) {
    ModelLayer layer;
    layer.Top =
        blocks.Tops[l].X.empty() ? made.Layers[l - 1].Bottom : Scaled(blocks.Tops[l], scale);
    layer.Bottom = blocks.Bottoms[l].X.empty() ? layer.Top : Scaled(blocks.Bottoms[l], scale);
    made.Layers.push_back(std::move(layer));
  }
  out = std::move(made);
  return {};
}

std::string ModelShapeText(const ModelShapeOutcome& outcome) {
  const std::string where =
      outcome.Block + (outcome.Node > 0 ? ", node " + std::to_string(outcome.Node) : "");
  const std::string value = converter::FloatText(static_cast<float>(outcome.Value));
  switch (outcome.Status) {
  case ModelShapeStatus::Sound:
    return {};
  case ModelShapeStatus::NoLayer:
    return "the model has one boundary and no layer; travel times need at least one layer";
  case ModelShapeStatus::NotFinite:
    return where + ": the value " + value + " is not a finite number";
  case ModelShapeStatus::XDecreasing:
    return where + ": x = " + value + " lies left of node " + std::to_string(outcome.Node - 1) +
           " (the nodes of a line run from left to right)";
  case ModelShapeStatus::VelocityNotPositive:
    return where + ": the velocity " + value + " is not positive";
  case ModelShapeStatus::FirstTopMissing:
    return where + " has no node (its only velocity is 0), and there is no layer above to "
                   "continue from";
  }
  return {};
}

} // namespace model
