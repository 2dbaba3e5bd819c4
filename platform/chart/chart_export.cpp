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

QImage RenderChartImage(const TChart& chart, QSize size) {
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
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

bool TChart::Print(QPrinter& printer) {
  QPainter p;
  if (!p.begin(&printer))
    return false;
  // The whole chart as on screen, scaled to the page width (or height) with its aspect kept.
  const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
  const QSizeF logical(ImageWidth(), ImageHeight());
  const double scale = std::min(page.width() / logical.width(), page.height() / logical.height());
  p.translate((page.width() - logical.width() * scale) / 2, 0);
  p.scale(scale, scale);
  RenderChart(*this, p, QRectF(QPointF(0, 0), logical));
  return p.end();
}

void TChart::Print() {
  Print(::Printer());
}
