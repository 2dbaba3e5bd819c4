#include "picking/first_break_picker.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <span>

namespace picking {
namespace {

constexpr double Tiny = 1e-300;

bool IsValid(const GatherData& g) {
  return std::isfinite(g.SampleInterval) && g.SampleInterval > 0.0 &&
         g.FirstSampleTime.size() == g.TraceCount && g.Dead.size() == g.TraceCount &&
         g.Samples.size() / std::max<std::size_t>(g.SampleCount, 1) == g.TraceCount &&
         g.Samples.size() == g.TraceCount * g.SampleCount &&
         std::all_of(g.FirstSampleTime.begin(), g.FirstSampleTime.end(),
                     [](double t) { return std::isfinite(t); });
}

// Sample index range [First, Last) of a trace inside [start, end] seconds.
struct Range {
  std::size_t First = 0, Last = 0;
  [[nodiscard]] std::size_t Size() const { return Last - First; }
};

Range WindowRange(const GatherData& g, std::size_t t, double start, double end) {
  const double t0 = g.FirstSampleTime[t];
  const double n = static_cast<double>(g.SampleCount);
  const double a = std::isnan(start) ? 0.0 : std::clamp(std::ceil((start - t0) / g.SampleInterval), 0.0, n);
  const double b = std::isnan(end) ? n : std::clamp(std::floor((end - t0) / g.SampleInterval) + 1.0, 0.0, n);
  Range r{static_cast<std::size_t>(a), static_cast<std::size_t>(b)};
  r.Last = std::max(r.Last, r.First);
  return r;
}

// The trace as the picker reads it: the samples less a causal running mean, so slow noise
// (wind, traffic, drift) does not count as energy while nothing leaks ahead of the onset;
// and the running sums of its squares.
struct Prepared {
  std::vector<double> Y;       // filtered samples over the range
  std::vector<double> Energy;  // Energy[i] = sum of Y[0..i)^2
  double Noise = 0.0;          // mean square of the noise
};

void Prepare(std::span<const float> x, Range r, double smoothing, Prepared& p) {
  const std::size_t n = r.Size();
  p.Y.resize(n);
  p.Energy.resize(n + 1);
  double mean = n ? x[r.First] : 0.0;
  p.Energy[0] = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    const double v = x[r.First + i];
    const double y = v - mean;
    mean += smoothing * y;
    p.Y[i] = y;
    p.Energy[i + 1] = p.Energy[i] + y * y;
  }
  // The noise is the quiet end of the block energies: the first quarter of them holds only
  // noise on any trace whose arrival comes after a quarter of its window, and on the others
  // the arrivals' coda is quiet too by the end.
  constexpr std::size_t Block = 16;
  const std::size_t blocks = n / Block;
  if (blocks == 0) {
    p.Noise = n ? p.Energy[n] / static_cast<double>(n) : 0.0;
    return;
  }
  std::vector<double> e(blocks);
  for (std::size_t b = 0; b < blocks; ++b)
    e[b] = (p.Energy[(b + 1) * Block] - p.Energy[b * Block]) / static_cast<double>(Block);
  const std::size_t q = blocks / 4;
  std::nth_element(e.begin(), e.begin() + static_cast<std::ptrdiff_t>(q), e.end());
  // The lower quartile of a chi-square of 16 degrees of freedom is about 0.75 of its mean.
  p.Noise = e[q] / 0.75;
}

double WindowMean(const Prepared& p, std::size_t from, std::size_t to) {
  return (p.Energy[to] - p.Energy[from]) / static_cast<double>(to - from);
}

// AIC onset in [first, last) of the filtered trace: the split into a quiet and a loud part
// of least k log var(head) + (n - k) log var(tail). The first sample of the tail is the first
// one after the onset, so the onset lies half a sample before it on average; the parabola
// through the criterion's minimum moves it by its shape.
double AicOnset(std::span<const double> y, std::size_t first, std::size_t last) {
  const std::size_t n = last - first;
  if (n < 8) return -1.0;
  double total = 0.0, total2 = 0.0;
  for (std::size_t i = first; i < last; ++i) total += y[i], total2 += y[i] * y[i];
  thread_local std::vector<double> aic;
  aic.assign(n, std::numeric_limits<double>::infinity());
  double s = 0.0, s2 = 0.0;
  std::size_t best = 2;
  for (std::size_t k = 1; k + 2 <= n; ++k) {
    const double v = y[first + k - 1];
    s += v;
    s2 += v * v;
    if (k < 2) continue;
    const double k1 = static_cast<double>(k), k2 = static_cast<double>(n - k);
    const double v1 = std::max((s2 - s * s / k1) / k1, Tiny);
    const double a = total - s, b = total2 - s2;
    const double v2 = std::max((b - a * a / k2) / k2, Tiny);
    aic[k] = k1 * std::log(v1) + k2 * std::log(v2);
    if (aic[k] < aic[best]) best = k;
  }
  double frac = 0.0;
  if (best > 2 && best + 3 <= n) {
    const double l = aic[best - 1], c = aic[best], r = aic[best + 1];
    const double d = l - 2.0 * c + r;
    if (d > 0.0) frac = std::clamp(0.5 * (l - r) / d, -0.5, 0.5);
  }
  return static_cast<double>(first + best) - 0.5 + frac;
}

// Mean square of the filtered trace just after the onset over the noise, in dB, and the
// quality it gives: about 6 dB is a weak onset, 24 dB and more a clear one.
double OnsetSnrDb(const Prepared& p, double onset, std::size_t window) {
  const auto k = static_cast<std::size_t>(std::clamp(std::ceil(onset), 0.0, double(p.Y.size())));
  const std::size_t end = std::min(p.Y.size(), k + window);
  if (end <= k || p.Noise <= 0.0) return 0.0;
  return 10.0 * std::log10(std::max(WindowMean(p, k, end) / p.Noise, Tiny));
}

float QualityFromDb(double db) { return static_cast<float>(std::clamp((db - 4.0) / 20.0, 0.0, 1.0)); }

// Lengths in samples, from the wavelet's period.
struct Lengths {
  std::size_t Detect = 8;   // forward energy window of the trigger
  std::size_t Period = 24;
  double Smoothing = 1.0 / 48.0;
};

Lengths LengthsFor(double period) {
  Lengths l;
  l.Period = static_cast<std::size_t>(std::clamp(std::lround(period), 6l, 400l));
  l.Detect = std::max<std::size_t>(3, l.Period / 3);
  l.Smoothing = 1.0 / (2.0 * static_cast<double>(l.Period));
  return l;
}

// The first sample from which the energy of the next Detect samples is threshold times the
// noise, within [from, to); npos when none.
constexpr std::size_t None = static_cast<std::size_t>(-1);

std::size_t Trigger(const Prepared& p, std::size_t from, std::size_t to, const Lengths& l,
                    double threshold) {
  if (p.Noise <= 0.0) return None;
  const double limit = threshold * p.Noise * static_cast<double>(l.Detect);
  to = std::min(to, p.Y.size() >= l.Detect ? p.Y.size() - l.Detect + 1 : 0);
  for (std::size_t i = from; i < to; ++i)
    if (p.Energy[i + l.Detect] - p.Energy[i] > limit) return i;
  return None;
}

struct Candidate {
  bool Found = false;
  double Onset = 0.0;  // samples from the range's first
  double Db = 0.0;
};

// Trigger, then AIC over a window reaching a period back from the trigger and to the end
// of the energy that set it off.
Candidate Detect(const Prepared& p, std::size_t from, std::size_t to, const Lengths& l,
                 double threshold) {
  Candidate c;
  const std::size_t trig = Trigger(p, from, to, l, threshold);
  if (trig == None) return c;
  const std::size_t a = trig > from + l.Period ? trig - l.Period : from;
  const std::size_t b = std::min(p.Y.size(), trig + l.Detect + l.Period / 3);
  const double onset = AicOnset(p.Y, a, b);
  if (onset < 0.0) return c;
  c.Found = true;
  c.Onset = onset;
  c.Db = OnsetSnrDb(p, onset, l.Detect);
  return c;
}

// The period of the first arrival: twice the time from the onset to the first zero crossing
// after the first lobe's peak, the median over the clear picks.
double MeasurePeriod(const std::vector<Prepared>& prepared, const std::vector<Candidate>& c,
                     double fallback) {
  std::vector<double> periods;
  for (std::size_t t = 0; t < c.size(); ++t) {
    if (!c[t].Found || c[t].Db < 12.0) continue;
    const auto& y = prepared[t].Y;
    auto k = static_cast<std::size_t>(std::ceil(c[t].Onset));
    if (k >= y.size()) continue;
    // The lobe's sign is that of its largest sample within a few samples.
    std::size_t peak = k;
    for (std::size_t i = k; i < std::min(y.size(), k + 8); ++i)
      if (std::fabs(y[i]) > std::fabs(y[peak])) peak = i;
    const bool positive = y[peak] > 0.0;
    std::size_t z = peak;
    while (z < y.size() && (y[z] > 0.0) == positive) ++z;
    if (z < y.size()) periods.push_back(2.0 * (static_cast<double>(z) - c[t].Onset));
  }
  if (periods.size() < 3) return fallback;
  std::nth_element(periods.begin(), periods.begin() + static_cast<std::ptrdiff_t>(periods.size() / 2),
                   periods.end());
  return periods[periods.size() / 2];
}

// A robust line through the neighbours' onsets (absolute times, seconds) against trace
// number: the median of the pairwise slopes and the median intercept.
struct Line {
  bool Valid = false;
  double Time = 0.0;    // at the trace itself
  double Spread = 0.0;  // median absolute residual of the neighbours
};

Line FitNeighbours(std::span<const std::pair<double, double>> points) {
  Line line;
  if (points.size() < 2) return line;
  std::array<double, 64> slopes{};
  std::size_t ns = 0;
  for (std::size_t i = 0; i < points.size(); ++i)
    for (std::size_t j = i + 1; j < points.size() && ns < slopes.size(); ++j)
      if (points[j].first != points[i].first)
        slopes[ns++] = (points[j].second - points[i].second) / (points[j].first - points[i].first);
  if (ns == 0) return line;
  std::nth_element(slopes.begin(), slopes.begin() + static_cast<std::ptrdiff_t>(ns / 2), slopes.begin() + static_cast<std::ptrdiff_t>(ns));
  const double slope = slopes[ns / 2];
  std::array<double, 32> intercepts{};
  const std::size_t np = std::min(points.size(), intercepts.size());
  for (std::size_t i = 0; i < np; ++i) intercepts[i] = points[i].second - slope * points[i].first;
  std::nth_element(intercepts.begin(), intercepts.begin() + static_cast<std::ptrdiff_t>(np / 2), intercepts.begin() + static_cast<std::ptrdiff_t>(np));
  line.Time = intercepts[np / 2];
  for (std::size_t i = 0; i < np; ++i)
    intercepts[i] = std::fabs(points[i].second - slope * points[i].first - line.Time);
  std::nth_element(intercepts.begin(), intercepts.begin() + static_cast<std::ptrdiff_t>(np / 2), intercepts.begin() + static_cast<std::ptrdiff_t>(np));
  line.Spread = intercepts[np / 2];
  line.Valid = true;
  return line;
}

}  // namespace

std::vector<Pick> PickGather(const GatherData& gather, const PickerSettings& settings) {
  const std::size_t traces = gather.TraceCount;
  std::vector<Pick> picks(traces);
  if (!IsValid(gather)) return picks;
  const double dt = gather.SampleInterval;

  std::vector<Range> ranges(traces);
  std::vector<Prepared> prepared(traces);
  std::vector<Candidate> cand(traces);
  const auto live = [&](std::size_t t) { return !gather.Dead[t] && ranges[t].Size() >= 16; };
  const auto samples = [&](std::size_t t) {
    return std::span<const float>(gather.Samples).subspan(t * gather.SampleCount, gather.SampleCount);
  };

  // A first pass with a guessed period measures the real one; the second uses it.
  Lengths lengths = LengthsFor(24.0);
  constexpr double Threshold = 5.0;
  for (int pass = 0; pass < 2; ++pass) {
    for (std::size_t t = 0; t < traces; ++t) {
      cand[t] = {};
      if (pass == 0) ranges[t] = WindowRange(gather, t, settings.WindowStart, settings.WindowEnd);
      if (!live(t)) continue;
      Prepare(samples(t), ranges[t], lengths.Smoothing, prepared[t]);
      cand[t] = Detect(prepared[t], 0, prepared[t].Y.size(), lengths, Threshold);
    }
    if (pass == 0) {
      const Lengths measured = LengthsFor(MeasurePeriod(prepared, cand, 24.0));
      if (measured.Period == lengths.Period) break;
      lengths = measured;
    }
  }

  // Absolute onset times of the candidates.
  const auto timeOf = [&](std::size_t t, double onset) {
    return gather.FirstSampleTime[t] + (static_cast<double>(ranges[t].First) + onset) * dt;
  };

  // Coherence: each trace against lines through its neighbours on either side and across.
  const std::size_t k = std::max<std::size_t>(settings.Neighbours, 2);
  std::vector<Candidate> final(traces);
  for (std::size_t t = 0; t < traces; ++t) {
    if (!live(t)) continue;
    std::array<std::pair<double, double>, 32> left{}, right{};
    std::size_t nl = 0, nr = 0;
    for (std::size_t j = t; j-- > 0 && nl < std::min<std::size_t>(k, 32) && t - j <= 3 * k;)
      if (live(j) && cand[j].Found && cand[j].Db >= 10.0)
        left[nl++] = {static_cast<double>(j) - static_cast<double>(t), timeOf(j, cand[j].Onset)};
    for (std::size_t j = t + 1; j < traces && nr < std::min<std::size_t>(k, 32) && j - t <= 3 * k; ++j)
      if (live(j) && cand[j].Found && cand[j].Db >= 10.0)
        right[nr++] = {static_cast<double>(j) - static_cast<double>(t), timeOf(j, cand[j].Onset)};
    std::array<std::pair<double, double>, 64> both{};
    std::copy_n(left.begin(), nl, both.begin());
    std::copy_n(right.begin(), nr, both.begin() + static_cast<std::ptrdiff_t>(nl));
    const Line lines[3] = {FitNeighbours({left.data(), nl}), FitNeighbours({right.data(), nr}),
                           FitNeighbours({both.data(), nl + nr})};
    const double tolerance = 3.0 * dt;
    const Candidate& c = cand[t];
    bool agrees = false, anyLine = false;
    double prediction = 0.0, bestMiss = std::numeric_limits<double>::infinity();
    for (const Line& line : lines) {
      if (!line.Valid) continue;
      anyLine = true;
      const double miss = c.Found ? std::fabs(timeOf(t, c.Onset) - line.Time) : 0.0;
      if (c.Found && miss <= tolerance + 2.0 * line.Spread) agrees = true;
      // The line that misses least is the one to search along when the trace disagrees.
      const double score = line.Spread;
      if (score < bestMiss) bestMiss = score, prediction = line.Time;
    }
    if (c.Found && (agrees || (!anyLine && c.Db >= 12.0))) {
      final[t] = c;
      continue;
    }
    if (!anyLine) continue;
    // Search again, near the prediction only, with a lower threshold: the neighbours vouch
    // for an arrival there.
    const double centre = (prediction - gather.FirstSampleTime[t]) / dt - static_cast<double>(ranges[t].First);
    const double reach = static_cast<double>(lengths.Period);
    const double lo = std::max(0.0, centre - reach);
    const double hi = std::min(static_cast<double>(prepared[t].Y.size()), centre + reach / 2.0);
    if (hi <= lo) continue;
    Candidate again = Detect(prepared[t], static_cast<std::size_t>(lo), static_cast<std::size_t>(hi), lengths, 3.0);
    if (again.Found && std::fabs(timeOf(t, again.Onset) - prediction) <= reach * dt) final[t] = again;
  }

  for (std::size_t t = 0; t < traces; ++t) {
    if (!final[t].Found) continue;
    const float q = QualityFromDb(final[t].Db);
    if (q < settings.MinimumQuality) continue;
    picks[t] = {true, timeOf(t, final[t].Onset), q};
  }
  return picks;
}

Pick SnapPick(const GatherData& gather, std::size_t trace, double time, double halfWindow) {
  if (!IsValid(gather) || trace >= gather.TraceCount || gather.Dead[trace] ||
      !(halfWindow >= 0.0) || !std::isfinite(time))
    return {};
  // The noise is measured over the whole trace; the onset is sought near the click.
  const Range whole{0, gather.SampleCount};
  const Lengths lengths = LengthsFor(24.0);
  Prepared p;
  Prepare(std::span<const float>(gather.Samples).subspan(trace * gather.SampleCount, gather.SampleCount),
          whole, lengths.Smoothing, p);
  const Range near = WindowRange(gather, trace, time - halfWindow, time + halfWindow);
  if (near.Size() < 8) return {};
  const double onset = AicOnset(p.Y, near.First, near.Last);
  if (onset < 0.0) return {};
  const double db = OnsetSnrDb(p, onset, lengths.Detect);
  const float q = QualityFromDb(db);
  if (q <= 0.0f) return {};
  return {true, gather.FirstSampleTime[trace] + onset * gather.SampleInterval, q};
}

}  // namespace picking
