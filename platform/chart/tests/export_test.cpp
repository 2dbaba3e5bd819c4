// Copies to the clipboard in both modes, and print to a PDF file.
#include "platform/chart/chart_export.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMimeData>
#include <QPrinter>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

struct ExportFixture : ::testing::Test {
  TChart chart{nullptr};
  TLineSeries* series = chart.AddSeries(std::make_unique<TLineSeries>());
  void SetUp() override {
    chart.Title.Text.Add("Graph a trace spectrum");
    for (int i = 0; i < 100; ++i)
      series->AddXY(i, i % 10);
    QApplication::clipboard()->clear();
  }
  static const QMimeData* Clipboard() { return QApplication::clipboard()->mimeData(); }
};

using Export = ExportFixture;

TEST_F(Export, MetafileCopyOffersSvgAndAPngFallback) {
  chart.CopyToClipboardMetafile(true);
  const QMimeData* data = Clipboard();
  ASSERT_NE(data, nullptr);
  ASSERT_TRUE(data->hasFormat(kSvgMimeType)) << data->formats().join(' ').toStdString();
  ASSERT_TRUE(data->hasFormat(kPngMimeType));
  QSvgRenderer svg(data->data(kSvgMimeType));
  EXPECT_TRUE(svg.isValid());
  EXPECT_EQ(svg.viewBoxF(), QRectF(0, 0, chart.ImageWidth(), chart.ImageHeight()));
  QImage png;
  ASSERT_TRUE(png.loadFromData(data->data(kPngMimeType), "PNG"));
  EXPECT_EQ(png.size(), QSize(chart.ImageWidth(), chart.ImageHeight()));
}

TEST_F(Export, BitmapCopyOffersPngOnly) {
  chart.CopyToClipboardBitmap();
  const QMimeData* data = Clipboard();
  ASSERT_NE(data, nullptr);
  EXPECT_FALSE(data->hasFormat(kSvgMimeType));
  ASSERT_TRUE(data->hasFormat(kPngMimeType));
  EXPECT_TRUE(data->hasImage());
  QImage png;
  ASSERT_TRUE(png.loadFromData(data->data(kPngMimeType), "PNG"));
  // The copy is the chart as the renderer draws it.
  EXPECT_EQ(png.convertToFormat(QImage::Format_ARGB32_Premultiplied),
            RenderChartImage(chart, png.size()));
}

TEST_F(Export, CopiesTakeTheSizeOfTheChartOnScreenOrTheSizeItWasGiven) {
  chart.CopyToClipboardBitmap();
  EXPECT_EQ(Clipboard()->imageData().value<QImage>().size(), QSize(640, 400));
  chart.SetBounds(0, 49, 535, 309); // hidden: as it would be shown
  chart.CopyToClipboardBitmap();
  EXPECT_EQ(Clipboard()->imageData().value<QImage>().size(), QSize(535, 309));
  chart.SetVisible(true);
  chart.Widget()->resize(517, 283);
  chart.CopyToClipboardBitmap();
  EXPECT_EQ(Clipboard()->imageData().value<QImage>().size(), QSize(517, 283));
  chart.SetVisible(false);
}

TEST_F(Export, PrintsToAPdfFile) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath("chart.pdf");
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(path);
  ASSERT_TRUE(chart.Print(printer));
  QFile pdf(path);
  ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
  const QByteArray bytes = pdf.readAll();
  EXPECT_TRUE(bytes.startsWith("%PDF-"));
  EXPECT_GT(bytes.size(), 2000);
  EXPECT_TRUE(bytes.contains("/Type /Page")) << "no page in the file";
}

TEST_F(Export, PrintOnAPrinterThatCannotOpenFails) {
  QPrinter printer;
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName("/nonexistent-dir/chart.pdf");
  EXPECT_FALSE(chart.Print(printer));
}

} // namespace
