#pragma once
// Pictures of a whole chart for the clipboard, files and tests, all from the one renderer.
//
// Sizes are in pixels; the SVG document is laid out in the same units at 96 dots per inch.
#include "platform/chart/chart.h"

#include <QByteArray>
#include <QImage>
#include <QSize>

class QMimeData;

inline constexpr char kSvgMimeType[] = "image/svg+xml";
inline constexpr char kPngMimeType[] = "image/png";

QImage RenderChartImage(const TChart& chart, QSize size);
QByteArray RenderChartSvg(const TChart& chart, QSize size);

// Clipboard contents of the two copy modes: vector offers SVG and a PNG fallback,
// bitmap offers PNG (and the image itself, for programs that take only that).
QMimeData* MakeChartMimeData(const TChart& chart, QSize size, bool vector);
