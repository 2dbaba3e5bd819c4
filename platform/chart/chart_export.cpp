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

QImage RenderChartImage(const TChart& chart, QSize size, qreal devicePixelRatio) {
  QImage image(QSizeF(QSizeF(size) * devicePixelRatio).toSize(),
               QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(devicePixelRatio);
  image.fill(Qt::white);
  QPainter p(&image);
  RenderChart(chart, p, QRectF(QPointF(0, 0), QSizeF(size)));
  return image;
}

QByteArray RenderChartSvg(const TChart& chart, QSize size) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QSvgGenerator svg;
  svg.setOutputDevice(&buffer);
  svg.setSize(size);
  svg.setViewBox(QRect(QPoint(0, 0), size));
  svg.setResolution(96);
  svg.setTitle(QStringLiteral("Chart"));
  {
    QPainter p(&svg);
    RenderChart(chart, p, QRectF(QPointF(0, 0), QSizeF(size)));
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
} // namespace

QMimeData* MakeChartMimeData(const TChart& chart, QSize size, bool vector) {
  auto* data = new QMimeData;
  const QImage image = RenderChartImage(chart, size);
  if (vector)
    data->setData(QString::fromLatin1(kSvgMimeType), RenderChartSvg(chart, size));
  data->setData(QString::fromLatin1(kPngMimeType), Png(image));
  data->setImageData(image);
  return data;
}

void TChart::CopyToClipboardMetafile(bool /*enhanced*/) {
  QGuiApplication::clipboard()->setMimeData(
      MakeChartMimeData(*this, QSize(ImageWidth(), ImageHeight()), true));
}

void TChart::CopyToClipboardBitmap() {
  QGuiApplication::clipboard()->setMimeData(
      MakeChartMimeData(*this, QSize(ImageWidth(), ImageHeight()), false));
}

void RenderChartOnPage(const TChart& chart, QPainter& p, const QRectF& page, QSizeF logical) {
  const double scale = std::min(page.width() / logical.width(), page.height() / logical.height());
  p.save();
  p.translate(page.left() + (page.width() - logical.width() * scale) / 2, page.top());
  p.scale(scale, scale);
  RenderChart(chart, p, QRectF(QPointF(0, 0), logical));
  p.restore();
}

bool TChart::Print(QPrinter& printer) {
  QPainter p;
  if (!p.begin(&printer))
    return false;
  // The painter's origin is already the printable area's corner.
  const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
  RenderChartOnPage(*this, p, QRectF(QPointF(0, 0), page.size()),
                    QSizeF(ImageWidth(), ImageHeight()));
  return p.end();
}

void TChart::Print() {
  Print(::Printer());
}
