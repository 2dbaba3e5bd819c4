#include "model/travel_times.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <numbers>
#include <queue>
#include <string>
#include <thread>

namespace model {
namespace {

constexpr double SlopeTolerance = 1e-9;

enum class LayerKind {
  Uniform,      // one velocity everywhere: straight rays
  FlatGradient, // flat top and bottom, velocity linear in depth alone: circular rays
  General,      // anything else: circular rays of the field fitted at each edge's ends
};

// Velocity and its gradient at a node, in the layer an edge runs in.
struct Local {
  double V = 0, Gx = 0, Gz = 0;
};

struct Edge {
  std::uint32_t From;
  std::uint32_t To;
  double Time;
  std::uint8_t Layer;
};

struct LayerShape {
  LayerKind Kind = LayerKind::General;
  double Velocity = 0.0;                                    // Uniform
  double Top = 0.0, Bottom = 0.0, V0 = 0.0, Gradient = 0.0; // FlatGradient: v = V0 + Gradient z
  // The layer's top and bottom node in column c: Nodes[2 c] and Nodes[2 c + 1] (one node
  // where the layer pinches out). Rays inside a layer need no more: each is one edge.
  std::vector<std::uint32_t> Nodes;
  std::vector<Local> Field; // General: by node number, for this layer's nodes
};

struct Network {
  std::vector<double> ColumnX;
  std::vector<double> X, Z;
  std::vector<std::uint32_t> SurfaceNode;
  std::vector<LayerShape> Layers;
  std::vector<std::uint32_t> Start; // CSR
  std::vector<std::uint32_t> Target;
  std::vector<double> Time;
  std::vector<std::uint8_t> EdgeLayer;
};

bool AllEqual(const std::vector<double>& values, double to) {
  return std::all_of(values.begin(), values.end(), [to](double v) { return v == to; });
}

// Time of the ray between two points of a field whose velocity is linear in position with
// gradient magnitude g; a straight ray when g vanishes.
double RayTime(double distance, double v1, double v2, double g) {
  const double mean = std::sqrt(v1 * v2);
  const double s = g * distance / (2.0 * mean);
  if (s < 1e-8)
    return distance / mean;
  return 2.0 / g * std::asinh(s);
}

// The deepest (gradient > 0) or shallowest (gradient < 0) depth of the circular ray between
// two points in v = v0 + g z, for the check that it stays in its layer.
double ArcExtreme(double x1, double z1, double x2, double z2, double v0, double g) {
  if (x1 == x2)
    return g > 0.0 ? std::max(z1, z2) : std::min(z1, z2);
  const double zc = -v0 / g;
  const double xc =
      0.5 * (x1 + x2) + ((z2 - zc) * (z2 - zc) - (z1 - zc) * (z1 - zc)) / (2.0 * (x2 - x1));
  const double r = std::hypot(x1 - xc, z1 - zc);
  const bool inside = xc > std::min(x1, x2) && xc < std::max(x1, x2);
  if (g > 0.0)
    return inside ? zc + r : std::max(z1, z2);
  return inside ? zc - r : std::min(z1, z2);
}

struct Span {
  double Left, Right;
};

Span SpanOf(const LayeredModel& model, std::span<const double> a, std::span<const double> b) {
  const ModelExtent extent = NodeExtent(model);
  Span s{extent.Left, extent.Right};
  for (const double x : a)
    s.Left = std::min(s.Left, x), s.Right = std::max(s.Right, x);
  for (const double x : b)
    s.Left = std::min(s.Left, x), s.Right = std::max(s.Right, x);
  return s;
}

// The circular ray between p and q in the field v = v1 + G (r - p): its centre and radius,
// and the angles of p and q from the centre, measured from the gradient's direction (the
// ray lies on the side of the centre the gradient points to). False when the ray is straight
// (no gradient, or the chord runs along it).
struct Circle {
  double Cx = 0, Cz = 0, R = 0, Along = 0, From = 0, To = 0;
};

bool RayCircle(double x1, double z1, double x2, double z2, double v1, double gx, double gz,
               Circle& c) {
  const double g2 = gx * gx + gz * gz;
  if (!(g2 > 0.0))
    return false;
  const double g = std::sqrt(g2);
  const double p0x = x1 - v1 * gx / g2, p0z = z1 - v1 * gz / g2;
  const double ux = -gz / g, uz = gx / g;
  const double wx = x2 - x1, wz = z2 - z1;
  const double denom = 2.0 * (ux * wx + uz * wz);
  if (std::fabs(denom) < 1e-12 * std::hypot(wx, wz))
    return false;
  const double s =
      ((x2 * x2 + z2 * z2) - (x1 * x1 + z1 * z1) - 2.0 * (p0x * wx + p0z * wz)) / denom;
  c.Cx = p0x + s * ux;
  c.Cz = p0z + s * uz;
  c.R = std::hypot(x1 - c.Cx, z1 - c.Cz);
  c.Along = std::atan2(gz, gx);
  const auto from = [&](double x, double z) {
    return std::remainder(std::atan2(z - c.Cz, x - c.Cx) - c.Along, 2.0 * std::numbers::pi);
  };
  c.From = from(x1, z1);
  c.To = from(x2, z2);
  return true;
}

// The point of the ray farthest along the gradient: the circle's own where the ray passes
// it, else an end.
void RayExtreme(const Circle& c, double x1, double z1, double x2, double z2, double gx, double gz,
                double& x, double& z) {
  if ((c.From <= 0.0) != (c.To <= 0.0)) {
    x = c.Cx + c.R * std::cos(c.Along);
    z = c.Cz + c.R * std::sin(c.Along);
  } else if (gx * (x2 - x1) + gz * (z2 - z1) > 0.0) {
    x = x2, z = z2;
  } else {
    x = x1, z = z1;
  }
}

std::vector<double> Columns(const LayeredModel& model, std::span<const double> a,
                            std::span<const double> b, double spacing, bool& tooLarge) {
  const auto [left, right] = SpanOf(model, a, b);
  std::vector<std::pair<double, bool>> candidates; // x, must stay
  const double steps = std::ceil((right - left) / spacing);
  std::size_t boundaryNodes = 0;
  for (const auto& line : model.Boundaries)
    boundaryNodes += line.X.size();
  tooLarge = !(steps + static_cast<double>(a.size() + b.size() + boundaryNodes) <
               static_cast<double>(MaxTravelTimeColumns));
  if (tooLarge)
    return {};
  const auto n = static_cast<std::size_t>(steps);
  for (std::size_t i = 0; i <= n; ++i)
    candidates.emplace_back(std::min(right, left + static_cast<double>(i) * spacing), false);
  for (const double x : a)
    candidates.emplace_back(x, true);
  for (const double x : b)
    candidates.emplace_back(x, true);
  for (const auto& line : model.Boundaries)
    for (const double x : line.X)
      candidates.emplace_back(x, true);
  std::sort(candidates.begin(), candidates.end());
  // A grid column within a hair of a position gives way to it.
  const double hair = spacing * 1e-6;
  std::vector<double> columns;
  std::vector<bool> kept;
  for (const auto& [x, must] : candidates) {
    if (!columns.empty() && x - columns.back() <= hair) {
      if (must && !kept.back())
        columns.back() = x, kept.back() = true;
      else if (must && x != columns.back())
        columns.push_back(x), kept.push_back(true);
      continue;
    }
    columns.push_back(x);
    kept.push_back(must);
  }
  return columns;
}

class NetworkBuilder {
public:
  NetworkBuilder(const LayeredModel& model, std::vector<double> columns) : model_(model) {
    net_.ColumnX = std::move(columns);
  }

  Network Build() {
    const std::size_t c = net_.ColumnX.size();
    const std::size_t b = model_.Boundaries.size();
    depth_.assign(b, std::vector<double>(c));
    boundaryNode_.assign(b, std::vector<std::uint32_t>(c));
    for (std::size_t i = 0; i < c; ++i) {
      for (std::size_t k = 0; k < b; ++k) {
        depth_[k][i] = BoundaryDepthAt(model_, k, net_.ColumnX[i]);
        boundaryNode_[k][i] = (k > 0 && depth_[k][i] == depth_[k - 1][i])
                                  ? boundaryNode_[k - 1][i]
                                  : AddNode(net_.ColumnX[i], depth_[k][i]);
      }
    }
    net_.SurfaceNode = boundaryNode_[0];
    for (std::size_t l = 0; l < model_.Layers.size(); ++l) {
      net_.Layers.push_back(Shape(l));
      Connect(l);
    }
    Pack();
    return std::move(net_);
  }

private:
  std::uint32_t AddNode(double x, double z) {
    net_.X.push_back(x);
    net_.Z.push_back(z);
    return static_cast<std::uint32_t>(net_.X.size() - 1);
  }

  LayerShape Shape(std::size_t l) {
    const ModelLayer& layer = model_.Layers[l];
    LayerShape shape;
    const double vt = layer.Top.Value.front(), vb = layer.Bottom.Value.front();
    const bool flatVelocities = AllEqual(layer.Top.Value, vt) && AllEqual(layer.Bottom.Value, vb);
    const auto& top = depth_[l];
    const auto& bottom = depth_[l + 1];
    const bool flat = AllEqual(top, top.front()) && AllEqual(bottom, bottom.front());
    if (flatVelocities && vt == vb) {
      shape.Kind = LayerKind::Uniform;
      shape.Velocity = vt;
    } else if (flatVelocities && flat && bottom.front() > top.front()) {
      shape.Kind = LayerKind::FlatGradient;
      shape.Top = top.front();
      shape.Bottom = bottom.front();
      shape.Gradient = (vb - vt) / (shape.Bottom - shape.Top);
      shape.V0 = vt - shape.Gradient * shape.Top;
    } else {
      shape.Kind = LayerKind::General;
    }
    shape.Nodes.resize(net_.ColumnX.size() * 2);
    for (std::size_t i = 0; i < net_.ColumnX.size(); ++i) {
      shape.Nodes[2 * i] = boundaryNode_[l][i];
      shape.Nodes[2 * i + 1] = boundaryNode_[l + 1][i];
    }
    return shape;
  }

  // Velocity and its gradient at a node of a general layer.
  Local LocalVelocity(std::size_t l, double x, double z) const {
    const double d = 1e-3;
    const double v = LayerVelocityAt(model_, l, x, z);
    const double gx =
        (LayerVelocityAt(model_, l, x + d, z) - LayerVelocityAt(model_, l, x - d, z)) / (2 * d);
    const double top = depth_[l].empty() ? z : BoundaryDepthAt(model_, l, x);
    const double bottom = std::max(top, ValueAt(model_.Boundaries[l + 1], x));
    const double gz =
        bottom > top ? (ValueAt(model_.Layers[l].Bottom, x) - ValueAt(model_.Layers[l].Top, x)) /
                           (bottom - top)
                     : 0.0;
    return {v, gx, gz};
  }

  void Connect(std::size_t l) {
    const LayerShape& shape = net_.Layers[l];
    const std::size_t columns = net_.ColumnX.size();
    constexpr std::size_t levels = 1; // the top (0) and the bottom (1) of each column
    const auto& top = depth_[l];
    const auto& bottom = depth_[l + 1];
    const auto layer = static_cast<std::uint8_t>(l);
    std::vector<Local>& local = net_.Layers[l].Field;
    if (shape.Kind == LayerKind::General) {
      local.resize(net_.X.size());
      for (const std::uint32_t n : shape.Nodes)
        local[n] = LocalVelocity(l, net_.X[n], net_.Z[n]);
    }
    // A boundary's depth between columns, as the network has it.
    const auto depthAt = [&](const std::vector<double>& line, double x, double& depth) {
      const auto& xs = net_.ColumnX;
      if (x < xs.front() || x > xs.back())
        return false;
      const auto after = std::upper_bound(xs.begin(), xs.end(), x);
      if (after == xs.end()) {
        depth = line.back();
        return true;
      }
      const auto j = static_cast<std::size_t>(after - xs.begin());
      const double t = (x - xs[j - 1]) / (xs[j] - xs[j - 1]);
      depth = line[j - 1] * (1.0 - t) + line[j] * t;
      return true;
    };
    const auto time = [&](std::uint32_t p, std::uint32_t q) {
      const double dx = net_.X[q] - net_.X[p], dz = net_.Z[q] - net_.Z[p];
      const double d = std::hypot(dx, dz);
      switch (shape.Kind) {
      case LayerKind::Uniform:
        return d / shape.Velocity;
      case LayerKind::FlatGradient:
        return RayTime(d, shape.V0 + shape.Gradient * net_.Z[p],
                       shape.V0 + shape.Gradient * net_.Z[q], std::fabs(shape.Gradient));
      case LayerKind::General:
        break;
      }
      const Local& a = local[p];
      const Local& b = local[q];
      return RayTime(d, a.V, b.V, std::hypot(0.5 * (a.Gx + b.Gx), 0.5 * (a.Gz + b.Gz)));
    };
    const auto arcInside = [&](std::uint32_t p, std::uint32_t q) {
      if (shape.Kind == LayerKind::Uniform)
        return true;
      if (shape.Kind == LayerKind::General) {
        // The chord is inside; the ray bows from it along the gradient, so its farthest
        // point that way must be inside too.
        const Local& a = local[p];
        const Local& b = local[q];
        const double gx = 0.5 * (a.Gx + b.Gx), gz = 0.5 * (a.Gz + b.Gz);
        Circle c;
        if (!RayCircle(net_.X[p], net_.Z[p], net_.X[q], net_.Z[q], a.V, gx, gz, c))
          return true;
        double x = 0, z = 0, limit = 0;
        RayExtreme(c, net_.X[p], net_.Z[p], net_.X[q], net_.Z[q], gx, gz, x, z);
        const double slack = 1e-9 * (1.0 + std::fabs(z));
        if (gz >= 0.0)
          return depthAt(bottom, x, limit) && z <= limit + slack;
        return depthAt(top, x, limit) && z >= limit - slack;
      }
      const double e =
          ArcExtreme(net_.X[p], net_.Z[p], net_.X[q], net_.Z[q], shape.V0, shape.Gradient);
      const double slack = 1e-9 * (1.0 + std::fabs(shape.Bottom));
      return shape.Gradient > 0.0 ? e <= shape.Bottom + slack : e >= shape.Top - slack;
    };
    for (std::size_t i = 0; i < columns; ++i) {
      const double xi = net_.ColumnX[i];
      for (std::size_t a = 0; a <= levels; ++a) {
        const std::uint32_t p = shape.Nodes[2 * i + a];
        const double zp = net_.Z[p];
        // The chord from p must stay below the top and above the bottom at every column it
        // passes: its slope between the steepest to the top and the shallowest to the bottom.
        double lowest = -std::numeric_limits<double>::infinity();
        double highest = std::numeric_limits<double>::infinity();
        for (std::size_t j = i; j < columns; ++j) {
          const double xj = net_.ColumnX[j];
          const bool pinched = bottom[i] == top[i] && bottom[j] == top[j];
          if (!pinched) {
            for (std::size_t b = (j == i ? a + 1 : 0); b <= levels; ++b) {
              const std::uint32_t q = shape.Nodes[2 * j + b];
              if (q == p)
                continue;
              if (j > i) {
                const double slope = (net_.Z[q] - zp) / (xj - xi);
                if (slope < lowest - SlopeTolerance || slope > highest + SlopeTolerance)
                  continue;
              }
              if (!arcInside(p, q))
                continue;
              const double t = time(p, q);
              edges_.push_back({p, q, t, layer});
              edges_.push_back({q, p, t, layer});
            }
          }
          if (j > i) {
            lowest = std::max(lowest, (top[j] - zp) / (xj - xi));
            highest = std::min(highest, (bottom[j] - zp) / (xj - xi));
            if (lowest > highest + SlopeTolerance)
              break;
          }
        }
      }
    }
  }

  void Pack() {
    const std::size_t n = net_.X.size();
    net_.Start.assign(n + 1, 0);
    for (const Edge& e : edges_)
      ++net_.Start[e.From + 1];
    for (std::size_t i = 0; i < n; ++i)
      net_.Start[i + 1] += net_.Start[i];
    net_.Target.resize(edges_.size());
    net_.Time.resize(edges_.size());
    net_.EdgeLayer.resize(edges_.size());
    std::vector<std::uint32_t> fill(net_.Start.begin(), net_.Start.end() - 1);
    for (const Edge& e : edges_) {
      const std::uint32_t at = fill[e.From]++;
      net_.Target[at] = e.To;
      net_.Time[at] = e.Time;
      net_.EdgeLayer[at] = e.Layer;
    }
    edges_.clear();
    edges_.shrink_to_fit();
  }

  const LayeredModel& model_;
  Network net_;
  std::vector<std::vector<double>> depth_;
  std::vector<std::vector<std::uint32_t>> boundaryNode_;
  std::vector<Edge> edges_;
};

// Earliest times from one node to every node, with the edge each was reached by.
void ShortestTimes(const Network& net, std::uint32_t source, std::vector<double>& time,
                   std::vector<std::uint32_t>* via) {
  constexpr double never = std::numeric_limits<double>::infinity();
  time.assign(net.X.size(), never);
  if (via)
    via->assign(net.X.size(), std::numeric_limits<std::uint32_t>::max());
  using Item = std::pair<double, std::uint32_t>;
  std::priority_queue<Item, std::vector<Item>, std::greater<>> queue;
  time[source] = 0.0;
  queue.emplace(0.0, source);
  while (!queue.empty()) {
    const auto [t, n] = queue.top();
    queue.pop();
    if (t > time[n])
      continue;
    for (std::uint32_t e = net.Start[n]; e < net.Start[n + 1]; ++e) {
      const std::uint32_t m = net.Target[e];
      const double candidate = t + net.Time[e];
      if (candidate < time[m]) {
        time[m] = candidate;
        if (via)
          (*via)[m] = e;
        queue.emplace(candidate, m);
      }
    }
  }
}

std::size_t ColumnOf(const Network& net, double x) {
  return static_cast<std::size_t>(std::lower_bound(net.ColumnX.begin(), net.ColumnX.end(), x) -
                                  net.ColumnX.begin());
}

bool Finite(std::span<const double> xs) {
  return std::all_of(xs.begin(), xs.end(), [](double x) { return std::isfinite(x); });
}

TravelTimeStatus MakeNetwork(const LayeredModel& model, std::span<const double> a,
                             std::span<const double> b, const TravelTimeSettings& settings,
                             Network& net) {
  if (!Finite(a) || !Finite(b) || !std::isfinite(settings.Spacing) || settings.Spacing < 0.0)
    return TravelTimeStatus::NotFinite;
  double spacing = settings.Spacing;
  if (spacing == 0.0) {
    const Span s = SpanOf(model, a, b);
    spacing = (s.Right - s.Left) / SpanColumns;
    // A model and survey of no width: any spacing gives its one column.
    if (!(spacing > 0.0))
      spacing = 1.0;
    if (!std::isfinite(spacing))
      return TravelTimeStatus::TooLarge;
  }
  bool tooLarge = false;
  std::vector<double> columns = Columns(model, a, b, spacing, tooLarge);
  if (tooLarge)
    return TravelTimeStatus::TooLarge;
  net = NetworkBuilder(model, std::move(columns)).Build();
  return TravelTimeStatus::Computed;
}

// The edge drawn as the ray it stands for: an arc in a flat gradient layer, else a chord.
void AppendRay(const Network& net, std::uint32_t from, std::uint32_t edge,
               std::vector<ModelPoint>& path) {
  const std::uint32_t to = net.Target[edge];
  const LayerShape& shape = net.Layers[net.EdgeLayer[edge]];
  const double x1 = net.X[from], z1 = net.Z[from], x2 = net.X[to], z2 = net.Z[to];
  if (shape.Kind == LayerKind::General && !shape.Field.empty()) {
    const Local& a = shape.Field[from];
    const Local& b = shape.Field[to];
    Circle c;
    if (RayCircle(x1, z1, x2, z2, a.V, 0.5 * (a.Gx + b.Gx), 0.5 * (a.Gz + b.Gz), c)) {
      constexpr int pieces = 16;
      for (int k = 1; k < pieces; ++k) {
        const double angle = c.Along + c.From + (c.To - c.From) * k / pieces;
        path.push_back({c.Cx + c.R * std::cos(angle), c.Cz + c.R * std::sin(angle)});
      }
    }
  } else if (shape.Kind == LayerKind::FlatGradient && x1 != x2) {
    const double zc = -shape.V0 / shape.Gradient;
    const double xc =
        0.5 * (x1 + x2) + ((z2 - zc) * (z2 - zc) - (z1 - zc) * (z1 - zc)) / (2.0 * (x2 - x1));
    const double r = std::hypot(x1 - xc, z1 - zc);
    const double a1 = std::atan2(z1 - zc, x1 - xc), a2 = std::atan2(z2 - zc, x2 - xc);
    constexpr int pieces = 16;
    for (int k = 1; k < pieces; ++k) {
      const double a = a1 + (a2 - a1) * k / pieces;
      path.push_back({xc + r * std::cos(a), zc + r * std::sin(a)});
    }
  }
  path.push_back({x2, z2});
}

} // namespace

std::string TravelTimeStatusText(TravelTimeStatus status) {
  switch (status) {
  case TravelTimeStatus::Computed:
    return {};
  case TravelTimeStatus::NotFinite:
    return "a position is not a finite number";
  case TravelTimeStatus::TooLarge:
    return "the survey and the model need more than " + std::to_string(MaxTravelTimeColumns) +
           " columns of nodes (positions and boundary nodes)";
  case TravelTimeStatus::Unreached:
    return "the model's layers pinch out between a source and a receiver, so no path joins them";
  }
  return {};
}

TravelTimeStatus FirstArrivalTimes(const LayeredModel& model, std::span<const double> sourceX,
                                   std::span<const double> receiverX, TravelTimeTable& out,
                                   const TravelTimeSettings& settings) {
  Network net;
  if (const auto s = MakeNetwork(model, sourceX, receiverX, settings, net);
      s != TravelTimeStatus::Computed)
    return s;
  TravelTimeTable table;
  table.Sources = sourceX.size();
  table.Receivers = receiverX.size();
  table.Times.resize(table.Sources * table.Receivers);
  std::vector<std::uint32_t> receiverNode;
  for (const double x : receiverX)
    receiverNode.push_back(net.SurfaceNode[ColumnOf(net, x)]);

  const unsigned cores =
      settings.Threads ? settings.Threads : std::max(1u, std::thread::hardware_concurrency());
  const auto threads =
      static_cast<unsigned>(std::min<std::size_t>(cores, std::max<std::size_t>(1, sourceX.size())));
  const auto work = [&](unsigned first) {
    std::vector<double> time;
    for (std::size_t s = first; s < sourceX.size(); s += threads) {
      ShortestTimes(net, net.SurfaceNode[ColumnOf(net, sourceX[s])], time, nullptr);
      for (std::size_t r = 0; r < receiverNode.size(); ++r)
        table.Times[s * table.Receivers + r] = time[receiverNode[r]];
    }
  };
  std::vector<std::thread> pool;
  for (unsigned t = 1; t < threads; ++t)
    pool.emplace_back(work, t);
  work(0);
  for (auto& t : pool)
    t.join();
  if (!std::all_of(table.Times.begin(), table.Times.end(),
                   [](double t) { return std::isfinite(t); }))
    return TravelTimeStatus::Unreached;
  out = std::move(table);
  return TravelTimeStatus::Computed;
}

TravelTimeStatus FirstArrivalPaths(const LayeredModel& model, double sourceX,
                                   std::span<const double> receiverX,
                                   std::vector<std::vector<ModelPoint>>& out,
                                   const TravelTimeSettings& settings) {
  Network net;
  const double source[] = {sourceX};
  if (const auto s = MakeNetwork(model, source, receiverX, settings, net);
      s != TravelTimeStatus::Computed)
    return s;
  const std::uint32_t start = net.SurfaceNode[ColumnOf(net, sourceX)];
  std::vector<double> time;
  std::vector<std::uint32_t> via;
  ShortestTimes(net, start, time, &via);
  // Which node each edge leaves from, to walk the path back.
  std::vector<std::uint32_t> from(net.Target.size());
  for (std::uint32_t n = 0; n + 1 < net.Start.size(); ++n)
    for (std::uint32_t e = net.Start[n]; e < net.Start[n + 1]; ++e)
      from[e] = n;
  std::vector<std::vector<ModelPoint>> paths;
  for (const double x : receiverX) {
    std::vector<std::uint32_t> chain;
    for (std::uint32_t n = net.SurfaceNode[ColumnOf(net, x)]; n != start;) {
      const std::uint32_t e = via[n];
      if (e == std::numeric_limits<std::uint32_t>::max())
        break;
      chain.push_back(e);
      n = from[e];
    }
    std::vector<ModelPoint> path{{net.X[start], net.Z[start]}};
    for (auto e = chain.rbegin(); e != chain.rend(); ++e)
      AppendRay(net, from[*e], *e, path);
    paths.push_back(std::move(path));
  }
  out = std::move(paths);
  return TravelTimeStatus::Computed;
}

} // namespace model
