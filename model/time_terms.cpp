#include "model/time_terms.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace model {
namespace {

// Normal equations of the least squares, dense: a line has some 150 unknowns.
class NormalEquations {
public:
  explicit NormalEquations(std::size_t n) : n_(n), a_(n * n, 0.0), b_(n, 0.0) {}

  // Adds one row sum_k c_k u_{i_k} = t, given as (index, coefficient) pairs.
  template <std::size_t K>
  void AddRow(const std::array<std::size_t, K>& index, const std::array<double, K>& c, double t) {
    for (std::size_t p = 0; p < K; ++p) {
      b_[index[p]] += c[p] * t;
      for (std::size_t q = 0; q < K; ++q)
        a_[index[p] * n_ + index[q]] += c[p] * c[q];
    }
  }

  // Cholesky in place; false when the matrix is not positive definite to working precision.
  [[nodiscard]] bool Factor() {
    double largest = 0.0;
    for (std::size_t i = 0; i < n_; ++i)
      largest = std::max(largest, a_[i * n_ + i]);
    const double tiny = largest * 1e-13;
    for (std::size_t j = 0; j < n_; ++j) {
      double d = a_[j * n_ + j];
      for (std::size_t k = 0; k < j; ++k)
        d -= a_[j * n_ + k] * a_[j * n_ + k];
      if (!(d > tiny))
        return false;
      const double l = std::sqrt(d);
      a_[j * n_ + j] = l;
      for (std::size_t i = j + 1; i < n_; ++i) {
        double s = a_[i * n_ + j];
        for (std::size_t k = 0; k < j; ++k)
          s -= a_[i * n_ + k] * a_[j * n_ + k];
        a_[i * n_ + j] = s / l;
      }
    }
    return true;
  }

  // Solves with the factor for right-hand side r (in place).
  void Solve(std::vector<double>& r) const {
    for (std::size_t i = 0; i < n_; ++i) {
      double s = r[i];
      for (std::size_t k = 0; k < i; ++k)
        s -= a_[i * n_ + k] * r[k];
      r[i] = s / a_[i * n_ + i];
    }
    for (std::size_t i = n_; i-- > 0;) {
      double s = r[i];
      for (std::size_t k = i + 1; k < n_; ++k)
        s -= a_[k * n_ + i] * r[k];
      r[i] = s / a_[i * n_ + i];
    }
  }

  [[nodiscard]] const std::vector<double>& Rhs() const { return b_; }

private:
  std::size_t n_;
  std::vector<double> a_;
  std::vector<double> b_;
};

} // namespace

TimeTermStatus SolveTimeTerms(std::span<const HeadWavePick> picks, std::span<const double> stationX,
                              double smoothing, double noise, const SlownessPrior* prior,
                              TimeTermSolution& out) {
  const std::size_t stations = stationX.size();
  std::vector<bool> active(stations, false);
  std::vector<bool> left(stations, false);
  std::vector<bool> right(stations, false);
  for (const HeadWavePick& p : picks) {
    active[p.Source] = active[p.Receiver] = true;
    const bool sourceLeft = stationX[p.Source] < stationX[p.Receiver];
    (sourceLeft ? left : right)[p.Receiver] = true;
    (sourceLeft ? right : left)[p.Source] = true;
  }
  // Unknown 0 is the slowness, then one delay each active station, in x order.
  std::vector<std::size_t> unknown(stations, 0);
  std::vector<std::size_t> order;
  for (std::size_t s = 0; s < stations; ++s)
    if (active[s]) {
      unknown[s] = order.size() + 1;
      order.push_back(s);
    }
  const std::size_t n = order.size() + 1;
  // Smoothing ties every delay to its neighbours, so fewer picks than unknowns may do.
  if (picks.empty() || (smoothing <= 0.0 && picks.size() < n))
    return TimeTermStatus::TooFewPicks;

  NormalEquations equations(n);
  for (const HeadWavePick& p : picks)
    equations.AddRow<3>({0, unknown[p.Source], unknown[p.Receiver]},
                        {std::abs(stationX[p.Receiver] - stationX[p.Source]), 1.0, 1.0}, p.Time);
  for (std::size_t k = 1; k + 1 < order.size(); ++k) {
    const double h1 = stationX[order[k]] - stationX[order[k - 1]];
    const double h2 = stationX[order[k + 1]] - stationX[order[k]];
    // The second difference for uneven spacing, scaled to 1, -2, 1 for even spacing.
    const double mean = 0.5 * (h1 + h2);
    const double c1 = mean * mean * 2.0 / (h1 * (h1 + h2));
    const double c3 = mean * mean * 2.0 / (h2 * (h1 + h2));
    equations.AddRow<3>({k, k + 1, k + 2}, {smoothing * c1, -smoothing * (c1 + c3), smoothing * c3},
                        0.0);
  }
  if (prior != nullptr && prior->Error > 0.0) {
    const double weight = noise / prior->Error;
    equations.AddRow<1>({0}, {weight}, weight * prior->Slowness);
  }
  if (!equations.Factor())
    return TimeTermStatus::Singular;
  std::vector<double> u = equations.Rhs();
  equations.Solve(u);
  std::vector<double> e(n, 0.0);
  e[0] = 1.0;
  equations.Solve(e);

  TimeTermSolution solution;
  solution.Slowness = u[0];
  solution.Delay.assign(stations, 0.0);
  for (std::size_t k = 0; k < order.size(); ++k)
    solution.Delay[order[k]] = u[k + 1];
  solution.Active = active;
  solution.Reversed.resize(stations);
  for (std::size_t s = 0; s < stations; ++s)
    solution.Reversed[s] = left[s] && right[s];
  for (const HeadWavePick& p : picks) {
    const double r = p.Time - TimeTermTime(solution, stationX, p);
    solution.SquaredMisfit += r * r;
  }
  const double freedom = static_cast<double>(picks.size() > n ? picks.size() - n : 1);
  solution.SlownessError = std::sqrt(solution.SquaredMisfit / freedom * e[0]);
  out = std::move(solution);
  return TimeTermStatus::Solved;
}

double TimeTermTime(const TimeTermSolution& solution, std::span<const double> stationX,
                    const HeadWavePick& pick) {
  return solution.Delay[pick.Source] + solution.Delay[pick.Receiver] +
         std::abs(stationX[pick.Receiver] - stationX[pick.Source]) * solution.Slowness;
}

} // namespace model
