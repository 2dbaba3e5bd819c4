#include "model/branches.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace model {
namespace {

// Running sums of a side, so any run's line fit costs O(1).
struct SideSums {
  std::vector<double> N, D, T, DD, DT, TT;

  explicit SideSums(std::span<const SidePick> picks)
      : N(picks.size() + 1), D(picks.size() + 1), T(picks.size() + 1), DD(picks.size() + 1),
        DT(picks.size() + 1), TT(picks.size() + 1) {
    for (std::size_t i = 0; i < picks.size(); ++i) {
      const double d = picks[i].Distance;
      const double t = picks[i].Time;
      N[i + 1] = N[i] + 1.0;
      D[i + 1] = D[i] + d;
      T[i + 1] = T[i] + t;
      DD[i + 1] = DD[i] + d * d;
      DT[i + 1] = DT[i] + d * t;
      TT[i + 1] = TT[i] + t * t;
    }
  }

  // The line through picks [first, last) and its squared misfit.
  [[nodiscard]] Branch Line(std::size_t first, std::size_t last, double& misfit) const {
    const double n = N[last] - N[first];
    const double d = D[last] - D[first];
    const double t = T[last] - T[first];
    const double dd = DD[last] - DD[first];
    const double dt = DT[last] - DT[first];
    const double tt = TT[last] - TT[first];
    const double sdd = dd - d * d / n;
    const double sdt = dt - d * t / n;
    const double stt = tt - t * t / n;
    Branch line;
    line.First = first;
    line.Count = last - first;
    line.Slowness = sdd > 0.0 ? sdt / sdd : 0.0;
    line.Intercept = (t - line.Slowness * d) / n;
    misfit = std::max(0.0, stt - line.Slowness * sdt);
    return line;
  }
};

} // namespace

SideFit FitBranches(std::span<const SidePick> picks, std::size_t branches) {
  const std::size_t n = picks.size();
  if (branches == 0 || n < branches * MinBranchPicks)
    return {};
  const SideSums sums(picks);
  constexpr double none = std::numeric_limits<double>::infinity();
  // best[k][j]: least misfit of picks [0, j) in k runs; cut[k][j]: where the last run starts.
  std::vector<std::vector<double>> best(branches + 1, std::vector<double>(n + 1, none));
  std::vector<std::vector<std::size_t>> cut(branches + 1, std::vector<std::size_t>(n + 1, 0));
  best[0][0] = 0.0;
  for (std::size_t k = 1; k <= branches; ++k)
    for (std::size_t j = k * MinBranchPicks; j <= n; ++j)
      for (std::size_t i = (k - 1) * MinBranchPicks; i + MinBranchPicks <= j; ++i) {
        if (best[k - 1][i] == none)
          continue;
        double misfit = 0.0;
        (void)sums.Line(i, j, misfit);
        if (best[k - 1][i] + misfit < best[k][j]) {
          best[k][j] = best[k - 1][i] + misfit;
          cut[k][j] = i;
        }
      }
  SideFit fit;
  fit.SquaredMisfit = best[branches][n];
  fit.Branches.resize(branches);
  std::size_t last = n;
  for (std::size_t k = branches; k >= 1; --k) {
    const std::size_t first = cut[k][last];
    double misfit = 0.0;
    fit.Branches[k - 1] = sums.Line(first, last, misfit);
    last = first;
  }
  return fit;
}

SideFit FitSide(std::span<const SidePick> picks, std::size_t maxBranches, double noise) {
  // A cut frees a line and a place: a reduction of a few noise variances happens by chance.
  constexpr double chance = 16.0;
  constexpr double noiseFloor = 5e-5;
  const double floor = chance * std::pow(std::max(noise, noiseFloor), 2.0);
  SideFit fit = FitBranches(picks, 1);
  for (std::size_t k = 2; k <= maxBranches; ++k) {
    SideFit more = FitBranches(picks, k);
    if (more.Branches.empty() || fit.SquaredMisfit - more.SquaredMisfit <= floor)
      break;
    fit = std::move(more);
  }
  return fit;
}

double PickNoise(std::span<const std::vector<SidePick>> sides) {
  std::vector<double> misfits;
  for (const std::vector<SidePick>& side : sides)
    for (std::size_t i = 1; i + 1 < side.size(); ++i) {
      const SidePick& a = side[i - 1];
      const SidePick& b = side[i];
      const SidePick& c = side[i + 1];
      const double span = c.Distance - a.Distance;
      if (span <= 0.0)
        continue;
      const double w = (b.Distance - a.Distance) / span;
      // The misfit's variance is noise^2 (1 + w^2 + (1 - w)^2).
      const double scale = std::sqrt(1.0 + w * w + (1.0 - w) * (1.0 - w));
      misfits.push_back(std::abs(b.Time - (a.Time + w * (c.Time - a.Time))) / scale);
    }
  if (misfits.empty())
    return 0.0;
  const auto middle = misfits.begin() + static_cast<std::ptrdiff_t>(misfits.size() / 2);
  std::nth_element(misfits.begin(), middle, misfits.end());
  // The median of |N(0, s)| is 0.6745 s.
  return *middle / 0.6745;
}

} // namespace model
