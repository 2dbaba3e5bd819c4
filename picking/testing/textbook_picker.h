#pragma once
// The textbook two-step picker the automatic one is measured against: an STA/LTA trigger on
// the squared samples (trailing windows, the first crossing of the threshold), then the
// Akaike information criterion on the samples in a window around the trigger. Window
// lengths follow the wavelet's known period, which is more than the picker under test knows.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

#include "picking/first_break_picker.h"

namespace picking::testing {

struct TextbookSettings {
  std::size_t Sta = 25; // samples
  std::size_t Lta = 250;
  double Threshold = 3.0;
};

inline std::vector<Pick> TextbookPicks(const GatherData& g, const TextbookSettings& s) {
  std::vector<Pick> picks(g.TraceCount);
  const std::size_t n = g.SampleCount;
  std::vector<double> e(n + 1);
  for (std::size_t t = 0; t < g.TraceCount; ++t) {
    if (g.Dead[t])
      continue;
    const float* x = g.Samples.data() + t * n;
    for (std::size_t i = 0; i < n; ++i)
      e[i + 1] = e[i] + double(x[i]) * x[i];
    std::size_t trigger = n;
    for (std::size_t i = s.Sta; i < n; ++i) {
      const std::size_t l0 = i + 1 > s.Lta ? i + 1 - s.Lta : 0;
      const double lta = (e[i + 1] - e[l0]) / double(i + 1 - l0);
      const double sta = (e[i + 1] - e[i + 1 - s.Sta]) / double(s.Sta);
      if (lta > 0.0 && sta / lta > s.Threshold) {
        trigger = i;
        break;
      }
    }
    if (trigger == n)
      continue;
    const std::size_t a = trigger > 2 * s.Sta ? trigger - 2 * s.Sta : 0;
    const std::size_t b = std::min(n, trigger + s.Sta);
    if (b - a < 8)
      continue;
    double best = std::numeric_limits<double>::infinity();
    std::size_t onset = a;
    for (std::size_t k = a + 2; k + 2 <= b; ++k) {
      double m1 = 0, q1 = 0, m2 = 0, q2 = 0;
      for (std::size_t i = a; i < k; ++i)
        m1 += x[i], q1 += double(x[i]) * x[i];
      for (std::size_t i = k; i < b; ++i)
        m2 += x[i], q2 += double(x[i]) * x[i];
      const double n1 = double(k - a), n2 = double(b - k);
      const double v1 = std::max(q1 / n1 - (m1 / n1) * (m1 / n1), 1e-30);
      const double v2 = std::max(q2 / n2 - (m2 / n2) * (m2 / n2), 1e-30);
      const double aic = n1 * std::log(v1) + n2 * std::log(v2);
      if (aic < best)
        best = aic, onset = k;
    }
    picks[t] = {true, g.FirstSampleTime[t] + double(onset) * g.SampleInterval, 1.0f};
  }
  return picks;
}

} // namespace picking::testing
