#include "picking/trace_conditioning.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>

namespace picking {
namespace {

bool PositiveFinite(double v) {
  return std::isfinite(v) && v > 0.0;
}
bool Setting(double v) {
  return std::isfinite(v) && v >= 0.0;
}

// Up to four traces of one length are conditioned step by step together: a sum or a filter
// over a trace is a chain of dependent steps, and the traces' chains run side by side. Each
// trace's arithmetic is that of the trace alone, in the same order.
using Traces = std::span<const std::span<float>>;
constexpr std::size_t Together = 4;

// The traces of a group in four lanes: fewer than four fill the lanes left with the last one
// again, whose results are not used.
std::array<const float*, Together> Lanes(Traces traces) {
  std::array<const float*, Together> x{};
  for (std::size_t l = 0; l < Together; ++l)
    x[l] = traces[std::min(l, traces.size() - 1)].data();
  return x;
}

// Two lanes in one register; its arithmetic is that of each lane alone.
using Pair = double __attribute__((vector_size(16)));

Pair Splat(double v) {
  return Pair{v, v};
}
Pair Load(const double* p) {
  Pair v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
void Store(double* p, Pair v) {
  std::memcpy(p, &v, sizeof v);
}

// One second-order section, a0 normalised to 1, run in transposed direct form II.
struct Section {
  double B0, B1, B2, A1, A2;
};

// Butterworth corners (Q = 1/sqrt 2) by the bilinear transform with the corner pre-warped.
Section ButterworthSection(double corner, double interval, bool highPass) {
  const double w = 2.0 * std::numbers::pi * corner * interval;
  const double c = std::cos(w);
  const double alpha = std::sin(w) / std::numbers::sqrt2;
  const double a0 = 1.0 + alpha;
  const double b = highPass ? (1.0 + c) / 2.0 : (1.0 - c) / 2.0;
  const double b1 = highPass ? -(1.0 + c) : (1.0 - c);
  return {b / a0, b1 / a0, b / a0, -2.0 * c / a0, (1.0 - alpha) / a0};
}

// Runs the sections over four traces in place, interleaved (lane l's sample i at x[4 i + l]),
// from first towards last (step +1 or -1), each section started in its steady state for a
// constant input of the lane's first value, so nothing rings in.
template <std::size_t Sections>
void RunSections(double* x, std::ptrdiff_t count, std::ptrdiff_t step, const Section* s) {
  struct Coefficients {
    Pair B0, B1, B2, A1, A2;
  } c[Sections];
  Pair z1[Sections][2], z2[Sections][2];
  double* p = step > 0 ? x : x + 4 * (count - 1);
  Pair u[2] = {Load(p), Load(p + 2)};
  for (std::size_t k = 0; k < Sections; ++k) {
    c[k] = {Splat(s[k].B0), Splat(s[k].B1), Splat(s[k].B2), Splat(s[k].A1), Splat(s[k].A2)};
    const Pair gain = Splat((s[k].B0 + s[k].B1 + s[k].B2) / (1.0 + s[k].A1 + s[k].A2));
    for (std::size_t h = 0; h < 2; ++h) {
      const Pair y = gain * u[h];
      z1[k][h] = y - c[k].B0 * u[h];
      z2[k][h] = c[k].B2 * u[h] - c[k].A2 * y;
      u[h] = y;
    }
  }
  for (std::ptrdiff_t i = 0; i < count; ++i, p += 4 * step) {
    Pair in[2] = {Load(p), Load(p + 2)};
    for (std::size_t k = 0; k < Sections; ++k)
      for (std::size_t h = 0; h < 2; ++h) {
        const Pair y = c[k].B0 * in[h] + z1[k][h];
        z1[k][h] = c[k].B1 * in[h] - c[k].A1 * y + z2[k][h];
        z2[k][h] = c[k].B2 * in[h] - c[k].A2 * y;
        in[h] = y;
      }
    Store(p, in[0]);
    Store(p + 2, in[1]);
  }
}

void BandPass(Traces traces, double interval, double low, double high, std::vector<double>& work) {
  Section sections[2];
  std::size_t count = 0;
  if (low > 0.0)
    sections[count++] = ButterworthSection(low, interval, true);
  if (high > 0.0)
    sections[count++] = ButterworthSection(high, interval, false);
  const std::size_t n = traces[0].size();
  if (n < 2)
    return;
  // One period of the lowest corner on each side, so the filter has settled at the ends.
  const double lowest = low > 0.0 ? low : high;
  const std::size_t pad = std::min(
      n - 1, std::max<std::size_t>(12, static_cast<std::size_t>(1.0 / (lowest * interval))));
  const std::size_t length = n + 2 * pad;
  work.resize(Together * length);
  const auto lanes = Lanes(traces);
  for (std::size_t l = 0; l < Together; ++l) {
    const float* samples = lanes[l];
    const auto at = [&](std::size_t i) -> double& { return work[Together * i + l]; };
    const double first = samples[0], last = samples[n - 1];
    for (std::size_t k = 1; k <= pad; ++k) {
      at(pad - k) = 2.0 * first - samples[k];
      at(pad + n - 1 + k) = 2.0 * last - samples[n - 1 - k];
    }
    for (std::size_t i = 0; i < n; ++i)
      at(pad + i) = samples[i];
  }
  const auto total = static_cast<std::ptrdiff_t>(length);
  for (const std::ptrdiff_t step : {1, -1})
    if (count == 1)
      RunSections<1>(work.data(), total, step, sections);
    else
      RunSections<2>(work.data(), total, step, sections);
  for (std::size_t l = 0; l < traces.size(); ++l)
    for (std::size_t i = 0; i < n; ++i)
      traces[l][i] = static_cast<float>(work[Together * (pad + i) + l]);
}

// Hum of one frequency: each block of about ten cycles gives the amplitudes of a cosine and a
// sine (phases from the trace's start, so the blocks agree), and the medians are taken off.
// The phases within a block come from one table, turned by the block's own phase, so the
// loops over the samples carry no chain from one sample to the next.
void RemoveHumAt(std::span<float> samples, double interval, double frequency,
                 std::vector<double>& work) {
  const std::size_t n = samples.size();
  const double perCycle = 1.0 / (frequency * interval);
  const auto block = static_cast<std::size_t>(std::llround(10.0 * perCycle));
  if (block < 8 || n / block < 3)
    return;
  const std::size_t blocks = n / block;
  const double step = 2.0 * std::numbers::pi * frequency * interval;
  // The table stays for the next trace of the same interval: a gather's traces share it.
  // So do the blocks' own phases, as far as the longest trace reaches.
  struct Table {
    double Step = 0.0;
    std::vector<double> Cos, Sin, BlockCos, BlockSin;
  };
  thread_local Table tables[2];
  Table& table = tables[frequency < 55.0 ? 0 : 1];
  if (table.Step != step || table.Cos.size() != block) {
    table.Step = step;
    table.Cos.resize(block);
    table.Sin.resize(block);
    for (std::size_t j = 0; j < block; ++j) {
      table.Cos[j] = std::cos(step * static_cast<double>(j));
      table.Sin[j] = std::sin(step * static_cast<double>(j));
    }
    table.BlockCos.clear();
    table.BlockSin.clear();
  }
  for (std::size_t b = table.BlockCos.size(); b <= blocks; ++b) {
    const double phase = step * static_cast<double>(b * block);
    table.BlockCos.push_back(std::cos(phase));
    table.BlockSin.push_back(std::sin(phase));
  }
  const double* cj = table.Cos.data();
  const double* sj = table.Sin.data();
  const double* blockCos = table.BlockCos.data();
  const double* blockSin = table.BlockSin.data();
  work.resize(2 * blocks);
  double* sums = work.data();
  const auto amplitudes = [&](std::size_t b, double xc, double xs) {
    const double cb = blockCos[b], sb = blockSin[b];
    sums[b] = (cb * xc - sb * xs) * 2.0 / static_cast<double>(block);
    sums[blocks + b] = (sb * xc + cb * xs) * 2.0 / static_cast<double>(block);
  };
  // Each block's sums are a chain of additions of their own: four blocks side by side.
  std::size_t next = 0;
  for (; next + 4 <= blocks; next += 4) {
    const float* x = samples.data() + next * block;
    const float *x1 = x + block, *x2 = x1 + block, *x3 = x2 + block;
    double c0 = 0.0, c1 = 0.0, c2 = 0.0, c3 = 0.0, s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0;
    for (std::size_t j = 0; j < block; ++j) {
      const double c = cj[j], s = sj[j];
      c0 += x[j] * c, c1 += x1[j] * c, c2 += x2[j] * c, c3 += x3[j] * c;
      s0 += x[j] * s, s1 += x1[j] * s, s2 += x2[j] * s, s3 += x3[j] * s;
    }
    amplitudes(next, c0, s0);
    amplitudes(next + 1, c1, s1);
    amplitudes(next + 2, c2, s2);
    amplitudes(next + 3, c3, s3);
  }
  for (; next < blocks; ++next) {
    const float* x = samples.data() + next * block;
    double xc = 0.0, xs = 0.0;
    for (std::size_t j = 0; j < block; ++j) {
      xc += x[j] * cj[j];
      xs += x[j] * sj[j];
    }
    amplitudes(next, xc, xs);
  }
  const auto median = [&](double* first) {
    std::nth_element(first, first + blocks / 2, first + blocks);
    return first[blocks / 2];
  };
  const double a = median(sums), b = median(sums + blocks);
  for (std::size_t start = 0; start < n; start += block) {
    const std::size_t count = std::min(block, n - start);
    const double cb = blockCos[start / block], sb = blockSin[start / block];
    const double onCos = a * cb + b * sb, onSin = b * cb - a * sb;
    float* x = samples.data() + start;
    for (std::size_t j = 0; j < count; ++j)
      x[j] = static_cast<float>(x[j] - (onCos * cj[j] + onSin * sj[j]));
  }
}

float MedianOfFive(float a, float b, float c, float d, float e) {
  // Sorting network: the third of five.
  if (a > b)
    std::swap(a, b);
  if (d > e)
    std::swap(d, e);
  if (a > d) {
    std::swap(a, d);
    std::swap(b, e);
  }
  if (c > b) {
    if (b < d)
      return std::min(c, d);
    return std::min(b, e);
  }
  if (c > d)
    return std::min(c, e);
  return std::min(b, d);
}

// The mean of each trace, its samples added first to last.
void Means(Traces traces, double* means) {
  const std::size_t n = traces[0].size();
  const auto [a, b, c, d] = Lanes(traces);
  double sa = 0.0, sb = 0.0, sc = 0.0, sd = 0.0;
  for (std::size_t i = 0; i < n; ++i)
    sa += a[i], sb += b[i], sc += c[i], sd += d[i];
  const double sums[Together] = {sa, sb, sc, sd};
  for (std::size_t t = 0; t < traces.size(); ++t)
    means[t] = sums[t] / static_cast<double>(n);
}

// Prefix sums of the magnitudes about each trace's mean, lane l's at level[l * (n + 1)]
// (room for four lanes).
void Levels(Traces traces, const double* means, double* level) {
  const std::size_t n = traces[0].size(), stride = n + 1;
  const auto [a, b, c, d] = Lanes(traces);
  double *la = level, *lb = la + stride, *lc = lb + stride, *ld = lc + stride;
  const auto mean = [&](std::size_t l) { return means[std::min(l, traces.size() - 1)]; };
  const double ma = mean(0), mb = mean(1), mc = mean(2), md = mean(3);
  double sa = 0.0, sb = 0.0, sc = 0.0, sd = 0.0;
  la[0] = lb[0] = lc[0] = ld[0] = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    la[i + 1] = sa = sa + std::fabs(a[i] - ma);
    lb[i + 1] = sb = sb + std::fabs(b[i] - mb);
    lc[i + 1] = sc = sc + std::fabs(c[i] - mc);
    ld[i + 1] = sd = sd + std::fabs(d[i] - md);
  }
}

// The least and the largest of four samples.
std::pair<float, float> Extremes(const float* x) {
  const auto less = [](float a, float b) { return a < b ? a : b; }; // minss, no branch
  const auto more = [](float a, float b) { return a > b ? a : b; };
  return {less(less(x[0], x[1]), less(x[2], x[3])), more(more(x[0], x[1]), more(x[2], x[3]))};
}

void Despike(Traces traces, std::vector<double>& work,
             std::vector<std::pair<std::size_t, float>>& mended) {
  const std::size_t n = traces[0].size();
  constexpr std::size_t Half = 16; // the window on either side
  if (n < 2 * Half + 1)
    return;
  double means[Together];
  Means(traces, means);
  // Prefix sums of the magnitudes about the mean: the level around a sample.
  work.resize(Together * (n + 1));
  Levels(traces, means, work.data());
  for (std::size_t t = 0; t < traces.size(); ++t) {
    const std::span<float> samples = traces[t];
    const double* level = work.data() + t * (n + 1);
    mended.clear();
    std::size_t nextAt = 0;
    float nextLow = 0.0f, nextHigh = 0.0f;
    for (std::size_t i = 2; i + 2 < n; ++i) {
      // Four samples inside the trace are first looked at together: none stands further from
      // a neighbour than the range of the eight about them, and no threshold of the four
      // falls below what the part of their windows common to all gives (22 samples, the
      // prefix sums' roundings allowed for by a margin far wider). Most samples end there.
      if (i >= Half && i + 4 + Half <= n && i % 4 == 0) {
        // The range of the eight from that of their two halves; the second half is the next
        // four's first.
        const float* x = samples.data() + i - 2;
        const auto [lowA, highA] = nextAt == i ? std::pair{nextLow, nextHigh} : Extremes(x);
        const auto [lowB, highB] = Extremes(x + 4);
        nextAt = i + 4, nextLow = lowB, nextHigh = highB;
        const float low = lowA < lowB ? lowA : lowB, high = highA > highB ? highA : highB;
        const double common = (level[i + 17] - level[i + 6]) + (level[i - 2] - level[i - 13]);
        const double widest = level[i + 20] - level[i - 16];
        const double least = DespikeRatio / 28.0 * (common - 1e-12 * widest) * (1.0 - 1e-12);
        if (least > 0.0 && static_cast<double>(high - low) < least) {
          i += 3;
          continue;
        }
      }
      const std::size_t from = i >= Half ? i - Half : 0;
      const std::size_t to = std::min(n, i + Half + 1);
      const double around = (level[to] - level[from]) - (level[i + 3] - level[i - 2]);
      const double scaled = DespikeRatio * around;
      const auto count = static_cast<double>((to - from) - 5);
      // The median is one of the five, so a sample near all four others cannot stand above it.
      const float x = samples[i];
      const auto larger = [](float a, float b) { return a > b ? a : b; }; // maxss, no branch
      const float bound =
          larger(larger(std::fabs(x - samples[i - 2]), std::fabs(x - samples[i - 1])),
                 larger(std::fabs(x - samples[i + 1]), std::fabs(x - samples[i + 2])));
      // Far below the threshold, as most samples are, a product tells it without a division:
      // the margin is far wider than the two roundings of the products.
      if (bound * count < scaled * (1.0 - 1e-12))
        continue;
      const double threshold = scaled / count;
      if (bound <= threshold)
        continue;
      const float median =
          MedianOfFive(samples[i - 2], samples[i - 1], x, samples[i + 1], samples[i + 2]);
      if (std::fabs(static_cast<double>(x) - median) > threshold)
        mended.emplace_back(i, median);
    }
    for (const auto& [i, v] : mended)
      samples[i] = v;
  }
}

// Each sample over the RMS of the window centred on it. The running sum is begun afresh every
// half window, so a loud stretch cannot swamp the quiet one after it by rounding.
void Gain(Traces traces, double interval, double window, std::vector<double>& work) {
  const std::size_t n = traces[0].size();
  const auto length = static_cast<std::size_t>(std::llround(window / interval));
  const std::size_t half = std::max<std::size_t>(1, length / 2);
  work.resize(Together * n);
  const auto x = Lanes(traces);
  const auto square = [&](std::size_t l, std::size_t j) {
    return static_cast<double>(x[l][j]) * x[l][j];
  };
  std::array<double, Together> sum{};
  for (std::size_t i = 0, afresh = 0; i < n; ++i) {
    const std::size_t from = i >= half ? i - half : 0;
    const std::size_t to = std::min(n, i + half + 1);
    if (i == afresh) {
      afresh += half;
      sum = {};
      for (std::size_t j = from; j < to; ++j)
        for (std::size_t l = 0; l < Together; ++l)
          sum[l] += square(l, j);
    } else {
      if (to > i + half)
        for (std::size_t l = 0; l < Together; ++l)
          sum[l] += square(l, to - 1);
      if (i > half)
        for (std::size_t l = 0; l < Together; ++l)
          sum[l] -= square(l, from - 1);
    }
    // Two lanes to a division: the dividers' throughput is what bounds the gain.
    const Pair count = Splat(static_cast<double>(to - from));
    for (std::size_t h = 0; h < Together; h += 2) {
      const Pair meanSquare = Pair{std::max(0.0, sum[h]), std::max(0.0, sum[h + 1])} / count;
      const auto root = [&](std::size_t k) {
        return meanSquare[k] > 0.0 ? std::sqrt(meanSquare[k]) : 1.0;
      };
      const Pair gained = Pair{x[h][i], x[h + 1][i]} / Pair{root(0), root(1)};
      for (std::size_t k = 0; k < 2; ++k)
        work[Together * i + h + k] = meanSquare[k] > 0.0 ? gained[k] : 0.0;
    }
  }
  for (std::size_t l = 0; l < traces.size(); ++l)
    for (std::size_t i = 0; i < n; ++i)
      traces[l][i] = static_cast<float>(work[Together * i + l]);
}

// No NaN and no infinity: an exponent of all ones carries into the sign bit when one is added
// below it, and the or of all samples tells it at once (a loop without a branch).
bool Finite(std::span<const float> samples) {
  std::uint32_t any = 0;
  for (const float v : samples) {
    std::uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    any |= (bits & 0x7fffffffu) + 0x00800000u;
  }
  return (any & 0x80000000u) == 0;
}

struct Work {
  std::vector<double> Samples, Levels; // apart, so that neither is cleared again for the other
  std::vector<std::pair<std::size_t, float>> Mended;
};

// Finite traces of one length, Together of them at most.
void Condition(Traces traces, double interval, const ConditioningSettings& s, Work& work) {
  if (traces.empty() || traces[0].empty())
    return;
  if (s.RemoveDc) {
    double means[Together];
    Means(traces, means);
    for (std::size_t t = 0; t < traces.size(); ++t)
      for (float& v : traces[t])
        v = static_cast<float>(v - means[t]);
  }
  if (s.RemoveHum)
    for (const double hum : {50.0, 60.0})
      if (hum < 0.5 / interval)
        for (const std::span<float> samples : traces)
          RemoveHumAt(samples, interval, hum, work.Samples);
  if (s.Despike)
    Despike(traces, work.Levels, work.Mended);
  if (s.BandLow > 0.0 || s.BandHigh > 0.0)
    BandPass(traces, interval, s.BandLow, s.BandHigh, work.Samples);
  if (s.AgcWindow > 0.0)
    Gain(traces, interval, s.AgcWindow, work.Samples);
  for (const std::span<float> samples : traces) {
    if (s.Normalise) {
      float peak = 0.0f;
      for (const float v : samples)
        peak = std::max(peak, std::fabs(v));
      if (peak > 0.0f)
        for (float& v : samples)
          v /= peak;
    }
    if (s.Clip > 0.0) {
      const auto clip = static_cast<float>(s.Clip);
      for (float& v : samples)
        v = std::clamp(v, -clip, clip);
    }
  }
}

} // namespace

ConditioningOutcome CheckConditioning(const ConditioningSettings& s, double interval) {
  if (!PositiveFinite(interval))
    return ConditioningOutcome::BadSampleInterval;
  const double nyquist = 0.5 / interval;
  if (!Setting(s.BandLow) || !Setting(s.BandHigh) || s.BandLow >= nyquist ||
      s.BandHigh >= nyquist || (s.BandHigh > 0.0 && s.BandLow >= s.BandHigh) ||
      (s.BandLow > 0.0 && s.BandLow < MinimumBandCorner) ||
      (s.BandHigh > 0.0 && s.BandHigh < MinimumBandCorner))
    return ConditioningOutcome::BadBand;
  if (!Setting(s.AgcWindow))
    return ConditioningOutcome::BadAgcWindow;
  if (!Setting(s.Clip))
    return ConditioningOutcome::BadClip;
  return ConditioningOutcome::Conditioned;
}

ConditioningOutcome ConditionTrace(std::span<float> samples, double interval,
                                   const ConditioningSettings& settings) {
  if (const auto checked = CheckConditioning(settings, interval);
      checked != ConditioningOutcome::Conditioned)
    return checked;
  if (!Finite(samples))
    return ConditioningOutcome::NonFiniteSample;
  Work work;
  Condition({&samples, 1}, interval, settings, work);
  return ConditioningOutcome::Conditioned;
}

ConditioningOutcome ConditionTraces(std::span<float> samples, std::size_t sampleCount,
                                    double interval, const ConditioningSettings& settings,
                                    const std::vector<bool>& dead) {
  if (const auto checked = CheckConditioning(settings, interval);
      checked != ConditioningOutcome::Conditioned)
    return checked;
  if (sampleCount == 0 || !settings.AnyStep())
    return ConditioningOutcome::Conditioned;
  Work work;
  std::span<float> group[Together];
  std::size_t size = 0;
  for (std::size_t t = 0; (t + 1) * sampleCount <= samples.size(); ++t) {
    if (t < dead.size() && dead[t])
      continue;
    const std::span<float> trace = samples.subspan(t * sampleCount, sampleCount);
    if (!Finite(trace))
      continue;
    group[size++] = trace;
    if (size == Together) {
      Condition({group, size}, interval, settings, work);
      size = 0;
    }
  }
  Condition({group, size}, interval, settings, work);
  return ConditioningOutcome::Conditioned;
}

} // namespace picking
