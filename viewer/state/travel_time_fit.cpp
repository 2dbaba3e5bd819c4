#include "viewer/state/travel_time_fit.h"

#include <algorithm>
#include <cmath>

FitOutcome FitTravelTimes(std::span<const std::pair<double, double>> picks, double sourceX,
                          LineFit& fit) {
  const std::size_t n = picks.size();
  if (n < 2)
    return FitOutcome::TooFewPicks;
  // Centred sums: positions of survey coordinates are large, their spread small.
  double mx = 0, mt = 0;
  for (const auto& [x, t] : picks) {
    mx += x;
    mt += t;
  }
  mx /= double(n);
  mt /= double(n);
  double sxx = 0, sxt = 0;
  for (const auto& [x, t] : picks) {
    sxx += (x - mx) * (x - mx);
    sxt += (x - mx) * (t - mt);
  }
  if (!(sxx > 0))
    return FitOutcome::OnePosition;
  LineFit out;
  out.Picks = n;
  out.SourceX = sourceX;
  out.Slope = sxt / sxx;
  out.Intercept = mt + out.Slope * (sourceX - mx);
  double sum = 0;
  for (const auto& [x, t] : picks) {
    const double r = t - (mt + out.Slope * (x - mx));
    sum += r * r;
  }
  out.RmsResidual = std::sqrt(sum / double(n));
  out.HasVelocity = out.Slope != 0;
  if (out.HasVelocity)
    out.Velocity = 1 / std::fabs(out.Slope);
  if (n > 2) {
    const double s2 = sum / double(n - 2);
    const double slopeError = std::sqrt(s2 / sxx);
    out.HasErrors = true;
    out.InterceptError = std::sqrt(s2 * (1 / double(n) + (sourceX - mx) * (sourceX - mx) / sxx));
    if (out.HasVelocity)
      out.VelocityError = slopeError / (out.Slope * out.Slope);
  }
  fit = out;
  return FitOutcome::Fitted;
}

bool SelectForFit(const FitChoice& choice, std::span<const TravelTimeShot> shots,
                  FitSelection& selection) {
  const auto [x0, x1] = std::minmax(choice.X0, choice.X1);
  const auto [t0, t1] = std::minmax(choice.T0, choice.T1);
  const auto inside = [&](const std::pair<double, double>& p) {
    return p.first >= x0 && p.first <= x1 && p.second >= t0 && p.second <= t1;
  };
  std::size_t best = shots.size(), most = 0;
  for (std::size_t s = 0; s < shots.size(); ++s) {
    const auto n = static_cast<std::size_t>(
        std::count_if(shots[s].Picks.begin(), shots[s].Picks.end(), inside));
    if (n > most) {
      most = n;
      best = s;
    }
  }
  if (best == shots.size())
    return false;
  const TravelTimeShot& shot = shots[best];
  std::vector<std::pair<double, double>> before, after;
  for (const auto& p : shot.Picks)
    if (inside(p))
      (p.first < shot.SourceX ? before : after).push_back(p);
  const double middle = (x0 + x1) / 2;
  const bool takeAfter =
      after.size() != before.size() ? after.size() > before.size() : middle >= shot.SourceX;
  selection = {best, takeAfter ? std::move(after) : std::move(before)};
  return true;
}
