#pragma once
// Turning a mapped series into what is stroked: column decimation and clipping.
//
// Points are in logical pixels, x ascending; pixel column c holds x in c .. c + 1.
// A long series is reduced per pixel column to
// its first, lowest, highest and last point, in the order they occur, so the stroked line
// covers exactly the pixels the full line would while costing about four points a column.
// Clipping cuts a polyline to a rectangle (exactly, not by clamping, so slopes survive
// any zoom) and yields the visible pieces as separate runs.
#include <cstddef>
#include <functional>
#include <span>
#include <vector>

struct PixelPoint {
  double x = 0;
  double y = 0;
  bool operator==(const PixelPoint&) const = default;
};

// Appends the decimated form of one unbroken run to out.
void DecimateColumns(std::span<const PixelPoint> run, std::vector<PixelPoint>& out);

// The pixels a dense run covers in each column: its lowest to its highest point, reaching to
// where the joins to the neighbouring columns cross the column edges. Filling these is the
// same picture as stroking the run once there are many points a column, at a fixed cost.
// Columns that only a join passes through get spans too, within firstColumn .. lastColumn.
struct ColumnSpan {
  double column; // pixel column, a whole number
  double top, bottom;
};
void ColumnSpans(std::span<const PixelPoint> run, double firstColumn, double lastColumn,
                 std::vector<ColumnSpan>& out);

struct PixelRect {
  double left, top, right, bottom;
};

// Calls sink for every visible piece of the polyline (each has 2 points or more).
void ClipPolyline(std::span<const PixelPoint> line, const PixelRect& clip,
                  const std::function<void(std::span<const PixelPoint>)>& sink);
