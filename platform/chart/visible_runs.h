#pragma once
// The runs of a series that a 2D chart draws, in logical pixels of a layout: the visible index
// window (one point beyond each edge), split at non-finite points, each run either as column
// spans (dense runs, when allowed) or decimated and clipped to the plot as polyline pieces.
// The renderer draws from these; tests and benchmarks take the same runs as the line a bare
// stroke would draw.

#include "platform/chart/chart.h"
#include "platform/chart/chart_renderer.h"
#include "platform/chart/polyline.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <span>
#include <vector>

// Dense runs are filled column by column past this many points a column; below it they are
// decimated and stroked. Both show the pixels the whole line would.
inline constexpr double kSpanDensity = 4.0;

// Finite mapped points of the visible index window, split at gaps. Each run goes to
// spanSink as column spans (when allowed and dense) or, decimated when long and clipped to
// the plot, to lineSink as polyline pieces.
template <class LineSink, class SpanSink>
void ForEachVisibleRun(const TChartSeries& s, const ChartLayout& l, bool allowSpans,
                       LineSink&& lineSink, SpanSink&& spanSink) {
  const auto& xs = s.XValues();
  const auto& ys = s.YValues();
  const auto less = [](double a, double b) {
    return std::isnan(a) ? false : (std::isnan(b) ? true : a < b);
  };
  const double xa = std::min(l.X.ToData(l.Plot.left()), l.X.ToData(l.Plot.right()));
  const double xb = std::max(l.X.ToData(l.Plot.left()), l.X.ToData(l.Plot.right()));
  // One point beyond each edge keeps the line running to the edge.
  std::size_t lo = std::size_t(std::lower_bound(xs.begin(), xs.end(), xa, less) - xs.begin());
  std::size_t hi = std::size_t(std::upper_bound(xs.begin(), xs.end(), xb, less) - xs.begin());
  lo = lo > 0 ? lo - 1 : 0;
  hi = std::min(hi + 1, xs.size());

  const PixelRect clip{l.Plot.left(), l.Plot.top(), l.Plot.right(), l.Plot.bottom()};
  const double width = std::max(1.0, l.Plot.width());
  const std::size_t decimateAbove = std::size_t(2 * width);
  const std::size_t spansAbove = std::size_t(kSpanDensity * width);
  std::vector<PixelPoint> run, reduced;
  std::vector<ColumnSpan> spans;
  run.reserve(hi - lo);
  auto flush = [&] {
    if (allowSpans && run.size() > spansAbove) {
      spans.clear();
      ColumnSpans(run, std::floor(clip.left), std::floor(clip.right), spans);
      std::erase_if(spans, [&](ColumnSpan& c) {
        c.top = std::max(c.top, clip.top);
        c.bottom = std::min(c.bottom, clip.bottom);
        return c.column < std::floor(clip.left) || c.column >= clip.right || c.top > c.bottom;
      });
      spanSink(std::span<const ColumnSpan>(spans));
    } else if (run.size() > decimateAbove) {
      reduced.clear();
      DecimateColumns(run, reduced);
      ClipPolyline(reduced, clip, lineSink);
    } else {
      ClipPolyline(run, clip, lineSink);
    }
    run.clear();
  };
  for (std::size_t i = lo; i < hi; ++i) {
    const double px = l.X.ToPixel(xs[i]), py = l.Y.ToPixel(ys[i]);
    if (!std::isfinite(px) || !std::isfinite(py)) {
      flush();
      continue;
    }
    run.push_back({px, py});
  }
  flush();
}
