#pragma once
// Pictures of a whole chart for the clipboard, files and tests, all from the one renderer.
//
// Sizes are in pixels; the SVG document is laid out in the same units at 96 dots per inch.
#include "platform/chart/chart.h"

#include <QByteArray>
#include <QImage>
#include <QSize>

class QMimeData;
class QPainter;

inline constexpr char kSvgMimeType[] = "image/svg+xml";
inline constexpr char kPngMimeType[] = "image/png";

// `size` is in logical pixels; the image has devicePixelRatio times as many, for HiDPI.
QImage RenderChartImage(const TChart& chart, QSize size, qreal devicePixelRatio = 1);
QByteArray RenderChartSvg(const TChart& chart, QSize size);
// The printed page: the chart laid out at `logical` size, as on screen, and scaled onto
// `page` (device units of the painter) with its aspect kept, centred across.
void RenderChartOnPage(const TChart& chart, QPainter& painter, const QRectF& page, QSizeF logical);

// Clipboard contents of the two copy modes: vector offers SVG and a PNG fallback,
// bitmap offers PNG (and the image itself, for programs that take only that).
QMimeData* MakeChartMimeData(const TChart& chart, QSize size, bool vector);
