#include "platform/chart/polyline.h"

#include <algorithm>
#include <cmath>

namespace {
// Pixel c covers c .. c + 1, its centre at c + 0.5, as the rasteriser sees it.
// std::floor is a library call without SSE4.1; this is the hot loop of a long series.
double Column(double x) {
  if (!(std::fabs(x) < 1e15))
    return std::floor(x);
  const double t = double(static_cast<long long>(x));
  return t > x ? t - 1.0 : t;
}
} // namespace

void DecimateColumns(std::span<const PixelPoint> run, std::vector<PixelPoint>& out) {
  std::size_t i = 0;
  const std::size_t n = run.size();
  while (i < n) {
    const double column = Column(run[i].x);
    std::size_t lo = i, hi = i, j = i + 1;
    while (j < n && Column(run[j].x) == column) {
      if (run[j].y < run[lo].y)
        lo = j;
      if (run[j].y > run[hi].y)
        hi = j;
      ++j;
    }
    const std::size_t last = j - 1;
    out.push_back(run[i]);
    const std::size_t a = lo < hi ? lo : hi;
    const std::size_t b = lo < hi ? hi : lo;
    if (a != i && a != last)
      out.push_back(run[a]);
    if (b != a && b != i && b != last)
      out.push_back(run[b]);
    if (last != i)
      out.push_back(run[last]);
    i = j;
  }
}

namespace {

// Liang-Barsky: narrows t0 .. t1 of segment p + t*(q - p) to the rectangle.
bool ClipSegment(const PixelPoint& p, const PixelPoint& q, const PixelRect& r, double& t0,
                 double& t1) {
  const double dx = q.x - p.x, dy = q.y - p.y;
  const double edges[4][2] = {
      {-dx, p.x - r.left}, {dx, r.right - p.x}, {-dy, p.y - r.top}, {dy, r.bottom - p.y}};
  t0 = 0.0;
  t1 = 1.0;
  for (const auto& e : edges) {
    const double den = e[0], num = e[1];
    if (den == 0.0) {
      if (num < 0.0)
        return false;
      continue;
    }
    const double t = num / den;
    if (den < 0.0) {
      if (t > t1)
        return false;
      if (t > t0)
        t0 = t;
    } else {
      if (t < t0)
        return false;
      if (t < t1)
        t1 = t;
    }
  }
  return true;
}

PixelPoint At(const PixelPoint& p, const PixelPoint& q, double t) {
  if (t == 0.0)
    return p;
  if (t == 1.0)
    return q;
  return {p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t};
}

bool Inside(const PixelPoint& p, const PixelRect& r) {
  return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
}

} // namespace

void ClipPolyline(std::span<const PixelPoint> line, const PixelRect& clip,
                  const std::function<void(std::span<const PixelPoint>)>& sink) {
  // Most lines are wholly inside: hand them on without copying.
  bool allInside = true;
  for (const auto& p : line)
    if (!Inside(p, clip)) {
      allInside = false;
      break;
    }
  if (allInside) {
    if (line.size() >= 2)
      sink(line);
    return;
  }

  std::vector<PixelPoint> piece;
  auto flush = [&] {
    if (piece.size() >= 2)
      sink(piece);
    piece.clear();
  };
  for (std::size_t i = 0; i + 1 < line.size(); ++i) {
    double t0, t1;
    if (!ClipSegment(line[i], line[i + 1], clip, t0, t1)) {
      flush();
      continue;
    }
    const PixelPoint a = At(line[i], line[i + 1], t0);
    const PixelPoint b = At(line[i], line[i + 1], t1);
    if (piece.empty() || t0 > 0.0) {
      flush();
      piece.push_back(a);
    }
    piece.push_back(b);
    if (t1 < 1.0)
      flush();
  }
  flush();
}

void ColumnSpans(std::span<const PixelPoint> run, double firstColumn, double lastColumn,
                 std::vector<ColumnSpan>& out) {
  const std::size_t n = run.size();
  std::size_t i = 0;
  while (i < n) {
    const double column = Column(run[i].x);
    ColumnSpan span{column, run[i].y, run[i].y};
    std::size_t j = i + 1;
    for (; j < n && Column(run[j].x) == column; ++j) {
      span.top = std::min(span.top, run[j].y);
      span.bottom = std::max(span.bottom, run[j].y);
    }
    // The joins to the neighbouring columns reach to where they cross this column's edges.
    auto reach = [&](const PixelPoint& a, const PixelPoint& b, double edgeX) {
      const double dx = b.x - a.x;
      const double t = dx > 0 ? std::clamp((edgeX - a.x) / dx, 0.0, 1.0) : 0.5;
      const double edge = a.y + (b.y - a.y) * t;
      span.top = std::min(span.top, edge);
      span.bottom = std::max(span.bottom, edge);
    };
    if (i > 0)
      reach(run[i - 1], run[i], column);
    if (j < n)
      reach(run[j - 1], run[j], column + 1.0);
    out.push_back(span);
    // Columns a join passes without a point of their own get the join's part.
    if (j < n) {
      const PixelPoint &a = run[j - 1], &b = run[j];
      const double from = std::max(column + 1.0, firstColumn);
      const double to = std::min(Column(b.x) - 1.0, lastColumn);
      for (double c = from; c <= to; c += 1.0) {
        span = {c, 1e300, -1e300};
        reach(a, b, c);
        reach(a, b, c + 1.0);
        out.push_back(span);
      }
    }
    i = j;
  }
}
