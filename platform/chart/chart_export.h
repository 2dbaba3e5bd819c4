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
// The bitmaps of a copy have devicePixelRatio times the pixels of `size` and as many more
// dots per metre: a copy from a HiDPI screen is as sharp as the screen and pastes at the
// same size as one from an ordinary screen.
QMimeData* MakePictureMimeData(const DrawPicture& draw, QSize size, bool vector,
                               const QString& title, qreal devicePixelRatio = 1);
// Prints the picture laid out at `logical` size; false when the printer cannot be opened.
bool PrintPicture(const DrawPicture& draw, QPrinter& printer, QSizeF logical);
// The size a control's copies and prints are laid out at: the size on screen, or for a hidden
// control the size it was given, as it would be shown (unsized when it has none); a hidden
// widget's own size is whatever Qt left it at.
QSize PictureSize(const TControl& control, QSize unsized);

// `size` is in logical pixels; the image has devicePixelRatio times as many, for HiDPI.
QImage RenderChartImage(const TChart& chart, QSize size, qreal devicePixelRatio = 1);
QByteArray RenderChartSvg(const TChart& chart, QSize size);
// The printed page: the chart laid out at `logical` size, as on screen, and scaled onto
// `page` (device units of the painter) with its aspect kept, centred across.
void RenderChartOnPage(const TChart& chart, QPainter& painter, const QRectF& page, QSizeF logical);

// Clipboard contents of the two copy modes: vector offers SVG and a PNG fallback,
// bitmap offers PNG (and the image itself, for programs that take only that). The copies of
// TChart are made at the pixel ratio of the screen the chart is on.
QMimeData* MakeChartMimeData(const TChart& chart, QSize size, bool vector,
                             qreal devicePixelRatio = 1);
