// Copies to the clipboard in both modes, and print to a PDF file.
#include "platform/chart/chart_export.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMimeData>
#include <QPrinter>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QWidget>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <map>
#include <memory>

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
  // Copies have the pixels of the screen the chart is on (2 under QT_SCALE_FACTOR=2).
  QSize CopiedSize(QSize logical) const { return logical * chart.Widget()->devicePixelRatioF(); }

  // The bytes of the chart printed to a PDF file (empty when printing failed).
  QByteArray PrintToPdf() {
    const QString path = dir.filePath(QStringLiteral("chart-%1.pdf").arg(++prints));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    if (!chart.Print(printer))
      return {};
    QFile pdf(path);
    return pdf.open(QIODevice::ReadOnly) ? pdf.readAll() : QByteArray();
  }
  QTemporaryDir dir;
  int prints = 0;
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
  EXPECT_EQ(png.size(), CopiedSize(QSize(chart.ImageWidth(), chart.ImageHeight())));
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
  const qreal ratio = chart.Widget()->devicePixelRatioF();
  EXPECT_EQ(png.convertToFormat(QImage::Format_ARGB32_Premultiplied),
            RenderChartImage(chart, png.size() / ratio, ratio));
}

TEST_F(Export, CopiesTakeTheSizeOfTheChartOnScreenOrTheSizeItWasGiven) {
  chart.CopyToClipboardBitmap();
  EXPECT_EQ(Clipboard()->imageData().value<QImage>().size(), CopiedSize(QSize(640, 400)));
  chart.SetBounds(0, 49, 535, 309); // hidden: as it would be shown
  chart.CopyToClipboardBitmap();
  EXPECT_EQ(Clipboard()->imageData().value<QImage>().size(), CopiedSize(QSize(535, 309)));
  chart.SetVisible(true);
  chart.Widget()->resize(517, 283);
  chart.CopyToClipboardBitmap();
  EXPECT_EQ(Clipboard()->imageData().value<QImage>().size(), CopiedSize(QSize(517, 283)));
  chart.SetVisible(false);
}

TEST_F(Export, HiDpiCopiesHaveThePixelsOfTheScreenAndPasteAtTheSameSize) {
  const QSize size(200, 100);
  for (bool vector : {false, true}) {
    SCOPED_TRACE(vector ? "vector copy's fallback" : "bitmap copy");
    const std::unique_ptr<QMimeData> plain(MakeChartMimeData(chart, size, vector));
    const std::unique_ptr<QMimeData> sharp(MakeChartMimeData(chart, size, vector, 2));
    QImage one, two;
    ASSERT_TRUE(one.loadFromData(plain->data(kPngMimeType), "PNG"));
    ASSERT_TRUE(two.loadFromData(sharp->data(kPngMimeType), "PNG"));
    EXPECT_EQ(one.size(), size);
    EXPECT_EQ(two.size(), size * 2);
    EXPECT_NEAR(two.dotsPerMeterX(), 2 * one.dotsPerMeterX(), 2);
    EXPECT_NEAR(two.dotsPerMeterY(), 2 * one.dotsPerMeterY(), 2);
    EXPECT_EQ(two.convertToFormat(QImage::Format_ARGB32_Premultiplied),
              RenderChartImage(chart, size, 2));
    EXPECT_EQ(sharp->imageData().value<QImage>().size(), size * 2);
  }
}

TEST_F(Export, PrintsToAPdfFile) {
  ASSERT_TRUE(dir.isValid());
  const QByteArray bytes = PrintToPdf();
  EXPECT_TRUE(bytes.startsWith("%PDF-"));
  EXPECT_GT(bytes.size(), 2000);
  EXPECT_TRUE(bytes.contains("/Type /Page")) << "no page in the file";
}

// The text of every <text> element of an SVG picture.
QStringList SvgTexts(const QByteArray& svg) {
  QStringList texts;
  QXmlStreamReader xml(svg);
  while (!xml.atEnd())
    if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"text")
      texts << xml.readElementText(QXmlStreamReader::IncludeChildElements);
  return texts;
}

// The strings a PDF file shows, one a text object, read back through the fonts' ToUnicode
// maps. Enough of the format for what our printer writes: plain objects, Flate content
// streams, glyphs shown one by one.
QStringList PdfTexts(const QByteArray& pdf) {
  std::map<int, QByteArray> objects;
  static const QRegularExpression object(QStringLiteral("(\\d+) 0 obj(.*?)endobj"),
                                         QRegularExpression::DotMatchesEverythingOption);
  const QString latin = QString::fromLatin1(pdf);
  for (auto m = object.globalMatch(latin); m.hasNext();) {
    const auto match = m.next();
    objects[match.captured(1).toInt()] = match.captured(2).toLatin1();
  }
  auto streamOf = [](const QByteArray& body) {
    const qsizetype at = body.indexOf("stream");
    qsizetype start = at + 6;
    while (start < body.size() && (body[start] == '\r' || body[start] == '\n'))
      ++start;
    QByteArray data = body.mid(start, body.lastIndexOf("endstream") - start);
    if (!body.left(at).contains("/FlateDecode"))
      return data;
    QByteArray sized(4, 0);
    sized[0] = 0x10; // room for 256 MiB; qUncompress wants a size first
    return qUncompress(sized + data);
  };
  // Font resource name -> glyph id -> character.
  std::map<QString, std::map<int, QChar>> fonts;
  static const QRegularExpression fontRef(QStringLiteral("/(F\\d+) (\\d+) 0 R"));
  static const QRegularExpression toUnicode(QStringLiteral("/ToUnicode (\\d+) 0 R"));
  static const QRegularExpression range(
      QStringLiteral("<([0-9A-Fa-f]+)> <([0-9A-Fa-f]+)> (\\[[^\\]]*\\]|<[0-9A-Fa-f]+>)"));
  static const QRegularExpression hex(QStringLiteral("<([0-9A-Fa-f]+)>"));
  for (const auto& [number, body] : objects)
    for (auto m = fontRef.globalMatch(QString::fromLatin1(body)); m.hasNext();) {
      const auto ref = m.next();
      const auto uni = toUnicode.match(QString::fromLatin1(objects[ref.captured(2).toInt()]));
      if (!uni.hasMatch())
        continue;
      auto& glyphs = fonts[ref.captured(1)];
      const QString cmap = QString::fromLatin1(streamOf(objects[uni.captured(1).toInt()]));
      for (auto r = range.globalMatch(cmap); r.hasNext();) {
        const auto e = r.next();
        const int first = e.captured(1).toInt(nullptr, 16), last = e.captured(2).toInt(nullptr, 16);
        QList<int> codes;
        for (auto h = hex.globalMatch(e.captured(3)); h.hasNext();)
          codes << h.next().captured(1).toInt(nullptr, 16);
        for (int g = first; g <= last; ++g)
          glyphs[g] = QChar(codes.size() == 1 ? codes[0] + (g - first) : codes.value(g - first));
      }
    }
  QStringList texts;
  static const QRegularExpression block(QStringLiteral("BT(.*?)ET"),
                                        QRegularExpression::DotMatchesEverythingOption);
  static const QRegularExpression font(QStringLiteral("/(F\\d+) [\\d.]+ Tf"));
  static const QRegularExpression shown(QStringLiteral("<([0-9A-Fa-f]+)> Tj"));
  for (const auto& [number, body] : objects) {
    if (!body.contains("stream"))
      continue;
    const QString content = QString::fromLatin1(streamOf(body));
    for (auto b = block.globalMatch(content); b.hasNext();) {
      const QString text = b.next().captured(1);
      const auto& glyphs = fonts[font.match(text).captured(1)];
      QString line;
      for (auto g = shown.globalMatch(text); g.hasNext();) {
        const auto it = glyphs.find(g.next().captured(1).toInt(nullptr, 16));
        line += it == glyphs.end() ? QChar(u'?') : it->second;
      }
      // The printer maps the blank's glyph back to a tab.
      texts << line.simplified();
    }
  }
  return texts;
}

const std::string kLongHeading =
    "/home/observer/surveys/2024/line-07/refraction/shots/shot_0042.sgy Trc#12";
const QString kHeadingEnd = QStringLiteral("shot_0042.sgy Trc#12");

// The one text of `texts` that is the heading, or an empty string.
QString Heading(const QStringList& texts) {
  for (const QString& t : texts)
    if (t.contains(u"Trc#"))
      return t;
  return {};
}

// Either the whole heading, or "…" and an end of it that keeps the file name and trace.
void ExpectEndOfHeading(const QString& shown, bool whole) {
  const QString heading = QString::fromStdString(kLongHeading);
  if (whole) {
    EXPECT_EQ(shown, heading);
    return;
  }
  EXPECT_TRUE(shown.startsWith(u'…')) << shown.toStdString();
  EXPECT_TRUE(heading.endsWith(shown.mid(1))) << shown.toStdString();
  EXPECT_TRUE(shown.endsWith(kHeadingEnd)) << shown.toStdString();
}

TEST_F(Export, LongHeadingsKeepTheirEndInTheVectorCopyAndInPrint) {
  chart.Title.Text.Clear();
  chart.Title.Text.Add(kLongHeading);
  ASSERT_TRUE(dir.isValid());
  struct Case {
    QSize size;
    bool whole;
  } cases[] = {{{535, 309}, false}, {{260, 200}, false}, {{1200, 600}, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.size.width() << " x " << c.size.height());
    ExpectEndOfHeading(Heading(SvgTexts(RenderChartSvg(chart, c.size))), c.whole);

    chart.SetBounds(0, 0, c.size.width(), c.size.height());
    const QStringList texts = PdfTexts(PrintToPdf());
    EXPECT_TRUE(texts.contains(u"0")) << texts.join(u'|').toStdString(); // a tick label
    ExpectEndOfHeading(Heading(texts), c.whole);
  }
}

// Columns of `image` in rows [top, bottom) where it differs from `blank`: first and last.
std::pair<int, int> InkColumns(const QImage& image, const QImage& blank, int top, int bottom) {
  int first = image.width(), last = -1;
  for (int y = top; y < bottom; ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixel(x, y) != blank.pixel(x, y)) {
        first = std::min(first, x);
        last = std::max(last, x);
      }
  return {first, last};
}

TEST_F(Export, LongHeadingsStayInsideTheChartOnScreenAndInTheBitmapAtAnyPixelRatio) {
  const QSize size(535, 309);
  TChart blank(nullptr), elided(nullptr);
  for (TChart* c : {&blank, &elided}) {
    auto* s = c->AddSeries(std::make_unique<TLineSeries>());
    for (int i = 0; i < 100; ++i)
      s->AddXY(i, i % 10);
  }
  chart.Title.Text.Clear();
  chart.Title.Text.Add(kLongHeading);
  blank.Title.Text.Add("");
  // What the vector copy shows; the bitmap must show the same.
  const QString shown = Heading(SvgTexts(RenderChartSvg(chart, size)));
  ExpectEndOfHeading(shown, false);
  elided.Title.Text.Add(shown.toStdString());

  auto* view = chart.Widget();
  view->resize(size);
  for (qreal ratio : {1.0, 2.0}) {
    SCOPED_TRACE(testing::Message() << "pixel ratio " << ratio);
    const QImage image = RenderChartImage(chart, size, ratio);
    ASSERT_EQ(image.size(), size * ratio);
    const int rows = int(40 * ratio);
    const auto [first, last] = InkColumns(image, RenderChartImage(blank, size, ratio), 0, rows);
    ASSERT_GE(last, 0) << "no heading drawn";
    // Inside the margins.
    EXPECT_GE(first, int(4 * ratio));
    EXPECT_LE(last, image.width() - int(4 * ratio));
    EXPECT_EQ(image.copy(0, 0, image.width(), rows),
              RenderChartImage(elided, size, ratio).copy(0, 0, image.width(), rows));
  }
  // On screen the widget draws what the bitmap copy shows.
  const QImage screen = view->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
  const QImage copy = RenderChartImage(chart, size, screen.devicePixelRatio());
  EXPECT_EQ(screen.copy(0, 0, screen.width(), 40), copy.copy(0, 0, copy.width(), 40));
}

TEST_F(Export, PrintOnAPrinterThatCannotOpenFails) {
  QPrinter printer;
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName("/nonexistent-dir/chart.pdf");
  EXPECT_FALSE(chart.Print(printer));
}

// The notice over a chart kept after a failed load travels with it: the vector copy and the
// printed page say it as the screen does.
TEST_F(Export, NoticeIsInTheVectorCopyAndInPrint) {
  const QString notice =
      QStringLiteral("showing trace 23: trace 24 was not loaded (Reached end-of-file)");
  chart.SetNotice(notice.toStdString());
  chart.SetBounds(0, 0, 640, 400);
  ASSERT_TRUE(dir.isValid());
  EXPECT_TRUE(SvgTexts(RenderChartSvg(chart, QSize(640, 400))).contains(notice));
  // The printer may set "fi" as one ligature glyph.
  const QString printed =
      PdfTexts(PrintToPdf()).join(u'|').normalized(QString::NormalizationForm_KC);
  EXPECT_TRUE(printed.split(u'|').contains(notice)) << printed.toStdString();
  // Too long for a narrow chart, it wraps and keeps the cause at its end.
  EXPECT_TRUE(
      SvgTexts(RenderChartSvg(chart, QSize(300, 300))).join(u' ').contains(u"end-of-file)"));
  chart.SetNotice("");
  EXPECT_FALSE(SvgTexts(RenderChartSvg(chart, QSize(640, 400))).contains(notice));
}

} // namespace
