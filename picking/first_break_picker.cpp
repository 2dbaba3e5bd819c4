#include "picking/first_break_picker.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace picking {
namespace {

bool IsValid(const GatherData& g) {
  return std::isfinite(g.SampleInterval) && g.SampleInterval > 0.0 &&
         g.FirstSampleTime.size() == g.TraceCount && g.Dead.size() == g.TraceCount &&
         g.Samples.size() == g.TraceCount * g.SampleCount;
}

std::span<const float> TraceSamples(const GatherData& g, std::size_t t) {
  return std::span<const float>(g.Samples).subspan(t * g.SampleCount, g.SampleCount);
}

// Sample index range [first, last) of a trace inside [start, end] seconds.
struct Range {
  std::size_t First = 0, Last = 0;
};
Range WindowRange(const GatherData& g, std::size_t t, double start, double end) {
  const double t0 = g.FirstSampleTime[t];
  const double n = static_cast<double>(g.SampleCount);
  const double a = std::clamp(std::ceil((start - t0) / g.SampleInterval), 0.0, n);
  const double b = std::clamp(std::floor((end - t0) / g.SampleInterval) + 1.0, 0.0, n);
  Range r{static_cast<std::size_t>(a), static_cast<std::size_t>(b)};
  if (r.Last < r.First) r.Last = r.First;
  return r;
}

// AIC onset in [first, last): index of least k log var(x[first..k)) + (n-k) log var(x[k..last)),
// with its sub-sample offset from a parabola through the minimum.
double AicOnset(std::span<const float> x, std::size_t first, std::size_t last) {
  const std::size_t n = last - first;
  if (n < 8) return -1.0;
  std::vector<double> s(n + 1, 0.0), s2(n + 1, 0.0);
  for (std::size_t i = 0; i < n; ++i) {
    const double v = x[first + i];
    s[i + 1] = s[i] + v;
    s2[i + 1] = s2[i] + v * v;
  }
  std::vector<double> aic(n, std::numeric_limits<double>::infinity());
  const double tiny = 1e-30;
  for (std::size_t k = 2; k + 2 <= n; ++k) {
    const double k1 = static_cast<double>(k), k2 = static_cast<double>(n - k);
    const double v1 = std::max((s2[k] - s[k] * s[k] / k1) / k1, tiny);
    const double a = s[n] - s[k], b = s2[n] - s2[k];
    const double v2 = std::max((b - a * a / k2) / k2, tiny);
    aic[k] = k1 * std::log(v1) + k2 * std::log(v2);
  }
  std::size_t best = 2;
  for (std::size_t k = 2; k + 2 <= n; ++k)
    if (aic[k] < aic[best]) best = k;
  double frac = 0.0;
  if (best > 2 && best + 3 <= n) {
    const double l = aic[best - 1], c = aic[best], r = aic[best + 1];
    const double d = l - 2.0 * c + r;
    if (d > 0.0) frac = std::clamp(0.5 * (l - r) / d, -0.5, 0.5);
  }
  return static_cast<double>(first + best) + frac;
}

// Energy of the window after i over the window before it, and the quality it gives.
float OnsetQuality(std::span<const float> x, std::size_t onset, std::size_t window) {
  double before = 0.0, after = 0.0;
  std::size_t nb = 0, na = 0;
  for (std::size_t i = onset >= window ? onset - window : 0; i < onset; ++i, ++nb)
    before += double(x[i]) * x[i];
  for (std::size_t i = onset; i < std::min(x.size(), onset + window); ++i, ++na)
    after += double(x[i]) * x[i];
  if (nb == 0 || na == 0) return 0.0f;
  const double ratio = (after / double(na)) / std::max(before / double(nb), 1e-30);
  // 10 dB of energy ratio is a weak onset, 30 dB a clear one.
  const double db = 10.0 * std::log10(std::max(ratio, 1e-30));
  return static_cast<float>(std::clamp((db - 6.0) / 24.0, 0.0, 1.0));
}

Pick PickInRange(const GatherData& g, std::size_t t, Range r) {
  const auto x = TraceSamples(g, t);
  Pick p;
  if (r.Last - r.First < 16) return p;
  // STA/LTA trigger, then AIC around it.
  const std::size_t sta = 10, lta = 100;
  std::vector<double> e(x.size() + 1, 0.0);
  for (std::size_t i = 0; i < x.size(); ++i) e[i + 1] = e[i] + double(x[i]) * x[i];
  double bestRatio = 0.0;
  std::size_t trigger = r.First;
  for (std::size_t i = r.First + std::min(lta, (r.Last - r.First) / 4); i + sta <= r.Last; ++i) {
    const std::size_t l0 = i >= lta ? i - lta : r.First;
    const double ltaV = (e[i] - e[l0]) / double(i - l0);
    const double staV = (e[i + sta] - e[i]) / double(sta);
    const double ratio = staV / std::max(ltaV, 1e-30);
    if (ratio > bestRatio) {
      bestRatio = ratio;
      trigger = i;
    }
  }
  const std::size_t half = 50;
  const std::size_t a = std::max(r.First, trigger >= half ? trigger - half : 0);
  const std::size_t b = std::min(r.Last, trigger + half);
  const double onset = AicOnset(x, a, b);
  if (onset < 0.0) return p;
  p.Quality = OnsetQuality(x, static_cast<std::size_t>(std::lround(onset)), sta * 2);
  p.Time = g.FirstSampleTime[t] + onset * g.SampleInterval;
  p.Picked = true;
  return p;
}

}  // namespace

std::vector<Pick> PickGather(const GatherData& gather, const PickerSettings& settings) {
  std::vector<Pick> picks(gather.TraceCount);
  if (!IsValid(gather)) return picks;
  for (std::size_t t = 0; t < gather.TraceCount; ++t) {
    if (gather.Dead[t]) continue;
    Pick p = PickInRange(gather, t, WindowRange(gather, t, settings.WindowStart, settings.WindowEnd));
    if (p.Picked && p.Quality >= settings.MinimumQuality) picks[t] = p;
  }
  return picks;
}

Pick SnapPick(const GatherData& gather, std::size_t trace, double time, double halfWindow) {
  if (!IsValid(gather) || trace >= gather.TraceCount || gather.Dead[trace] ||
      !(halfWindow >= 0.0))
    return {};
  const Range r = WindowRange(gather, trace, time - halfWindow, time + halfWindow);
  const double onset = AicOnset(TraceSamples(gather, trace), r.First, r.Last);
  if (onset < 0.0) return {};
  Pick p;
  p.Quality = OnsetQuality(TraceSamples(gather, trace), static_cast<std::size_t>(std::lround(onset)), 20);
  if (p.Quality <= 0.0f) return {};
  p.Picked = true;
  p.Time = gather.FirstSampleTime[trace] + onset * gather.SampleInterval;
  return p;
}

}  // namespace picking
