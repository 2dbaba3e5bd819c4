#include "picking/first_break_picker.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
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
  const double a =
      std::isnan(start) ? 0.0 : std::clamp(std::ceil((start - t0) / g.SampleInterval), 0.0, n);
  const double b =
      std::isnan(end) ? n : std::clamp(std::floor((end - t0) / g.SampleInterval) + 1.0, 0.0, n);
  Range r{static_cast<std::size_t>(a), static_cast<std::size_t>(b)};
  r.Last = std::max(r.Last, r.First);
  return r;
}

// The trace as the picker reads it: the samples less a causal running mean, twice, so slow
// noise (wind, traffic, drift) does not count as energy, not even by the lag of one running
// mean behind it, while nothing leaks ahead of the onset;
// and the running sums of its squares. Both are made only as far as a search reaches (the
// first arrival lies early in most traces), the noise level in one pass that keeps nothing.
class Prepared {
public:
  void Reset(std::span<const float> x, double smoothing) {
    Begin(x, smoothing);
    MeasureNoise();
  }
  // Several traces of one length at once, as Reset each: every trace's filter is a chain of
  // dependent steps, and eight traces side by side take little longer than one.
  static void ResetTogether(std::span<Prepared* const> traces,
                            std::span<const std::span<const float>> x, double smoothing) {
    for (std::size_t i = 0; i < traces.size(); ++i)
      traces[i]->Begin(x[i], smoothing);
    for (std::size_t i = 0; i < traces.size(); i += Lanes) {
      const auto group = traces.subspan(i, std::min(Lanes, traces.size() - i));
      if (SameLength(group))
        MeasureNoiseSideBySide(group);
      else
        for (Prepared* p : group)
          p->MeasureNoise();
    }
  }
  [[nodiscard]] std::size_t Size() const { return x_.size(); }
  // Makes Y and Energy reach sample upTo (or the end).
  void Extend(std::size_t upTo) {
    upTo = std::min(upTo, x_.size());
    if (Y.size() >= upTo)
      return;
    // Some way beyond, so that a search moving on costs few calls.
    upTo = std::min(x_.size(), std::max(upTo, Y.size() + 256));
    Y.reserve(upTo);
    Energy.reserve(upTo + 1);
    HighPass filter = filter_;
    double e = Energy.back();
    for (std::size_t i = Y.size(); i < upTo; ++i) {
      const double y = filter.Step(x_[i]);
      e += y * y;
      Y.push_back(y);
      Energy.push_back(e);
    }
    filter_ = filter;
  }

  std::vector<double> Y;      // filtered samples from the range's first
  std::vector<double> Energy; // Energy[i] = sum of Y[0..i)^2
  double Noise = 0.0;         // mean square of the noise

private:
  void Begin(std::span<const float> x, double smoothing) {
    x_ = x;
    Y.clear();
    Energy.assign(1, 0.0);
    filter_ = {smoothing, x.empty() ? 0.0 : x[0], 0.0};
  }
  static bool SameLength(std::span<Prepared* const> traces) {
    return std::all_of(traces.begin(), traces.end(),
                       [&](const Prepared* p) { return p->Size() == traces[0]->Size(); });
  }

  // The noise is the quiet end of the block energies: the first quarter of them holds only
  // noise on any trace whose arrival comes after a quarter of its window, and on the others
  // the arrivals' coda is quiet too by the end.
  void MeasureNoise() {
    const std::size_t n = x_.size(), blocks = n / Block;
    thread_local std::vector<double> e;
    e.assign(std::max<std::size_t>(blocks, 1), 0.0);
    HighPass filter = filter_;
    double total = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
      const double y = filter.Step(x_[i]);
      total += y * y;
      if (i / Block < blocks)
        e[i / Block] += y * y;
    }
    SetNoise(total, std::span<double>(e).first(blocks));
  }

  // The same for up to Lanes traces of one length side by side, two to a register: each lane's
  // arithmetic is that of the trace alone, in the same order. Fewer fill the lanes left with
  // the last one again, whose noise is set once.
  static constexpr std::size_t Lanes = 8;
  static void MeasureNoiseSideBySide(std::span<Prepared* const> group) {
    using Pair = double __attribute__((vector_size(16)));
    constexpr std::size_t Pairs = Lanes / 2;
    std::array<Prepared*, Lanes> traces{};
    std::array<const float*, Lanes> x{};
    for (std::size_t l = 0; l < Lanes; ++l) {
      traces[l] = group[std::min(l, group.size() - 1)];
      x[l] = traces[l]->x_.data();
    }
    const std::size_t n = traces[0]->x_.size(), blocks = n / Block;
    thread_local std::vector<double> e;
    const std::size_t stride = std::max<std::size_t>(blocks, 1);
    e.assign(Lanes * stride, 0.0);
    const double s = traces[0]->filter_.Smoothing; // ResetTogether gives all the same
    const Pair smoothing{s, s};
    std::array<Pair, Pairs> mean1{}, mean2{}, total{};
    for (std::size_t p = 0; p < Pairs; ++p) {
      mean1[p] = Pair{traces[2 * p]->filter_.Mean1, traces[2 * p + 1]->filter_.Mean1};
      mean2[p] = Pair{traces[2 * p]->filter_.Mean2, traces[2 * p + 1]->filter_.Mean2};
    }
    const auto step = [&](std::size_t i, std::array<Pair, Pairs>& block) {
      for (std::size_t p = 0; p < Pairs; ++p) {
        const Pair y1 = Pair{x[2 * p][i], x[2 * p + 1][i]} - mean1[p];
        mean1[p] += smoothing * y1;
        const Pair y2 = y1 - mean2[p];
        mean2[p] += smoothing * y2;
        const Pair energy = y2 * y2;
        total[p] += energy;
        block[p] += energy;
      }
    };
    for (std::size_t b = 0; b < blocks; ++b) {
      std::array<Pair, Pairs> block{};
      for (std::size_t i = b * Block; i < (b + 1) * Block; ++i)
        step(i, block);
      for (std::size_t l = 0; l < Lanes; ++l)
        e[l * stride + b] = block[l / 2][l % 2];
    }
    std::array<Pair, Pairs> unused{};
    for (std::size_t i = blocks * Block; i < n; ++i)
      step(i, unused);
    for (std::size_t l = 0; l < std::min(Lanes, group.size()); ++l)
      traces[l]->SetNoise(total[l / 2][l % 2], std::span<double>(e).subspan(l * stride, blocks));
  }

  void SetNoise(double total, std::span<double> e) {
    const std::size_t n = x_.size(), blocks = e.size();
    // A trace with an infinity or a NaN in it has no measure: it is never picked.
    if (!std::isfinite(total)) {
      Noise = 0.0;
      return;
    }
    if (blocks == 0) {
      Noise = n ? total / static_cast<double>(n) : 0.0;
      return;
    }
    const std::size_t q = blocks / 4;
    std::nth_element(e.begin(), e.begin() + static_cast<std::ptrdiff_t>(q), e.end());
    // The lower quartile of a chi-square of 16 degrees of freedom is about 0.75 of its mean.
    Noise = e[q] / static_cast<double>(Block) / 0.75;
    // Recorders that mute or pad with zeros leave no noise at all: then the arrival is the
    // first energy 100 dB below the trace's mean.
    if (Noise <= 0.0)
      Noise = 1e-10 * total / static_cast<double>(n);
  }
  static constexpr std::size_t Block = 16;

  struct HighPass {
    double Smoothing, Mean1, Mean2;
    double Step(float x) {
      const double y1 = static_cast<double>(x) - Mean1;
      Mean1 += Smoothing * y1;
      const double y2 = y1 - Mean2;
      Mean2 += Smoothing * y2;
      return y2;
    }
  };

  std::span<const float> x_;
  HighPass filter_{0.0, 0.0, 0.0};
};

double WindowMean(Prepared& p, std::size_t from, std::size_t to) {
  p.Extend(to);
  return (p.Energy[to] - p.Energy[from]) / static_cast<double>(to - from);
}

// AIC onset in [first, last) of the filtered trace: the split into a quiet and a loud part
// of least k log var(head) + (n - k) log var(tail). The first sample of the tail is the first
// one after the onset, so the onset lies half a sample before it on average; the parabola
// through the criterion's minimum moves it by its shape.
double AicOnset(std::span<const double> y, std::size_t first, std::size_t last) {
  const std::size_t n = last - first;
  if (n < 8)
    return -1.0;
  double total = 0.0, total2 = 0.0;
  for (std::size_t i = first; i < last; ++i)
    total += y[i], total2 += y[i] * y[i];
  thread_local std::vector<double> aic;
  aic.assign(n, std::numeric_limits<double>::infinity());
  double s = 0.0, s2 = 0.0;
  std::size_t best = 2;
  for (std::size_t k = 1; k + 2 <= n; ++k) {
    const double v = y[first + k - 1];
    s += v;
    s2 += v * v;
    if (k < 2)
      continue;
    const double k1 = static_cast<double>(k), k2 = static_cast<double>(n - k);
    const double v1 = std::max((s2 - s * s / k1) / k1, Tiny);
    const double a = total - s, b = total2 - s2;
    const double v2 = std::max((b - a * a / k2) / k2, Tiny);
    aic[k] = k1 * std::log(v1) + k2 * std::log(v2);
    if (aic[k] < aic[best])
      best = k;
  }
  double frac = 0.0;
  if (best > 2 && best + 3 <= n) {
    const double l = aic[best - 1], c = aic[best], r = aic[best + 1];
    const double d = l - 2.0 * c + r;
    if (d > 0.0)
      frac = std::clamp(0.5 * (l - r) / d, -0.5, 0.5);
  }
  return static_cast<double>(first + best) - 0.5 + frac;
}

// Mean square of the filtered trace just after the onset over the noise, in dB.
double OnsetSnrDb(Prepared& p, double onset, std::size_t window) {
  const auto k = static_cast<std::size_t>(std::clamp(std::ceil(onset), 0.0, double(p.Size())));
  const std::size_t end = std::min(p.Size(), k + window);
  if (end <= k || p.Noise <= 0.0)
    return 0.0;
  return 10.0 * std::log10(std::max(WindowMean(p, k, end) / p.Noise, Tiny));
}

// Onsets this far above the noise stand on their own; those between the floor and this
// need their neighbours' moveout.
constexpr double ClearDb = 12.0;
constexpr double FloorDb = 4.0;
// Traces this many spacings from the source or nearer are the near ones.
constexpr double NearSpacings = 1.5;

// How much a pick counts in the line fits: from the floor (0) to 24 dB and more (1).
double StrengthFromDb(double db) {
  return std::clamp((db - FloorDb) / (24.0 - FloorDb), 0.0, 1.0);
}

// The quality a pick is given rises from the floor to the weak mark at 8 dB, midway to the
// clear mark, where an onset is plain to see, and on to 1 at 24 dB: clear picks are drawn
// clear, and the strong still rank above the merely clear (reciprocity re-seeks the weaker
// of a pair).
constexpr double WeakMarkDb = 8.0;
constexpr double FullQualityDb = 24.0;

float QualityFromDb(double db) {
  const double w = WeakPickQuality;
  const double q = db < WeakMarkDb
                       ? w * (db - FloorDb) / (WeakMarkDb - FloorDb)
                       : w + (1.0 - w) * (db - WeakMarkDb) / (FullQualityDb - WeakMarkDb);
  return static_cast<float>(std::clamp(q, 0.0, 1.0));
}

// Lengths in samples, from the wavelet's period.
struct Lengths {
  std::size_t Detect = 8; // forward energy window of the trigger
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
// noise, within [from, to); None when there is none.
constexpr std::size_t None = static_cast<std::size_t>(-1);

std::size_t Trigger(Prepared& p, std::size_t from, std::size_t to, const Lengths& l,
                    double threshold) {
  if (p.Noise <= 0.0)
    return None;
  const double limit = threshold * p.Noise * static_cast<double>(l.Detect);
  to = std::min(to, p.Size() >= l.Detect ? p.Size() - l.Detect + 1 : 0);
  for (std::size_t i = from; i < to; ++i) {
    if (i + l.Detect >= p.Energy.size())
      p.Extend(i + l.Detect + 1);
    if (p.Energy[i + l.Detect] - p.Energy[i] > limit)
      return i;
  }
  return None;
}

struct Candidate {
  bool Found = false;
  double Onset = 0.0; // samples from the range's first
  double Db = 0.0;
  double Weight = 1.0;   // on the quality: less where the neighbours' moveout barely agrees
  bool FromLine = false; // no onset to be seen: the time of the side's travel-time model
  bool Followed = false; // found by matching its neighbours beyond the side's last onset
};

// Trigger, then AIC over a window reaching a period back from the trigger and to the end
// of the energy that set it off.
double RiseRatio(Prepared& p, double onset, std::size_t period);

Candidate Detect(Prepared& p, std::size_t from, std::size_t to, const Lengths& l,
                 double threshold) {
  Candidate c;
  std::size_t trig = Trigger(p, from, to, l, threshold);
  // Energy that does not rise out of something quieter (the shot's own noise from time zero,
  // the coda of a burst) is not an onset: the search goes on past it.
  for (int tries = 0; trig != None && tries < 8; ++tries) {
    const double rise = RiseRatio(p, static_cast<double>(trig), l.Period);
    if (rise >= 2.0)
      break;
    trig = Trigger(p, trig + l.Period, to, l, threshold);
  }
  if (trig == None)
    return c;
  // The quiet part before may reach back beyond the search: it is only context.
  const std::size_t a = trig > l.Period ? trig - l.Period : 0;
  const std::size_t b = std::min(p.Size(), trig + l.Detect + l.Period / 3);
  p.Extend(b);
  const double onset = AicOnset(p.Y, a, b);
  if (onset < 0.0)
    return c;
  c.Found = true;
  c.Onset = onset;
  c.Db = OnsetSnrDb(p, onset, l.Detect);
  return c;
}

// The period of the first arrival: twice the time from the onset to the first zero crossing
// after the first lobe's peak, the median over the clear picks.
// Twice the time from an onset to the first zero crossing after its first lobe's peak, in
// samples; 0 where the trace ends first.
double LobePeriod(Prepared& p, double onset) {
  const auto k = static_cast<std::size_t>(std::ceil(onset));
  // A lobe longer than this is not the first arrival's.
  p.Extend(k + 200);
  const auto& y = p.Y;
  if (k >= y.size())
    return 0.0;
  // The lobe's sign is that of its largest sample within a few samples.
  std::size_t peak = k;
  for (std::size_t i = k; i < std::min(y.size(), k + 8); ++i)
    if (std::fabs(y[i]) > std::fabs(y[peak]))
      peak = i;
  const bool positive = y[peak] > 0.0;
  std::size_t z = peak;
  while (z < y.size() && (y[z] > 0.0) == positive)
    ++z;
  return z < y.size() ? 2.0 * (static_cast<double>(z) - onset) : 0.0;
}

double MeasurePeriod(std::vector<Prepared>& prepared, const std::vector<Candidate>& c,
                     double fallback) {
  std::vector<double> periods;
  for (std::size_t t = 0; t < c.size(); ++t) {
    if (!c[t].Found || c[t].Db < 12.0)
      continue;
    const double period = LobePeriod(prepared[t], c[t].Onset);
    if (period > 0.0)
      periods.push_back(period);
  }
  if (periods.size() < 3)
    return fallback;
  std::nth_element(periods.begin(),
                   periods.begin() + static_cast<std::ptrdiff_t>(periods.size() / 2),
                   periods.end());
  return periods[periods.size() / 2];
}

// A robust line through the neighbours' onsets (absolute times, seconds) against their
// distance in traces, by repeated medians (half of them may be wrong), evaluated at the
// trace itself.
struct Line {
  bool Valid = false;
  double Time = 0.0;   // at the trace itself
  double Spread = 0.0; // median absolute residual of the neighbours
};

using Point = std::pair<double, double>; // distance in traces, time

double MedianOf(std::span<double> v) {
  const auto mid = v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2);
  std::nth_element(v.begin(), mid, v.end());
  if (v.size() % 2)
    return *mid;
  return 0.5 * (*mid + *std::max_element(v.begin(), mid));
}

constexpr std::size_t MaxPoints = 32;

Line FitNeighbours(std::span<const Point> points) {
  Line line;
  const std::size_t n = std::min(points.size(), MaxPoints);
  if (n < 3)
    return line;
  std::array<double, MaxPoints> outer{}, inner{};
  for (std::size_t i = 0; i < n; ++i) {
    std::size_t m = 0;
    for (std::size_t j = 0; j < n; ++j)
      if (j != i)
        inner[m++] = (points[j].second - points[i].second) / (points[j].first - points[i].first);
    outer[i] = MedianOf({inner.data(), m});
  }
  const double slope = MedianOf({outer.data(), n});
  for (std::size_t i = 0; i < n; ++i)
    outer[i] = points[i].second - slope * points[i].first;
  line.Time = MedianOf({outer.data(), n});
  for (std::size_t i = 0; i < n; ++i)
    outer[i] = std::fabs(points[i].second - slope * points[i].first - line.Time);
  line.Spread = MedianOf({outer.data(), n});
  line.Valid = true;
  return line;
}

// Each pick moved to where the trace best matches a pilot: its neighbours' first periods,
// stacked on their picks. The match uses the whole wavelet, not just its first samples, so it
// finds the arrival on a trace whose first lobe drowned and whose pick landed on the next
// one, or on an early burst of noise. A weak match leaves the pick where it is.
void AlignOnPilots(std::vector<Prepared>& prepared, std::vector<Candidate>& picks, const Lengths& l,
                   std::size_t k, const std::vector<bool>& steady) {
  const std::size_t traces = picks.size();
  const auto lead = static_cast<std::ptrdiff_t>(l.Period / 2);
  const std::size_t width = 2 * l.Period;
  const auto reach = static_cast<std::ptrdiff_t>(l.Period * 3 / 5);
  std::vector<double> pilot(width), match(static_cast<std::size_t>(2 * reach + 1));
  std::vector<double> shift(traces, 0.0);
  const double clear = std::pow(10.0, ClearDb / 10.0);
  std::vector<double> weights(traces, -1.0); // a neighbour's in the pilots, once made
  // Where the window of a pick starts, or -1 when it does not fit in the trace.
  const auto windowStart = [&](std::size_t t, std::ptrdiff_t by) -> std::ptrdiff_t {
    const std::ptrdiff_t start =
        static_cast<std::ptrdiff_t>(std::lround(picks[t].Onset)) - lead + by;
    if (start < 0 || static_cast<std::size_t>(start) + width > prepared[t].Size())
      return -1;
    prepared[t].Extend(static_cast<std::size_t>(start) + width);
    return start;
  };
  for (std::size_t t = 0; t < traces; ++t) {
    if (!picks[t].Found || steady[t] || windowStart(t, -reach) < 0 || windowStart(t, reach) < 0)
      continue;
    std::fill(pilot.begin(), pilot.end(), 0.0);
    std::size_t used = 0;
    for (std::size_t j = t > k ? t - k : 0; j < std::min(traces, t + k + 1); ++j) {
      if (j == t || !picks[j].Found || prepared[j].Noise <= 0.0)
        continue;
      const std::ptrdiff_t start = windowStart(j, 0);
      if (start < 0)
        continue;
      const auto window =
          std::span<const double>(prepared[j].Y).subspan(static_cast<std::size_t>(start), width);
      // Each neighbour counts by its signal over its noise up to the clear mark, and beyond it
      // by its shape alone: weighed by its noise, a clipped near trace whose direct wave rings
      // would make the pilot its own. Its window is every pilot's it joins.
      if (weights[j] < 0.0) {
        double energy = 0.0;
        for (const double v : window)
          energy += v * v;
        weights[j] = 1.0 / std::sqrt(std::max(prepared[j].Noise,
                                              energy / static_cast<double>(width) / clear));
      }
      for (std::size_t i = 0; i < width; ++i)
        pilot[i] += weights[j] * window[i];
      ++used;
    }
    if (used < 3)
      continue;
    double pilotEnergy = 0.0;
    for (const double v : pilot)
      pilotEnergy += v * v;
    if (pilotEnergy <= 0.0)
      continue;
    const auto& y = prepared[t].Y;
    std::size_t best = 0;
    for (std::ptrdiff_t by = -reach; by <= reach; ++by) {
      const auto start = static_cast<std::size_t>(windowStart(t, by));
      double dot = 0.0, energy = 0.0;
      for (std::size_t i = 0; i < width; ++i) {
        dot += pilot[i] * y[start + i];
        energy += y[start + i] * y[start + i];
      }
      const auto at = static_cast<std::size_t>(by + reach);
      match[at] = energy > 0.0 ? dot / std::sqrt(pilotEnergy * energy) : 0.0;
      if (match[at] > match[best])
        best = at;
    }
    const auto here = static_cast<std::size_t>(reach);
    // A clear match, clearly better than where the pick is.
    if (match[best] < 0.5 || match[best] < match[here] + 0.05 || best == 0 ||
        best + 1 == match.size())
      continue;
    const double left = match[best - 1], centre = match[best], right = match[best + 1];
    const double curve = left - 2.0 * centre + right;
    const double frac = curve < 0.0 ? std::clamp(0.5 * (left - right) / curve, -0.5, 0.5) : 0.0;
    shift[t] = static_cast<double>(best) - static_cast<double>(reach) + frac +
               (static_cast<double>(std::lround(picks[t].Onset)) - picks[t].Onset);
  }
  for (std::size_t t = 0; t < traces; ++t)
    picks[t].Onset += shift[t];
}

// Each pick moved by the onset of its neighbours' stack, aligned on their picks. An onset
// that rises slowly is picked late where its first samples hide in the noise, and by as
// much on neighbouring traces; on the stack the noise is lower, so its onset shows how much.
void RefineOnStacks(std::vector<Prepared>& prepared, std::vector<Candidate>& picks,
                    const Lengths& l, std::size_t k, const std::vector<bool>& steady) {
  const std::size_t traces = picks.size();
  const auto before = static_cast<std::ptrdiff_t>(l.Period);
  const auto after = static_cast<std::ptrdiff_t>(l.Detect + l.Period / 3);
  const auto width = static_cast<std::size_t>(before + after);
  std::vector<double> stack(width);
  std::vector<double> shift(traces, 0.0);
  std::vector<double> weights(traces, -1.0); // a trace's in the stacks, once made
  for (std::size_t t = 0; t < traces; ++t) {
    if (!picks[t].Found || steady[t])
      continue;
    std::fill(stack.begin(), stack.end(), 0.0);
    std::size_t used = 0;
    for (std::size_t j = t > k ? t - k : 0; j < std::min(traces, t + k + 1); ++j) {
      if (!picks[j].Found || prepared[j].Noise <= 0.0)
        continue;
      Prepared& p = prepared[j];
      const double start = picks[j].Onset - static_cast<double>(before);
      if (start < 0.0 || start + static_cast<double>(width) + 1.0 > static_cast<double>(p.Size()))
        continue;
      p.Extend(static_cast<std::size_t>(start) + width + 2);
      // To the nearest sample: interpolation would blur the onset ahead of itself.
      const auto i0 = static_cast<std::size_t>(std::lround(start));
      // By its shape alone: the strongest neighbours (near the source) are not the others'
      // wavelet, and the onset of the stack is where most of them rise.
      if (weights[j] < 0.0) {
        double energy = 0.0;
        for (std::size_t i = 0; i < width; ++i)
          energy += p.Y[i0 + i] * p.Y[i0 + i];
        weights[j] = energy > 0.0 ? 1.0 / std::sqrt(energy) : 0.0;
      }
      if (weights[j] <= 0.0)
        continue;
      for (std::size_t i = 0; i < width; ++i)
        stack[i] += weights[j] * p.Y[i0 + i];
      ++used;
    }
    if (used < 3)
      continue;
    const double onset = AicOnset(stack, 0, width);
    if (onset < 0.0)
      continue;
    const double moved = onset - static_cast<double>(before);
    if (std::fabs(moved) <= static_cast<double>(l.Period) / 4.0 && std::fabs(moved) >= 0.75)
      shift[t] = moved;
  }
  for (std::size_t t = 0; t < traces; ++t)
    picks[t].Onset += shift[t];
}

// The travel times of one side of the source as a person reads them off the gather: the
// direct wave through the origin, then up to two refractors, each the earliest over its own
// stretch, with slownesses that fall outwards within the velocity bounds (so the times grow
// with the offset and bend down, never up).
struct SideModel {
  std::size_t Lines = 0;
  std::array<double, 4> Intercept{}, Slowness{}; // s, s/m; line 0 starts at the origin
  [[nodiscard]] double Time(double r) const {
    double t = std::numeric_limits<double>::infinity();
    for (std::size_t k = 0; k < Lines; ++k)
      t = std::min(t, Intercept[k] + Slowness[k] * r);
    return t;
  }
  [[nodiscard]] bool Direct(double r) const { return Lines > 0 && Slowness[0] * r <= Time(r); }
};

struct SidePoint {
  double R = 0.0, T = 0.0, W = 1.0;
};

struct Fitter {
  double MinSlowness, MaxSlowness, Tolerance;
  std::vector<double> work;

  double Median(std::size_t count) { return MedianOf({work.data(), count}); }

  // Repeated medians over points [a, b): for each point the median of its slopes to the
  // others, the median of those, then of the intercepts. Up to half the points may lie off the
  // line (a later phase the picks followed for a run of far traces) without moving it.
  bool Line(std::span<const SidePoint> p, std::size_t a, std::size_t b, double& intercept,
            double& slowness) {
    if (b - a < 2)
      return false;
    // Every pair of a long stretch would cost its square: a few dozen points tell the slope,
    // and two dozen of them their median.
    const std::size_t stride = std::max<std::size_t>(1, (b - a + 47) / 48);
    const std::size_t outerStride = std::max<std::size_t>(1, (b - a + 23) / 24);
    std::array<double, 24> outer{};
    std::size_t m = 0;
    for (std::size_t i = a; i < b && m < outer.size(); i += outerStride) {
      work.clear();
      for (std::size_t j = a; j < b; j += stride)
        if (p[j].R != p[i].R)
          work.push_back((p[j].T - p[i].T) / (p[j].R - p[i].R));
      if (!work.empty())
        outer[m++] = Median(work.size());
    }
    if (m == 0)
      return false;
    slowness = std::clamp(MedianOf({outer.data(), m}), MinSlowness, MaxSlowness);
    work.clear();
    for (std::size_t i = a; i < b; ++i)
      work.push_back(p[i].T - slowness * p[i].R);
    intercept = Median(work.size());
    return true;
  }

  double Cost(std::span<const SidePoint> p, const SideModel& m) const {
    double cost = 0.0;
    for (const SidePoint& q : p)
      cost += q.W * std::min(std::fabs(q.T - m.Time(q.R)), Tolerance);
    return cost;
  }

  // Points sorted by distance. The stretches are cut where the cost, each point's distance
  // from the model held to the tolerance, is least; a line more must pay for itself.
  SideModel Fit(std::span<const SidePoint> p) {
    SideModel best;
    const std::size_t n = p.size();
    if (n == 0)
      return best;
    double bestCost = std::numeric_limits<double>::infinity();
    // Long spreads are cut on a coarser grid: the fit is the square of the cuts.
    const std::size_t step = n <= 48 ? std::max<std::size_t>(1, n / 24) : n / 12;
    for (std::size_t b1 = 1; b1 <= n; b1 = b1 == n ? n + 1 : std::min(n, b1 + step)) {
      SideModel m;
      work.clear();
      for (std::size_t i = 0; i < b1; ++i)
        if (p[i].R > 0.0)
          work.push_back(p[i].T / p[i].R);
      if (work.empty())
        continue;
      m.Slowness[0] = std::clamp(Median(work.size()), MinSlowness, MaxSlowness);
      m.Lines = 1;
      for (std::size_t b2 = b1; b2 <= n; b2 = b2 == n ? n + 1 : std::min(n, b2 + step)) {
        SideModel k = m;
        if (b1 < n) {
          const std::size_t end = b2 == b1 ? n : b2;
          if (end - b1 < 3 || !Line(p, b1, end, k.Intercept[1], k.Slowness[1]))
            continue;
          if (k.Slowness[1] >= k.Slowness[0] || k.Intercept[1] < -Tolerance)
            continue;
          k.Lines = 2;
          if (b2 > b1 && b2 < n) {
            if (n - b2 < 3 || !Line(p, b2, n, k.Intercept[2], k.Slowness[2]))
              continue;
            if (k.Slowness[2] >= k.Slowness[1] || k.Intercept[2] < k.Intercept[1] - Tolerance)
              continue;
            k.Lines = 3;
          }
        } else if (b2 != b1) {
          continue;
        }
        const double cost = Cost(p, k) + static_cast<double>(k.Lines - 1) * Tolerance;
        if (cost < bestCost) {
          bestCost = cost;
          best = k;
        }
        if (b1 == n)
          break;
      }
    }
    return best;
  }
};

// Rise of the energy at an onset: the period after it over the period before it (as much of
// it as the trace holds; a trace that starts loud has nothing quiet before).
double RiseRatio(Prepared& p, double onset, std::size_t period) {
  const auto k = static_cast<std::size_t>(std::clamp(std::ceil(onset), 0.0, double(p.Size())));
  if (k < 2 || k + period > p.Size())
    return 0.0;
  const std::size_t from = k >= period ? k - period : 0;
  const double before = WindowMean(p, from, k);
  const double after = WindowMean(p, k, k + period);
  return before > 0.0 ? after / before : std::numeric_limits<double>::infinity();
}

// The first visible break of an arrival whose onset is found: the time, in samples, where the
// first lobe last crosses into BreakBand times the noise RMS before its peak. The walk runs on
// a centred running median (a sixth of a period each way): no single noise sample ends it,
// and unlike a mean it does not reach ahead of a sharp, clipped rise.
double VisibleBreak(Prepared& p, double onset, const Lengths& l) {
  if (p.Noise <= 0.0 || !(onset >= 0.0))
    return onset;
  const std::size_t half = std::max<std::size_t>(l.Period / 6, 1);
  const auto start = static_cast<std::size_t>(std::ceil(onset));
  const std::size_t lobe = start + l.Period / 2;
  p.Extend(lobe + half + 1);
  const auto& y = p.Y;
  if (lobe + half >= y.size())
    return onset;
  // Back no further than the median's half-width before the onset: the criterion's split lies
  // at or before the break, and further back the filter's recovery from the shot's noise can
  // hold a near trace above the band. The baseline the break leaves is the median of the half
  // period before that (slow noise the filter leaves still moves it).
  const std::size_t floor = start > half ? start - half : 0;
  thread_local std::vector<double> window;
  const std::size_t before = std::min(floor, l.Period / 2);
  window.assign(y.begin() + static_cast<std::ptrdiff_t>(floor - before),
                y.begin() + static_cast<std::ptrdiff_t>(floor));
  const double baseline = before >= 4 ? MedianOf(window) : 0.0;
  const auto smooth = [&](std::size_t i) {
    const std::size_t a = i >= half ? i - half : 0;
    window.assign(y.begin() + static_cast<std::ptrdiff_t>(a),
                  y.begin() + static_cast<std::ptrdiff_t>(i + half + 1));
    return MedianOf(window) - baseline;
  };
  double first = 0.0;
  for (std::size_t i = start; i <= start + l.Period / 4; ++i)
    first += y[i] - baseline;
  const double polarity = first < 0.0 ? -1.0 : 1.0;
  // A median costs its width: the peak and the walk go in coarse steps first, then by samples
  // within the last one.
  const std::size_t coarse = std::max<std::size_t>(1, half / 3);
  std::size_t peak = start;
  double peakValue = polarity * smooth(start);
  for (std::size_t i = start + coarse; i <= lobe; i += coarse) {
    const double v = polarity * smooth(i);
    if (v > peakValue)
      peak = i, peakValue = v;
  }
  for (std::size_t i = peak > start + coarse ? peak - coarse : start;
       i <= std::min(lobe, peak + coarse); ++i) {
    const double v = polarity * smooth(i);
    if (v > peakValue)
      peak = i, peakValue = v;
  }
  const double band = BreakBand * std::sqrt(p.Noise);
  if (peakValue < band)
    return static_cast<double>(peak);
  std::size_t i = peak;
  while (i > floor) {
    const std::size_t j = i > floor + coarse ? i - coarse : floor;
    if (polarity * smooth(j) >= band) {
      i = j;
      continue;
    }
    double above = polarity * smooth(i);
    for (std::size_t k = i; k > j; --k) {
      const double below = polarity * smooth(k - 1);
      if (below < band)
        return static_cast<double>(k - 1) + (band - below) / (above - below);
      above = below;
    }
    return static_cast<double>(j);
  }
  // Above the band all the way back: where the half period before is far louder than the noise
  // (the shot's own noise next to the source) there is no quiet baseline to break from, and
  // the onset stands.
  const std::size_t from = floor >= l.Period / 2 ? floor - l.Period / 2 : 0;
  if (floor > from && WindowMean(p, from, floor) > 8.0 * p.Noise)
    return onset;
  return static_cast<double>(i);
}

// Each pick timed at its first visible break; a time read off the lines moves by the median of
// its nearest timed neighbours' moves, so it stays on the line they make.
void TimeAtVisibleBreaks(std::vector<Prepared>& prepared, std::vector<Candidate>& picks,
                         const Lengths& l) {
  const std::size_t traces = picks.size();
  std::vector<double> moved(traces, std::numeric_limits<double>::quiet_NaN());
  for (std::size_t t = 0; t < traces; ++t)
    if (picks[t].Found && !picks[t].FromLine)
      moved[t] = VisibleBreak(prepared[t], picks[t].Onset, l) - picks[t].Onset;
  // The median move of the nearest onsets found on their own, two on either side.
  const auto neighbours = [&](std::size_t t) {
    std::array<double, 4> near{};
    std::size_t n = 0;
    const auto own = [&](std::size_t j) { return !std::isnan(moved[j]) && !picks[j].Followed; };
    for (std::size_t j = t; j-- > 0 && n < 2;)
      if (own(j))
        near[n++] = moved[j];
    const std::size_t left = n;
    for (std::size_t j = t + 1; j < traces && n < left + 2; ++j)
      if (own(j))
        near[n++] = moved[j];
    return n > 0 ? MedianOf({near.data(), n}) : std::numeric_limits<double>::quiet_NaN();
  };
  std::vector<double> by = moved;
  for (std::size_t t = 0; t < traces; ++t) {
    if (!picks[t].Found || !(picks[t].FromLine || picks[t].Followed))
      continue;
    const double near = neighbours(t);
    if (std::isnan(near))
      by[t] = picks[t].FromLine ? 0.0 : moved[t];
    else
      // A followed arrival is weaker than the onsets it was matched on, so it leaves the band
      // no earlier after its onset than they do.
      by[t] = picks[t].FromLine ? near : std::max(moved[t], near);
  }
  for (std::size_t t = 0; t < traces; ++t)
    if (picks[t].Found)
      picks[t].Onset += by[t];
}

// The samples [start, start + width) of y, each the mean of those within half a smoothing
// width of it: the noise above the arrival's band counts for little in a match.
void SmoothedWindow(std::span<const double> y, std::size_t start, std::size_t width,
                    std::size_t half, std::vector<double>& out) {
  out.resize(width);
  // The running sum over [from, to), moved along with the centre.
  std::size_t from = start >= half ? start - half : 0, to = from;
  double sum = 0.0;
  for (std::size_t i = 0; i < width; ++i) {
    const std::size_t c = start + i;
    for (; to < std::min(y.size(), c + half + 1); ++to)
      sum += y[to];
    for (; from + half < c; ++from)
      sum -= y[from];
    out[i] = to > from ? sum / static_cast<double>(to - from) : 0.0;
  }
}

// Beyond the farthest pick of a side the arrival may fade below what a trace's own onset
// shows, while a stack of the last picked traces, aligned on their picks, still finds it: each
// trace outwards is matched against that stack near the time the side's last line gives from
// the last pick, and a clear match is a weak pick that joins the stack; a trace that matches
// only faintly takes the line's time, at LineQuality, and does not join it. Three misses in a
// row end the walk.
void FollowFadingArrival(const GatherData& gather, std::vector<Prepared>& prepared,
                         const std::vector<Range>& search, const Lengths& l,
                         const std::vector<std::size_t>& order, const SideModel& model,
                         double farthest, double tolerance, std::vector<Candidate>& picks) {
  constexpr std::size_t Stacked = 4;
  constexpr double ClearMatch = 0.6;
  // A trace that leans plainly the stack's way near the line's time (its arrival faded into
  // the noise, not gone) takes the line's time, weak; any other stays unpicked. On pure noise
  // the best lag matches above 0 almost always, so a lower mark would guess on every trace.
  constexpr double FaintMatch = 0.3;
  const double dt = gather.SampleInterval;
  const auto lead = static_cast<std::ptrdiff_t>(l.Period / 2);
  const std::size_t width = 2 * l.Period;
  const auto reach = static_cast<std::ptrdiff_t>(std::ceil(tolerance / dt));
  std::vector<std::size_t> chain;
  for (const std::size_t t : order)
    if (picks[t].Found && !picks[t].FromLine && std::fabs(gather.Offset[t]) <= farthest)
      chain.push_back(t);
  if (chain.size() < Stacked)
    return;
  // A quarter period wide: its first null lies at four times the arrival's frequency.
  const std::size_t half = l.Period / 8;
  const auto windowStart = [&](std::size_t t, double onset) -> std::ptrdiff_t {
    const std::ptrdiff_t start = static_cast<std::ptrdiff_t>(std::lround(onset)) - lead;
    if (start < 0 || static_cast<std::size_t>(start) + width > prepared[t].Size())
      return -1;
    prepared[t].Extend(static_cast<std::size_t>(start) + width + half);
    return start;
  };
  std::vector<double> pilot(width), window;
  int misses = 0;
  for (const std::size_t t : order) {
    const double r = std::fabs(gather.Offset[t]);
    if (r <= farthest || picks[t].Found || prepared[t].Noise <= 0.0)
      continue;
    std::fill(pilot.begin(), pilot.end(), 0.0);
    std::size_t used = 0;
    for (std::size_t k = chain.size() - Stacked; k < chain.size(); ++k) {
      const std::size_t j = chain[k];
      const std::ptrdiff_t start = windowStart(j, picks[j].Onset);
      if (start < 0 || prepared[j].Noise <= 0.0)
        continue;
      const double weight = 1.0 / std::sqrt(prepared[j].Noise);
      SmoothedWindow(prepared[j].Y, static_cast<std::size_t>(start), width, half, window);
      for (std::size_t i = 0; i < width; ++i)
        pilot[i] += weight * window[i];
      ++used;
    }
    double pilotEnergy = 0.0;
    for (const double v : pilot)
      pilotEnergy += v * v;
    if (used < 3 || pilotEnergy <= 0.0)
      return;
    const std::size_t last = chain.back();
    const double lastR = std::fabs(gather.Offset[last]);
    const double expected = (gather.FirstSampleTime[last] + picks[last].Onset * dt + model.Time(r) -
                             model.Time(lastR) - gather.FirstSampleTime[t]) /
                            dt;
    double best = -1.0, bestOnset = 0.0;
    std::array<double, 3> around{};
    for (std::ptrdiff_t by = -reach; by <= reach; ++by) {
      const double onset = std::round(expected) + static_cast<double>(by);
      if (onset < static_cast<double>(search[t].First) ||
          onset > static_cast<double>(search[t].Last))
        continue;
      const std::ptrdiff_t start = windowStart(t, onset);
      if (start < 0)
        continue;
      const auto match = [&](std::ptrdiff_t at) {
        if (at < 0 || static_cast<std::size_t>(at) + width > prepared[t].Size())
          return 0.0;
        double dot = 0.0, energy = 0.0;
        prepared[t].Extend(static_cast<std::size_t>(at) + width + half);
        SmoothedWindow(prepared[t].Y, static_cast<std::size_t>(at), width, half, window);
        for (std::size_t i = 0; i < width; ++i) {
          const double y = window[i];
          dot += pilot[i] * y;
          energy += y * y;
        }
        return energy > 0.0 ? dot / std::sqrt(pilotEnergy * energy) : 0.0;
      };
      const double m = match(start);
      if (m > best) {
        best = m;
        bestOnset = onset;
        around = {match(start - 1), m, match(start + 1)};
      }
    }
    if (best < ClearMatch) {
      if (best > FaintMatch && expected >= static_cast<double>(search[t].First) &&
          expected <= static_cast<double>(search[t].Last))
        picks[t] = {true, expected, 0.0, 1.0, true};
      if (++misses == 3)
        return;
      continue;
    }
    misses = 0;
    const double curve = around[0] - 2.0 * around[1] + around[2];
    const double frac =
        curve < 0.0 ? std::clamp(0.5 * (around[0] - around[2]) / curve, -0.5, 0.5) : 0.0;
    const double onset = bestOnset + frac;
    picks[t] = {true, onset, OnsetSnrDb(prepared[t], onset, l.Detect), 0.3, false, true};
    chain.push_back(t);
  }
}

// The picks held to the geometry, one side of the source at a time: each side's model is fitted
// to the picks, a pick it does not vouch for is sought again near it (an onset that rises
// from quiet), and where none shows, a trace between the source and a pick on the direct line
// (where the shot's noise and clipping hide the onset) or between picked traces takes the
// model's time. Picks earlier than the largest velocity allows, as the shot's own noise gives,
// never survive.
template <typename Live>
void HoldToGeometry(const GatherData& gather, const PickerSettings& settings,
                    std::vector<Prepared>& prepared, const std::vector<Range>& search,
                    const Lengths& lengths, std::vector<Candidate>& picks, const Live& live) {
  const double dt = gather.SampleInterval;
  const double vMin = std::isfinite(settings.MinimumVelocity) && settings.MinimumVelocity > 0.0
                          ? settings.MinimumVelocity
                          : 100.0;
  const double vMax = std::isfinite(settings.MaximumVelocity) && settings.MaximumVelocity > vMin
                          ? settings.MaximumVelocity
                          : std::max(8000.0, 2.0 * vMin);
  const double tolerance =
      std::max({3.0 * dt, 0.001, 0.25 * static_cast<double>(lengths.Period) * dt});
  const auto timeOf = [&](std::size_t t, double onset) {
    return gather.FirstSampleTime[t] + onset * dt;
  };
  const auto onsetOf = [&](std::size_t t, double time) {
    return (time - gather.FirstSampleTime[t]) / dt;
  };
  Fitter fitter{1.0 / vMax, 1.0 / vMin, tolerance, {}};
  // Each side's traces by distance, its model and the onsets before the model; an onset's key
  // is twice its trace's place in the side's order, plus the side.
  struct SideState {
    bool Valid = false;
    std::vector<std::size_t> Order;
    SideModel Model, Gathered; // the model as it grows, and as the onsets were gathered
    std::vector<SidePoint> Early;
    std::vector<double> EarlyDb;
  };
  std::array<SideState, 2> sides;
  const auto keyOf = [](std::size_t side, std::size_t o) {
    return static_cast<double>(2 * o + side);
  };
  const auto sideOf = [](double key) { return static_cast<std::size_t>(key) % 2; };
  for (std::size_t s = 0; s < 2; ++s) {
    const int side = s == 0 ? -1 : 1;
    SideState& state = sides[s];
    std::vector<std::size_t>& order = state.Order;
    for (std::size_t t = 0; t < gather.TraceCount; ++t)
      if (live(t) && (side < 0 ? gather.Offset[t] < 0.0 : gather.Offset[t] >= 0.0))
        order.push_back(t);
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
      return std::fabs(gather.Offset[a]) < std::fabs(gather.Offset[b]);
    });
    // Picks the velocity bounds allow from the source.
    std::vector<SidePoint> points;
    for (const std::size_t t : order) {
      const double r = std::fabs(gather.Offset[t]);
      if (!picks[t].Found)
        continue;
      const double time = timeOf(t, picks[t].Onset);
      // Nothing comes before the fastest velocity allows, least of all the shot's own noise.
      if (time < r / vMax || time > r / vMin + tolerance ||
          RiseRatio(prepared[t], picks[t].Onset, lengths.Period) < 1.5) {
        picks[t] = {};
        continue;
      }
      points.push_back({r, time, 0.25 + StrengthFromDb(picks[t].Db) * picks[t].Weight});
    }
    if (points.size() < 2)
      continue;
    SideModel& model = state.Model;
    model = fitter.Fit(points);
    if (model.Lines == 0)
      continue;
    // A faster refractor whose arrivals are too weak to have been picked, ahead of a strong
    // slower phase: onsets that rise from quiet before the model's times, on one line.
    std::vector<SidePoint>& early = state.Early;  // W: the trace's place in order, twice, + side
    std::vector<double>& earlyDb = state.EarlyDb; // and how plain each is
    for (std::size_t o = 0; o < order.size(); ++o) {
      const std::size_t t = order[o];
      const double r = std::fabs(gather.Offset[t]);
      double lo = std::max(static_cast<double>(search[t].First), onsetOf(t, r / vMax));
      const double hi =
          std::min(static_cast<double>(search[t].Last), onsetOf(t, model.Time(r) - tolerance));
      // The first two onsets of each trace there.
      for (int k = 0; k < 2 && hi - lo >= static_cast<double>(lengths.Detect); ++k) {
        const Candidate e = Detect(prepared[t], static_cast<std::size_t>(lo),
                                   static_cast<std::size_t>(hi), lengths, 2.5);
        if (!e.Found)
          break;
        if (e.Db >= FloorDb && RiseRatio(prepared[t], e.Onset, lengths.Period) >= 2.0) {
          early.push_back({r, timeOf(t, e.Onset), keyOf(s, o)});
          earlyDb.push_back(e.Db);
        }
        lo = std::max(lo + 1.0, e.Onset + static_cast<double>(lengths.Period));
      }
    }
    state.Gathered = model;
    state.Valid = true;
  }
  for (std::size_t s = 0; s < 2; ++s) {
    SideState& state = sides[s];
    if (!state.Valid)
      continue;
    const std::vector<std::size_t>& order = state.Order;
    SideModel& model = state.Model;
    const std::vector<SidePoint>& early = state.Early;
    const std::vector<double>& earlyDb = state.EarlyDb;
    const SideState& other = sides[1 - s];
    // The model an onset was gathered against.
    const auto modelOf = [&](const SidePoint& q) -> const SideModel& {
      return sides[sideOf(q.W)].Gathered;
    };
    // The line through two onsets a few traces apart that most traces' onsets agree with (each
    // trace once: a trace's onsets lie together), refitted on them and held to a run of
    // traces; false where there is none.
    const auto findRefractor = [&](const std::vector<SidePoint>& onsets,
                                   const std::vector<std::pair<double, double>>& traces,
                                   double& lineA, double& lineS) {
      const double last = model.Slowness[model.Lines - 1];
      std::size_t bestAgree = 0;
      double bestA = 0.0, bestS = 0.0;
      for (std::size_t i = 0; i < onsets.size(); ++i)
        for (std::size_t j = i + 1; j < onsets.size() && onsets[j].W <= onsets[i].W + 16.0; ++j) {
          if (!(onsets[j].R > onsets[i].R))
            continue;
          const double sl = (onsets[j].T - onsets[i].T) / (onsets[j].R - onsets[i].R);
          if (sl < 1.0 / vMax || sl >= 0.8 * last)
            continue;
          const double a = onsets[i].T - sl * onsets[i].R;
          std::size_t agree = 0;
          double lastTrace = -1.0;
          for (const SidePoint& q : onsets)
            if (q.W != lastTrace && std::fabs(q.T - (a + sl * q.R)) <= tolerance &&
                q.T < modelOf(q).Time(q.R) - tolerance) {
              ++agree;
              lastTrace = q.W;
            }
          if (agree > bestAgree) {
            bestAgree = agree;
            bestA = a;
            bestS = sl;
          }
        }
      if (bestAgree < 4)
        return false;
      std::vector<SidePoint> on;
      for (const SidePoint& q : onsets)
        if (std::fabs(q.T - (bestA + bestS * q.R)) <= tolerance)
          on.push_back(q);
      double a = bestA, sl = bestS;
      if (!fitter.Line(on, 0, on.size(), a, sl) || sl >= 0.8 * last) {
        a = bestA;
        sl = bestS;
      }
      // A head wave shows from its crossover outwards on trace after trace until it fades:
      // onsets on one line that lie scattered (a burst over a few traces, the noise) do not
      // make a refractor.
      std::vector<double> onKeys;
      for (const SidePoint& q : on)
        onKeys.push_back(q.W);
      std::sort(onKeys.begin(), onKeys.end());
      std::size_t run = 0, longest = 0, misses = 0;
      for (const auto& [r, key] : traces) {
        if (std::binary_search(onKeys.begin(), onKeys.end(), key)) {
          longest = std::max(longest, ++run);
          misses = 0;
        } else if (run > 0 && ++misses == 2) {
          run = 0;
          misses = 0;
        }
      }
      if (longest < 4)
        return false;
      // Where both sides' onsets made the line, this side's own set its time: two of them at
      // least, as a dip moves it.
      std::vector<double> own;
      for (const SidePoint& q : on)
        if (sideOf(q.W) == s)
          own.push_back(q.T - sl * q.R);
      if (own.size() < on.size()) {
        if (own.size() < 2)
          return false;
        a = MedianOf(own);
      }
      lineA = a;
      lineS = sl;
      return true;
    };
    if (model.Lines < model.Slowness.size()) {
      std::vector<std::pair<double, double>> traces;
      for (std::size_t o = 0; o < order.size(); ++o)
        traces.push_back({std::fabs(gather.Offset[order[o]]), keyOf(s, o)});
      double a = 0.0, sl = 0.0;
      bool found = early.size() >= 4 && findRefractor(early, traces, a, sl);
      // A refractor under a shot inside the spread shows on both sides; where one side alone
      // holds too few of its onsets, the two together may show it.
      if (!found && other.Valid && early.size() >= 2 && early.size() + other.Early.size() >= 4) {
        std::vector<SidePoint> both = early;
        both.insert(both.end(), other.Early.begin(), other.Early.end());
        const auto byDistance = [](const SidePoint& x, const SidePoint& y) {
          return x.R < y.R || (x.R == y.R && x.W < y.W);
        };
        std::sort(both.begin(), both.end(), byDistance);
        // The run is counted over both sides' traces by distance.
        for (std::size_t o = 0; o < other.Order.size(); ++o)
          traces.push_back({std::fabs(gather.Offset[other.Order[o]]), keyOf(1 - s, o)});
        std::sort(traces.begin(), traces.end());
        found = findRefractor(both, traces, a, sl);
      }
      if (found) {
        model.Intercept[model.Lines] = a;
        model.Slowness[model.Lines] = sl;
        ++model.Lines;
      }
    }
    // The air wave, a sharp arrival on a line through the origin at the speed of sound
    // (320-360 m/s), shows on the far traces behind their first arrivals, its first lobe
    // shorter than theirs (the ground's own direct wave at that speed is not). Where it does,
    // and the ground is as slow or slower, a pick near the source on its line may be the air
    // wave and not the ground's first arrival.
    double air = 0.0;
    // Only a direct line within 5% of the speed of sound can be the air wave's own.
    if (model.Lines >= 2 && model.Slowness[0] * 360.0 >= 0.95 &&
        model.Slowness[0] * 320.0 <= 1.05) {
      std::vector<double> speeds, periods;
      std::vector<std::size_t> behind; // traces where it comes well after the first arrival
      for (const std::size_t t : order) {
        const double r = std::fabs(gather.Offset[t]);
        if (r / 360.0 - tolerance > model.Time(r) + 3.0 * tolerance)
          behind.push_back(t);
      }
      // Two dozen of them tell it, however long the spread.
      const std::size_t stride = std::max<std::size_t>(1, (behind.size() + 23) / 24);
      std::size_t tried = 0;
      for (std::size_t i = 0; i < behind.size(); i += stride) {
        const std::size_t t = behind[i];
        const double r = std::fabs(gather.Offset[t]);
        const double lo = r / 360.0 - tolerance, hi = r / 320.0 + tolerance;
        const double a = std::max(static_cast<double>(search[t].First), onsetOf(t, lo));
        const double b = std::min(static_cast<double>(search[t].Last), onsetOf(t, hi));
        if (b - a < static_cast<double>(lengths.Detect))
          continue;
        ++tried;
        const Candidate e = Detect(prepared[t], static_cast<std::size_t>(a),
                                   static_cast<std::size_t>(b), lengths, 4.0);
        if (e.Found && RiseRatio(prepared[t], e.Onset, lengths.Period) >= 2.0) {
          speeds.push_back(r / timeOf(t, e.Onset));
          periods.push_back(LobePeriod(prepared[t], e.Onset));
        }
      }
      if (speeds.size() >= 6) {
        const double v = MedianOf(speeds);
        // Sharper than the first arrivals: the ground's own direct wave, as slow, is not.
        const double period = MedianOf(periods);
        const auto on = static_cast<std::size_t>(std::count_if(
            speeds.begin(), speeds.end(), [&](double x) { return std::fabs(x - v) <= 0.02 * v; }));
        // On half the traces tried or more, within 2% of one speed.
        // The first arrivals' own, off that line.
        std::vector<double> first;
        for (const std::size_t t : order) {
          const double r = std::fabs(gather.Offset[t]);
          if (picks[t].Found && picks[t].Db >= ClearDb &&
              std::fabs(timeOf(t, picks[t].Onset) - r / v) > 0.05 * r / v + dt)
            first.push_back(LobePeriod(prepared[t], picks[t].Onset));
        }
        const double firstPeriod = first.size() >= 3 ? MedianOf(first) : 0.0;
        if (v >= 320.0 && v <= 360.0 && 2 * on >= tried && on >= 6 && period <= 0.75 * firstPeriod)
          air = v;
      }
    }
    // On the air wave's line where the direct wave is first and the direct line is the air
    // wave's own (the picks there followed it): the pick may be the air wave.
    const bool airDirect = air > 0.0 && std::fabs(model.Slowness[0] * air - 1.0) <= 0.05;
    const auto onAirLine = [&](std::size_t t, double onset) {
      const double r = std::fabs(gather.Offset[t]);
      return airDirect && model.Direct(r) &&
             std::fabs(timeOf(t, onset) - r / air) <= 0.05 * r / air + dt;
    };
    // Next to the source the onset is least sure (clipped, ringing, in the shot's noise).
    std::vector<double> gaps;
    for (std::size_t i = 1; i < order.size(); ++i)
      gaps.push_back(std::fabs(gather.Offset[order[i]]) - std::fabs(gather.Offset[order[i - 1]]));
    const double near = gaps.empty() ? 0.0 : 2.0 * MedianOf(gaps);
    double nearest = std::numeric_limits<double>::infinity(), farthest = 0.0;
    double directReach = -1.0; // the farthest kept pick that the direct line vouches for
    std::vector<bool> kept(gather.TraceCount, false);
    // The earliest plain onset gathered before the model on each trace.
    std::vector<double> plainBefore(order.size(), std::numeric_limits<double>::infinity());
    for (std::size_t e = 0; e < early.size(); ++e)
      if (sideOf(early[e].W) == s && earlyDb[e] >= 0.5 * (FloorDb + WeakMarkDb)) {
        double& first = plainBefore[static_cast<std::size_t>(early[e].W) / 2];
        first = std::min(first, early[e].T);
      }
    for (const std::size_t& t : order) {
      const double r = std::fabs(gather.Offset[t]);
      const double expected = model.Time(r);
      // Near the source a quarter of the time itself is the larger doubt.
      const double allowed = std::min(tolerance, std::max(3.0 * dt, 0.25 * expected));
      Candidate& c = picks[t];
      if (c.Found && std::fabs(timeOf(t, c.Onset) - expected) <= allowed) {
        c.Weight *= (1.0 - 0.5 * std::fabs(timeOf(t, c.Onset) - expected) / allowed) *
                    (r <= near ? 0.5 : 1.0);
        // An onset that rises from quiet well before the pick, and plainly (halfway from the
        // floor to the weak mark), says the pick may lie on a later phase.
        if (plainBefore[static_cast<std::size_t>(&t - order.data())] <
            timeOf(t, c.Onset) - tolerance)
          c.Weight *= 0.5;
        if (onAirLine(t, c.Onset))
          c.Weight *= 0.5;
        kept[t] = true;
        nearest = std::min(nearest, r);
        farthest = std::max(farthest, r);
        if (model.Direct(r))
          directReach = std::max(directReach, r);
        continue;
      }
      c = {};
      // Sought again near the model: the first rise there, else the criterion's split.
      const double lo =
          std::max(static_cast<double>(search[t].First), onsetOf(t, expected - allowed));
      const double hi =
          std::min(static_cast<double>(search[t].Last), onsetOf(t, expected + allowed));
      if (hi - lo < 2.0)
        continue;
      // The model vouches for the time, so a weaker rise will do than anywhere else.
      const auto visible = [&](const Candidate& o) {
        return o.Found && o.Db >= 2.0 && std::fabs(timeOf(t, o.Onset) - expected) <= allowed &&
               RiseRatio(prepared[t], o.Onset, lengths.Period) >= 1.5;
      };
      Candidate again = Detect(prepared[t], static_cast<std::size_t>(lo),
                               static_cast<std::size_t>(hi), lengths, 2.0);
      if (!visible(again)) {
        const auto a =
            static_cast<std::size_t>(std::max(0.0, lo - static_cast<double>(lengths.Period)));
        const auto b = std::min(prepared[t].Size(), static_cast<std::size_t>(hi) + lengths.Detect);
        prepared[t].Extend(b);
        again = {};
        if (b > a + 8) {
          const double onset = AicOnset(prepared[t].Y, a, b);
          if (onset >= 0.0)
            again = {true, onset, OnsetSnrDb(prepared[t], onset, lengths.Detect), 1.0};
        }
      }
      if (visible(again)) {
        again.Weight = onAirLine(t, again.Onset) ? 0.3 : 0.6;
        c = again;
        kept[t] = true;
        // One next to a kept pick outwards that rises plainly (halfway from the floor to the
        // weak mark) near the model carries the side on: the fading arrival is followed from
        // beyond it, not from the last first pick, with the traces it passes unpicked.
        if (again.Db >= 0.5 * (FloorDb + WeakMarkDb) &&
            std::fabs(timeOf(t, again.Onset) - expected) <= 0.5 * allowed && &t != order.data() &&
            kept[*(&t - 1)])
          farthest = std::max(farthest, r);
      }
    }
    // Where nothing shows: next to the source on the direct line, and between picked traces.
    for (const std::size_t t : order) {
      if (kept[t])
        continue;
      const double r = std::fabs(gather.Offset[t]);
      // Between the source and a pick on the direct line, or between picks.
      if ((model.Direct(r) && r <= directReach) || (r > nearest && r < farthest)) {
        const double onset = onsetOf(t, model.Time(r));
        if (onset < static_cast<double>(search[t].First) ||
            onset > static_cast<double>(search[t].Last))
          continue;
        picks[t] = {true, onset, 0.0, 1.0, true};
      }
    }
    FollowFadingArrival(gather, prepared, search, lengths, order, model, farthest, tolerance,
                        picks);
  }
  // A refractor under a shot inside the spread shows on both sides (a dip changes its
  // apparent velocity and time, not that it is there): on a side whose picks all lie on the
  // direct line, a pick that the other side's refractor runs before by more than the
  // tolerance may lie on the slower, later phase.
  for (std::size_t s = 0; s < 2; ++s) {
    const SideState& own = sides[s];
    const SideState& other = sides[1 - s];
    if (!own.Valid || !other.Valid || own.Model.Lines != 1)
      continue;
    for (const std::size_t t : own.Order) {
      Candidate& c = picks[t];
      if (!c.Found || c.FromLine)
        continue;
      const double r = std::fabs(gather.Offset[t]);
      const double time = timeOf(t, c.Onset);
      for (std::size_t k = 1; k < other.Model.Lines; ++k)
        if (other.Model.Slowness[k] < own.Model.Slowness[own.Model.Lines - 1] &&
            other.Model.Intercept[k] + other.Model.Slowness[k] * r < time - tolerance) {
          c.Weight *= 0.5;
          break;
        }
    }
  }
}

} // namespace

std::vector<Pick> PickGather(const GatherData& gather, const PickerSettings& settings) {
  const std::size_t traces = gather.TraceCount;
  std::vector<Pick> picks(traces);
  if (!IsValid(gather))
    return picks;
  if (settings.Conditioning.AnyStep()) {
    GatherData conditioned = gather;
    if (ConditionTraces(conditioned.Samples, gather.SampleCount, gather.SampleInterval,
                        settings.Conditioning, gather.Dead) != ConditioningOutcome::Conditioned)
      return picks;
    PickerSettings plain = settings;
    plain.Conditioning = {};
    return PickGather(conditioned, plain);
  }
  const double dt = gather.SampleInterval;

  std::vector<Range> ranges(traces);
  std::vector<Prepared> prepared(traces);
  std::vector<Candidate> cand(traces);
  // The search keeps to the window; the samples before it still tell the noise and where
  // the quiet part ends.
  std::vector<Range> search(traces);
  const auto live = [&](std::size_t t) { return !gather.Dead[t] && search[t].Size() >= 8; };
  const auto samples = [&](std::size_t t) {
    return std::span<const float>(gather.Samples)
        .subspan(t * gather.SampleCount, gather.SampleCount);
  };

  // A first pass with a guessed period measures the real one; the second uses it.
  Lengths lengths = LengthsFor(24.0);
  constexpr double Threshold = 4.0;
  for (int pass = 0; pass < 2; ++pass) {
    std::vector<Prepared*> reset;
    std::vector<std::span<const float>> resetSamples;
    for (std::size_t t = 0; t < traces; ++t) {
      cand[t] = {};
      if (pass == 0) {
        ranges[t] = {0, gather.SampleCount};
        search[t] = WindowRange(gather, t, settings.WindowStart, settings.WindowEnd);
      }
      if (live(t)) {
        reset.push_back(&prepared[t]);
        resetSamples.push_back(samples(t));
      }
    }
    Prepared::ResetTogether(reset, resetSamples, lengths.Smoothing);
    for (std::size_t t = 0; t < traces; ++t)
      if (live(t))
        cand[t] = Detect(prepared[t], search[t].First, search[t].Last, lengths, Threshold);
    if (pass == 0) {
      const Lengths measured = LengthsFor(MeasurePeriod(prepared, cand, 24.0));
      // Near enough to the guess, and the first pass stands.
      if (4 * measured.Period <= 5 * lengths.Period && 5 * measured.Period >= 4 * lengths.Period)
        break;
      lengths = measured;
    }
  }

  // Absolute onset times of the candidates.
  const auto timeOf = [&](std::size_t t, double onset) {
    return gather.FirstSampleTime[t] + (static_cast<double>(ranges[t].First) + onset) * dt;
  };

  // Coherence: each trace against robust lines through its neighbours' onsets on either
  // side (the moveout bends at the source and where a deeper refractor takes over) and
  // across. A trace that agrees with none is searched again near the line that fits its
  // neighbours best. Twice, the second time against the first round's picks.
  const std::size_t k = std::clamp<std::size_t>(settings.Neighbours, 2, MaxPoints / 2);
  std::vector<Candidate> final = cand;
  for (int round = 0; round < 2; ++round) {
    const std::vector<Candidate> votes = final;
    for (std::size_t t = 0; t < traces; ++t) {
      final[t] = {};
      if (!live(t))
        continue;
      std::array<Point, MaxPoints> points{};
      std::size_t nl = 0;
      for (std::size_t j = t; j-- > 0 && nl < k && t - j <= 3 * k;)
        if (live(j) && votes[j].Found)
          points[nl++] = {static_cast<double>(j) - static_cast<double>(t),
                          timeOf(j, votes[j].Onset)};
      std::size_t nr = 0;
      for (std::size_t j = t + 1; j < traces && nr < k && j - t <= 3 * k; ++j)
        if (live(j) && votes[j].Found)
          points[nl + nr++] = {static_cast<double>(j) - static_cast<double>(t),
                               timeOf(j, votes[j].Onset)};
      const Line lines[3] = {FitNeighbours({points.data(), nl}),
                             FitNeighbours({points.data() + nl, nr}),
                             FitNeighbours({points.data(), nl + nr})};
      const Candidate& c = cand[t];
      const auto tolerance = [&](const Line& line) { return 3.0 * dt + 3.0 * line.Spread; };
      const auto agrees = [&](const Candidate& o) {
        return std::any_of(std::begin(lines), std::end(lines), [&](const Line& line) {
          return line.Valid && std::fabs(timeOf(t, o.Onset) - line.Time) <= tolerance(line);
        });
      };
      if (std::none_of(std::begin(lines), std::end(lines), [](const Line& l) { return l.Valid; })) {
        if (c.Found && c.Db >= ClearDb)
          final[t] = c;
        continue;
      }
      // The first arrival is the earliest the neighbours vouch for: where a line runs clearly
      // before the trace's own onset (or it has none), search again near the line only, with
      // a lower threshold.
      // A clear onset may also come before the lines on either side: the travel times bend
      // down towards the source, below any line extrapolated from further out.
      const auto clearAndEarly = [&](const Candidate& o) {
        return o.Db >= ClearDb && std::all_of(lines, lines + 2, [&](const Line& line) {
                 return !line.Valid || timeOf(t, o.Onset) <= line.Time + tolerance(line);
               });
      };
      Candidate best;
      if (c.Found && (agrees(c) || clearAndEarly(c)))
        best = c;
      for (const Line& line : lines) {
        if (!line.Valid || (best.Found && timeOf(t, best.Onset) <= line.Time + tolerance(line)))
          continue;
        const double centre =
            (line.Time - gather.FirstSampleTime[t]) / dt - static_cast<double>(ranges[t].First);
        const double reach = std::min(tolerance(line) / dt, static_cast<double>(lengths.Period));
        const double lo = std::max(static_cast<double>(search[t].First),
                                   centre - reach - static_cast<double>(lengths.Detect));
        const double hi = std::min(static_cast<double>(search[t].Last), centre + reach);
        if (hi <= lo)
          continue;
        const Candidate again = Detect(prepared[t], static_cast<std::size_t>(lo),
                                       static_cast<std::size_t>(hi), lengths, 3.0);
        if (again.Found && again.Db >= FloorDb && agrees(again) &&
            (!best.Found || again.Onset < best.Onset))
          best = again;
      }
      // A clear onset that no line vouches for but lies within half a period of one is kept,
      // weaker: an emergent arrival in noise is picked late rather than not at all.
      if (!best.Found && c.Found && c.Db >= ClearDb &&
          std::any_of(std::begin(lines), std::end(lines), [&](const Line& line) {
            return line.Valid && std::fabs(timeOf(t, c.Onset) - line.Time) <=
                                     0.5 * static_cast<double>(lengths.Period) * dt;
          })) {
        best = c;
        best.Weight = 0.5;
      }
      final[t] = best;
    }
  }

  // The pilots twice, the second time stacked on the picks the first one mended; then the
  // bias of the onsets, from stacks wide enough to show it.
  // Next to the source the wavelets change from trace to trace (the direct wave, clipping,
  // ringing): a pick there is not moved by its neighbours' stacks.
  std::vector<bool> steady(traces, false);
  if (gather.Offset.size() == traces) {
    std::vector<double> r;
    for (const double x : gather.Offset)
      r.push_back(std::fabs(x));
    std::sort(r.begin(), r.end());
    std::vector<double> gaps;
    for (std::size_t i = 1; i < r.size(); ++i)
      if (r[i] > r[i - 1])
        gaps.push_back(r[i] - r[i - 1]);
    const double spacing = gaps.empty() ? 0.0 : MedianOf(gaps);
    for (std::size_t t = 0; t < traces; ++t)
      steady[t] = std::fabs(gather.Offset[t]) <= NearSpacings * spacing;
  }
  for (int pass = 0; pass < 2; ++pass)
    AlignOnPilots(prepared, final, lengths, 2 * k, steady);
  RefineOnStacks(prepared, final, lengths, 8 * k, steady);

  if (gather.Offset.size() == traces && std::all_of(gather.Offset.begin(), gather.Offset.end(),
                                                    [](double x) { return std::isfinite(x); }))
    HoldToGeometry(gather, settings, prepared, search, lengths, final, live);
  if (settings.Time == PickTime::FirstVisibleBreak)
    TimeAtVisibleBreaks(prepared, final, lengths);

  for (std::size_t t = 0; t < traces; ++t) {
    if (!final[t].Found)
      continue;
    const auto q = final[t].FromLine
                       ? LineQuality
                       : static_cast<float>(QualityFromDb(final[t].Db) * final[t].Weight);
    const double time = timeOf(t, final[t].Onset);
    if (q < settings.MinimumQuality ||
        !(time >= settings.WindowStart && time <= settings.WindowEnd))
      continue;
    picks[t] = {true, time, q};
  }
  return picks;
}

Pick SnapPick(const GatherData& gather, std::size_t trace, double time, double halfWindow) {
  if (!IsValid(gather) || trace >= gather.TraceCount || gather.Dead[trace] ||
      !(halfWindow >= 0.0) || !std::isfinite(time))
    return {};
  // The noise is measured over the whole trace, the onset sought near the click: the first
  // rise of energy there, as the gather's first search finds it; else the criterion's split
  // of the window, which no neighbour vouches for here, so it must be clear.
  const Lengths lengths = LengthsFor(24.0);
  Prepared p;
  p.Reset(std::span<const float>(gather.Samples)
              .subspan(trace * gather.SampleCount, gather.SampleCount),
          lengths.Smoothing);
  const Range near = WindowRange(gather, trace, time - halfWindow, time + halfWindow);
  if (near.Size() < 8 || p.Noise <= 0.0)
    return {};
  Candidate c = Detect(p, near.First, near.Last, lengths, 5.0);
  const auto inside = [&](double onset) {
    return onset >= static_cast<double>(near.First) - 0.5 &&
           onset <= static_cast<double>(near.Last);
  };
  if (!c.Found || !inside(c.Onset) || c.Db < FloorDb) {
    p.Extend(near.Last);
    c.Onset = AicOnset(p.Y, near.First, near.Last);
    if (c.Onset < 0.0)
      return {};
    c.Db = OnsetSnrDb(p, c.Onset, lengths.Detect);
    if (c.Db < ClearDb)
      return {};
  }
  if (c.Db < FloorDb)
    return {};
  c.Onset = VisibleBreak(p, c.Onset, lengths);
  return {true, gather.FirstSampleTime[trace] + c.Onset * gather.SampleInterval,
          QualityFromDb(c.Db)};
}

} // namespace picking
