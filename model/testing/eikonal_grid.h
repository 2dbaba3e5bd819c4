#pragma once
// An independent first-arrival solver for checking the network on models whose velocity is
// not linear in position: the eikonal equation |grad T| = 1/v solved to first order on a
// square grid (Godunov's upwind update, Gauss-Seidel sweeps in the four orders until no
// time changes). Close to the source, where a first-order grid is worst, the times are the
// straight ray's, slowness integrated along it by Simpson's rule.
//
// Conventions: metres, seconds; the grid spans x = Left..Right and z = 0..Depth (below the
// surface, which must be flat at depth 0); outside the model's layers nothing travels. Its
// error is first order in Spacing: tests compare within a stated tolerance, not exactly.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>
#include <vector>

#include "model/layered_model.h"

namespace model::testing {

struct EikonalGrid {
  double Left = 0.0, Right = 0.0, Depth = 0.0;
  double Spacing = 0.1;
  double SourceRadius = 2.0; // metres timed along straight rays from the source
};

class EikonalSolver {
public:
  EikonalSolver(const LayeredModel& model, const EikonalGrid& grid) : model_(model), grid_(grid) {
    nx_ = static_cast<std::size_t>(std::lround((grid.Right - grid.Left) / grid.Spacing)) + 1;
    nz_ = static_cast<std::size_t>(std::lround(grid.Depth / grid.Spacing)) + 1;
    slowness_.resize(nx_ * nz_);
    for (std::size_t i = 0; i < nx_; ++i)
      for (std::size_t j = 0; j < nz_; ++j)
        slowness_[Index(i, j)] = Slowness(X(i), Z(j));
  }

  // Times from a source on the surface at sourceX to the surface points at receiverX.
  [[nodiscard]] std::vector<double> Times(double sourceX, const std::vector<double>& receiverX) {
    Solve(sourceX);
    std::vector<double> out;
    for (double x : receiverX) {
      const double at = (x - grid_.Left) / grid_.Spacing;
      const auto i = std::min(static_cast<std::size_t>(at), nx_ - 2);
      const double f = at - static_cast<double>(i);
      out.push_back((1.0 - f) * time_[Index(i, 0)] + f * time_[Index(i + 1, 0)]);
    }
    return out;
  }

private:
  static constexpr double Never = std::numeric_limits<double>::infinity();

  std::size_t Index(std::size_t i, std::size_t j) const { return j * nx_ + i; }
  double X(std::size_t i) const { return grid_.Left + grid_.Spacing * static_cast<double>(i); }
  double Z(std::size_t j) const { return grid_.Spacing * static_cast<double>(j); }

  double Slowness(double x, double z) const {
    const std::optional<double> v = VelocityAt(model_, x, z);
    return v ? 1.0 / *v : 1e6; // outside the layers: as good as never
  }

  void Solve(double sourceX) {
    time_.assign(nx_ * nz_, Never);
    std::vector<bool> fixed(nx_ * nz_, false);
    const double s0 = Slowness(sourceX, 0.0);
    for (std::size_t i = 0; i < nx_; ++i)
      for (std::size_t j = 0; j < nz_; ++j) {
        const double dx = X(i) - sourceX, dz = Z(j);
        const double d = std::hypot(dx, dz);
        if (d > grid_.SourceRadius)
          continue;
        const double mid = Slowness(sourceX + dx / 2, dz / 2);
        time_[Index(i, j)] = d * (s0 + 4.0 * mid + Slowness(X(i), Z(j))) / 6.0;
        fixed[Index(i, j)] = true;
      }
    for (int pass = 0; pass < 50; ++pass) {
      bool changed = false;
      for (int order = 0; order < 4; ++order) {
        const bool forwardX = (order & 1) == 0, forwardZ = (order & 2) == 0;
        for (std::size_t jj = 0; jj < nz_; ++jj) {
          const std::size_t j = forwardZ ? jj : nz_ - 1 - jj;
          for (std::size_t ii = 0; ii < nx_; ++ii) {
            const std::size_t i = forwardX ? ii : nx_ - 1 - ii;
            const std::size_t k = Index(i, j);
            if (fixed[k])
              continue;
            const double a =
                std::min(i > 0 ? time_[k - 1] : Never, i + 1 < nx_ ? time_[k + 1] : Never);
            const double b =
                std::min(j > 0 ? time_[k - nx_] : Never, j + 1 < nz_ ? time_[k + nx_] : Never);
            const double f = slowness_[k] * grid_.Spacing;
            double t = std::min(a, b) + f;
            if (std::fabs(a - b) < f)
              t = (a + b + std::sqrt(2.0 * f * f - (a - b) * (a - b))) / 2.0;
            if (t < time_[k] - 1e-12) {
              time_[k] = t;
              changed = true;
            }
          }
        }
      }
      if (!changed)
        break;
    }
  }

  const LayeredModel& model_;
  EikonalGrid grid_;
  std::size_t nx_ = 0, nz_ = 0;
  std::vector<double> slowness_, time_;
};

} // namespace model::testing
