#include "platform/chart/chart_export.h"

#include "platform/chart/chart_renderer.h"
#include "platform/forms/dialogs.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPainter>
#include <QPrinter>
#include <QSvgGenerator>
#include <QWidget>

QImage RenderPictureImage(const DrawPicture& draw, QSize size, qreal devicePixelRatio) {
  QImage image(QSizeF(QSizeF(size) * devicePixelRatio).toSize(),
               QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(devicePixelRatio);
  image.fill(Qt::white);
  QPainter p(&image);
  draw(p, QRectF(QPointF(0, 0), QSizeF(size)));
  return image;
}

QByteArray RenderPictureSvg(const DrawPicture& draw, QSize size, const QString& title) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QSvgGenerator svg;
  svg.setOutputDevice(&buffer);
  svg.setSize(size);
  svg.setViewBox(QRect(QPoint(0, 0), size));
  svg.setResolution(96);
  svg.setTitle(title);
  {
    QPainter p(&svg);
    draw(p, QRectF(QPointF(0, 0), QSizeF(size)));
  }
  return bytes;
}

namespace {
QByteArray Png(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

DrawPicture ChartPicture(const TChart& chart) {
  return [&chart](QPainter& p, const QRectF& area) { RenderChart(chart, p, area); };
}
} // namespace

QMimeData* MakePictureMimeData(const DrawPicture& draw, QSize size, bool vector,
                               const QString& title, qreal devicePixelRatio) {
  auto* data = new QMimeData;
  QImage image = RenderPictureImage(draw, size, devicePixelRatio);
  image.setDotsPerMeterX(qRound(image.dotsPerMeterX() * devicePixelRatio));
  image.setDotsPerMeterY(qRound(image.dotsPerMeterY() * devicePixelRatio));
  if (vector)
    data->setData(QString::fromLatin1(kSvgMimeType), RenderPictureSvg(draw, size, title));
  data->setData(QString::fromLatin1(kPngMimeType), Png(image));
  data->setImageData(image);
  return data;
}

void RenderPictureOnPage(const DrawPicture& draw, QPainter& p, const QRectF& page, QSizeF logical) {
  const double scale = std::min(page.width() / logical.width(), page.height() / logical.height());
  p.save();
  p.translate(page.left() + (page.width() - logical.width() * scale) / 2, page.top());
  p.scale(scale, scale);
  draw(p, QRectF(QPointF(0, 0), logical));
  p.restore();
}

bool PrintPicture(const DrawPicture& draw, QPrinter& printer, QSizeF logical) {
  QPainter p;
  if (!p.begin(&printer))
    return false;
  // The painter's origin is already the printable area's corner.
  const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
  RenderPictureOnPage(draw, p, QRectF(QPointF(0, 0), page.size()), logical);
  return p.end();
}

QImage RenderChartImage(const TChart& chart, QSize size, qreal devicePixelRatio) {
  return RenderPictureImage(ChartPicture(chart), size, devicePixelRatio);
}

QByteArray RenderChartSvg(const TChart& chart, QSize size) {
  return RenderPictureSvg(ChartPicture(chart), size, QStringLiteral("Chart"));
}

QMimeData* MakeChartMimeData(const TChart& chart, QSize size, bool vector, qreal devicePixelRatio) {
  return MakePictureMimeData(ChartPicture(chart), size, vector, QStringLiteral("Chart"),
                             devicePixelRatio);
}

void TChart::CopyToClipboardMetafile(bool /*enhanced*/) {
  QGuiApplication::clipboard()->setMimeData(MakeChartMimeData(
      *this, QSize(ImageWidth(), ImageHeight()), true, Widget()->devicePixelRatioF()));
}

void TChart::CopyToClipboardBitmap() {
  QGuiApplication::clipboard()->setMimeData(MakeChartMimeData(
      *this, QSize(ImageWidth(), ImageHeight()), false, Widget()->devicePixelRatioF()));
}

void RenderChartOnPage(const TChart& chart, QPainter& p, const QRectF& page, QSizeF logical) {
  RenderPictureOnPage(ChartPicture(chart), p, page, logical);
}

bool TChart::Print(QPrinter& printer) {
  return PrintPicture(ChartPicture(*this), printer, QSizeF(ImageWidth(), ImageHeight()));
}

void TChart::Print() {
  Print(::Printer());
}

QSize PictureSize(const TControl& control, QSize unsized) {
  const QWidget* w = control.Widget();
  const bool given = control.Width() > 1 && control.Height() > 1;
  const int width = w && w->isVisible() && w->width() > 1 ? w->width()
                    : given                               ? control.Scale(control.Width())
                                                          : unsized.width();
  const int height = w && w->isVisible() && w->height() > 1 ? w->height()
                     : given                                ? control.Scale(control.Height())
                                                            : unsized.height();
  return {width, height};
}
