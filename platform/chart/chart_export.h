#pragma once
// Pictures of a whole chart for the clipboard, files and tests, all from the one renderer.
//
// Sizes are in pixels; the SVG document is laid out in the same units at 96 dots per inch.
#include "platform/chart/chart.h"

#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <QSize>
#include <QString>

#include <functional>

class QMimeData;
class QPainter;
class QPrinter;

inline constexpr char kSvgMimeType[] = "image/svg+xml";
inline constexpr char kPngMimeType[] = "image/png";

// What draws a whole picture (a chart, a gather) into an area of a painter. The functions
// below make the same files, copies and pages of any of them.
using DrawPicture = std::function<void(QPainter&, const QRectF&)>;

QImage RenderPictureImage(const DrawPicture& draw, QSize size, qreal devicePixelRatio = 1);
QByteArray RenderPictureSvg(const DrawPicture& draw, QSize size, const QString& title);
void RenderPictureOnPage(const DrawPicture& draw, QPainter& painter, const QRectF& page,
                         QSizeF logical);
QMimeData* MakePictureMimeData(const DrawPicture& draw, QSize size, bool vector,
                               const QString& title);
// Prints the picture laid out at `logical` size; false when the printer cannot be opened.
bool PrintPicture(const DrawPicture& draw, QPrinter& printer, QSizeF logical);

// `size` is in logical pixels; the image has devicePixelRatio times as many, for HiDPI.
QImage RenderChartImage(const TChart& chart, QSize size, qreal devicePixelRatio = 1);
QByteArray RenderChartSvg(const TChart& chart, QSize size);
// The printed page: the chart laid out at `logical` size, as on screen, and scaled onto
// `page` (device units of the painter) with its aspect kept, centred across.
void RenderChartOnPage(const TChart& chart, QPainter& painter, const QRectF& page, QSizeF logical);

// Clipboard contents of the two copy modes: vector offers SVG and a PNG fallback,
// bitmap offers PNG (and the image itself, for programs that take only that).
QMimeData* MakeChartMimeData(const TChart& chart, QSize size, bool vector);
