// The gather's mapping and renderer: where a trace and a time land, which traces a view
// draws, and pixel checks of spikes, dead traces, the clip and the highlight in both looks.
#include "platform/chart/gather_chart.h"
#include "platform/chart/gather_renderer.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QPrinter>
#include <QSvgRenderer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Traces held in memory; records which traces each paint asked for.
class MemorySource : public GatherSource {
public:
  MemorySource(int traces, int samples, double dt) : dt_(dt), samples_(std::size_t(traces)) {
    for (auto& s : samples_)
      s.assign(std::size_t(samples), 0.0f);
    dead_.assign(std::size_t(traces), false);
  }
  void Spike(int trace, int sample, float value) {
    samples_[std::size_t(trace)][std::size_t(sample)] = value;
  }
  void SetDead(int trace) { dead_[std::size_t(trace)] = true; }

  std::int64_t TraceCount() const override { return std::int64_t(samples_.size()); }
  double SampleInterval() const override { return dt_; }
  AxisRange TimeRange() const override { return {0.0, dt_ * double(samples_.front().size() - 1)}; }
  std::span<const GatherTrace> Traces(const GatherPlan& plan) override {
    LastPlan = plan;
    out_.clear();
    for (std::int64_t k = plan.First; k <= plan.Last; k += plan.Stride) {
      const auto& s = samples_[std::size_t(k)];
      float peak = 0;
      for (float v : s)
        peak = std::max(peak, std::fabs(v));
      out_.push_back({k, dead_[std::size_t(k)], 0.0, peak, s});
    }
    return out_;
  }
  GatherPlan LastPlan;

private:
  double dt_;
  std::vector<std::vector<float>> samples_;
  std::vector<bool> dead_;
  std::vector<GatherTrace> out_;
};

const QSize kSize(640, 420);

bool Dark(QRgb c) {
  return qRed(c) < 60 && qGreen(c) < 60 && qBlue(c) < 60;
}
bool Green(QRgb c) {
  return qGreen(c) > 120 && qRed(c) < 80 && qBlue(c) < 80;
}
bool Red(QRgb c) {
  return qRed(c) > 200 && qGreen(c) < 80 && qBlue(c) < 80;
}

struct Gather : ::testing::Test {
  TGather gather{nullptr};
  QRectF Area() const { return QRectF(QPointF(0, 0), QSizeF(kSize)); }
  GatherLayout Layout() const { return gather.Layout(Area()); }
  QImage Image() const { return gather.RenderImage(kSize); }
};

TEST_F(Gather, TracesGoAcrossAndTimeDownwards) {
  MemorySource source(10, 101, 0.002);
  gather.SetSource(&source);
  const GatherLayout l = Layout();
  EXPECT_DOUBLE_EQ(l.X.ToPixel(-0.5), l.Plot.left());
  EXPECT_DOUBLE_EQ(l.X.ToPixel(9.5), l.Plot.right());
  EXPECT_DOUBLE_EQ(l.Y.ToPixel(0.0), l.Plot.top());
  EXPECT_DOUBLE_EQ(l.Y.ToPixel(0.2), l.Plot.bottom());
  const double spacing = l.X.ToPixel(1) - l.X.ToPixel(0);
  for (std::int64_t k : {0, 4, 9}) {
    EXPECT_EQ(TraceAtPixel(l, l.X.ToPixel(double(k)) + 0.45 * spacing, 10), k);
    EXPECT_EQ(TraceAtPixel(l, l.X.ToPixel(double(k)) - 0.45 * spacing, 10), k);
  }
  EXPECT_EQ(TraceAtPixel(l, l.Plot.left() - 40, 10), -1);
  EXPECT_EQ(TraceAtPixel(l, l.Plot.right() + 40, 10), -1);
  // Trace numbers are whole even zoomed in on two traces.
  gather.ZoomTo({{2.6, 4.4}, {0, 0.2}});
  for (double v : Layout().TraceTicks.Values)
    EXPECT_EQ(v, std::round(v));
}

TEST_F(Gather, PlanDrawsNoMoreTracesThanColumnsAndKeepsThemOnAGrid) {
  struct Case {
    std::int64_t traces;
    double from, to; // view, in traces
    std::int64_t stride;
  };
  const Case cases[] = {
      {24, -0.5, 23.5, 1},
      {100000, -0.5, 99999.5, 256}, // about 600 columns
      {100000, 5000, 5100, 1},
      {100000, 5000, 7000, 4},
  };
  for (const Case& c : cases) {
    MemorySource source(1, 4, 0.001); // only its time range matters here
    TGather g(nullptr);
    g.SetSource(&source);
    g.ZoomTo({{c.from, c.to}, {0, 0.003}});
    const GatherLayout l = g.Layout(Area());
    const GatherPlan p = PlanGather(l, c.traces, 1.0);
    EXPECT_EQ(p.Stride, c.stride) << c.traces << " " << c.from;
    EXPECT_EQ(p.First % p.Stride, 0);
    EXPECT_EQ(p.Last % p.Stride, 0);
    EXPECT_GE(p.First, 0);
    EXPECT_LT(p.Last, c.traces);
    EXPECT_LE(double(p.Count()), l.Plot.width() + 4);
    EXPECT_GE(p.Spacing, 1.0);
    // Traces within a clip of the edges paint into the view, so they are drawn.
    EXPECT_LE(double(p.First), std::max(0.0, c.from - double(p.Stride)));
    EXPECT_GT(double(p.Last + p.Stride), std::min(double(c.traces - 1), c.to));
  }
}

// A spike of trace k at sample i: the wiggle reaches right of k's axis on i's row and
// nowhere else there; the image is darkest at k's column on i's row.
TEST_F(Gather, SpikeLandsOnItsTraceAndRowInBothLooks) {
  struct Case {
    int samples; // 40000: dozens of samples a pixel row, drawn as envelopes
    GatherLook look;
  };
  for (const Case& c : {Case{200, GatherLook::Wiggle}, Case{200, GatherLook::Image},
                        Case{32000, GatherLook::Wiggle}, Case{32000, GatherLook::Image}}) {
    const int k = 5, i = c.samples * 3 / 5;
    MemorySource source(12, c.samples, 0.001);
    source.Spike(k, i, 7.0f);
    source.Spike(2, 10, 0.5f); // every trace scaled to its own peak
    gather.SetSource(&source);
    gather.SetLook(c.look);
    const QImage img = Image();
    const GatherLayout l = Layout();
    const double spacing = l.X.ToPixel(1) - l.X.ToPixel(0);
    const int row = int(std::floor(l.Y.ToPixel(i * 0.001)));
    const std::string what =
        std::to_string(c.samples) + (c.look == GatherLook::Wiggle ? " wiggle" : " image");
    if (c.look == GatherLook::Wiggle) {
      const int column = int(std::lround(l.X.ToPixel(k) + 0.6 * spacing));
      bool found = false;
      for (int r = row - 1; r <= row + 1; ++r)
        found = found || Dark(img.pixel(column, r));
      EXPECT_TRUE(found) << what;
      for (int r = int(l.Plot.top()) + 2; r < int(l.Plot.bottom()) - 2; ++r) {
        if (std::abs(r - row) > 4) {
          EXPECT_FALSE(Dark(img.pixel(column, r))) << what << " row " << r;
        }
      }
    } else {
      const int column = int(std::lround(l.X.ToPixel(k)));
      EXPECT_TRUE(Dark(img.pixel(column, row))) << what;
      EXPECT_FALSE(Dark(img.pixel(column, row - 6))) << what;
      EXPECT_FALSE(Dark(img.pixel(int(std::lround(l.X.ToPixel(k + 1))), row))) << what;
    }
  }
}

TEST_F(Gather, RedWhiteBluePutsPositiveValuesInRed) {
  MemorySource source(6, 100, 0.001);
  source.Spike(3, 50, 2.0f);
  gather.SetSource(&source);
  gather.SetLook(GatherLook::Image);
  gather.SetPalette(GatherPalette::RedWhiteBlue);
  const GatherLayout l = Layout();
  const QImage img = Image();
  const int column = int(std::lround(l.X.ToPixel(3)));
  EXPECT_TRUE(Red(img.pixel(column, int(l.Y.ToPixel(0.050)))));
  EXPECT_EQ(img.pixel(column, int(l.Y.ToPixel(0.020))), qRgb(255, 255, 255));
}

TEST_F(Gather, ClipStopsAStrongTraceShortOfItsNeighbours) {
  MemorySource source(8, 100, 0.001);
  source.Spike(3, 50, 1.0f);
  gather.SetSource(&source);
  gather.SetGain(16);
  const GatherLayout l = Layout();
  const double spacing = l.X.ToPixel(1) - l.X.ToPixel(0);
  for (double clip : {0.5, 1.0}) {
    gather.SetClip(clip);
    const QImage img = Image();
    const int row = int(l.Y.ToPixel(0.050));
    const double reach = l.X.ToPixel(3) + clip * spacing;
    EXPECT_TRUE(Dark(img.pixel(int(reach) - 1, row))) << clip;
    EXPECT_FALSE(Dark(img.pixel(int(reach) + 3, row))) << clip;
  }
}

TEST_F(Gather, DeadTracesLookDifferentFromLiveOnesWithTheSameSamples) {
  MemorySource source(6, 100, 0.001);
  for (int t : {1, 4})
    for (int i = 20; i < 80; ++i)
      source.Spike(t, i, float(std::sin(i * 0.3)));
  source.SetDead(4);
  gather.SetSource(&source);
  const GatherLayout l = Layout();
  const double spacing = l.X.ToPixel(1) - l.X.ToPixel(0);
  for (GatherLook look : {GatherLook::Wiggle, GatherLook::Image}) {
    gather.SetLook(look);
    const QImage img = Image();
    int differ = 0;
    for (int r = int(l.Y.ToPixel(0.020)); r < int(l.Y.ToPixel(0.080)); ++r)
      for (int dx = int(-0.4 * spacing); dx <= int(0.4 * spacing); ++dx)
        differ += img.pixel(int(l.X.ToPixel(1)) + dx, r) != img.pixel(int(l.X.ToPixel(4)) + dx, r);
    EXPECT_GT(differ, 100) << (look == GatherLook::Wiggle ? "wiggle" : "image");
  }
  // No lobe of a dead trace is filled black.
  gather.SetLook(GatherLook::Wiggle);
  const QImage img = Image();
  for (int r = int(l.Y.ToPixel(0.020)); r < int(l.Y.ToPixel(0.080)); ++r)
    for (int dx = 2; dx <= int(0.9 * spacing); ++dx)
      EXPECT_FALSE(Dark(img.pixel(int(l.X.ToPixel(4)) + dx, r)));
}

// A dead trace's samples do not show in the wiggles: at each scaling and gain, with few or
// many samples to a row, it is drawn exactly as a dead trace of zeros, one dashed line.
TEST_F(Gather, DeadTracesAreFlatAtEveryScalingAndGain) {
  for (int samples : {100, 20000}) {
    MemorySource faint(5, samples, 0.001), silent(5, samples, 0.001);
    for (int i = 0; i < samples; ++i) {
      for (MemorySource* s : {&faint, &silent})
        s->Spike(1, i, float(std::sin(i * 0.3)));
      faint.Spike(3, i, 0.01f * float(std::sin(i * 0.7)));
    }
    faint.SetDead(3);
    silent.SetDead(3);
    for (GatherScaling scaling : {GatherScaling::EachTrace, GatherScaling::Common})
      for (int gains = 0; gains < 4; ++gains) {
        SCOPED_TRACE(testing::Message() << samples << " samples, scaling " << int(scaling)
                                        << ", gain steps " << gains);
        TGather a(nullptr), b(nullptr);
        for (TGather* g : {&a, &b}) {
          g->SetScaling(scaling);
          for (int k = 0; k < gains; ++k)
            g->GainUp();
        }
        a.SetSource(&faint);
        b.SetSource(&silent);
        EXPECT_EQ(a.RenderImage(kSize), b.RenderImage(kSize));
      }
  }
}

TEST_F(Gather, HighlightFollowsTheTraceSet) {
  MemorySource source(10, 100, 0.001);
  gather.SetSource(&source);
  const GatherLayout l = Layout();
  const double spacing = l.X.ToPixel(1) - l.X.ToPixel(0);
  auto greenColumns = [&](const QImage& img) {
    std::vector<int> out;
    const int row = int(l.Plot.center().y());
    for (int x = int(l.Plot.left()) + 1; x < int(l.Plot.right()); ++x)
      if (Green(img.pixel(x, row)) || img.pixel(x, row) == gather_style::kHighlightBand.rgb())
        out.push_back(x);
    return out;
  };
  for (GatherLook look : {GatherLook::Wiggle, GatherLook::Image}) {
    gather.SetLook(look);
    gather.SetHighlight(-1);
    EXPECT_TRUE(greenColumns(Image()).empty());
    for (std::int64_t k : {2, 7}) {
      gather.SetHighlight(k);
      const std::vector<int> cols = greenColumns(Image());
      ASSERT_FALSE(cols.empty()) << k;
      double sum = 0;
      for (int x : cols) {
        EXPECT_LE(std::fabs(x - l.X.ToPixel(double(k))), 0.5 * spacing + 3) << "column " << x;
        sum += x;
      }
      EXPECT_NEAR(sum / double(cols.size()), l.X.ToPixel(double(k)), 1.5) << k;
    }
  }
}

TEST_F(Gather, ScrollingStopsAtTheEndsAndUnZoomReturns) {
  MemorySource source(100, 10, 0.001);
  gather.SetSource(&source);
  const ChartRanges all = gather.Ranges();
  gather.ZoomTo({{10, 30}, {0, 0.005}});
  gather.ScrollBy(-1000, 0);
  EXPECT_DOUBLE_EQ(gather.Ranges().X.Min, -0.5);
  EXPECT_DOUBLE_EQ(gather.Ranges().X.Span(), 20);
  gather.ScrollBy(1000, 0.001);
  EXPECT_DOUBLE_EQ(gather.Ranges().X.Max, 99.5);
  EXPECT_DOUBLE_EQ(gather.Ranges().Y.Min, 0.001);
  gather.UndoZoom();
  EXPECT_EQ(gather.Ranges(), all);
  EXPECT_FALSE(gather.Zoomed());
}

TEST_F(Gather, GainStepsAndStaysInBounds) {
  gather.GainUp();
  gather.GainUp();
  EXPECT_NEAR(gather.Style().Gain, 2.0, 1e-12);
  gather.SetGain(1e9);
  EXPECT_EQ(gather.Style().Gain, gather_style::kMaxGain);
  gather.SetGain(0);
  EXPECT_EQ(gather.Style().Gain, gather_style::kMinGain);
  gather.SetGain(std::nan(""));
  EXPECT_EQ(gather.Style().Gain, gather_style::kMinGain);
}

TEST_F(Gather, EmptyAndFlatGathersDrawWithoutData) {
  EXPECT_FALSE(Image().isNull());    // no source at all
  MemorySource source(3, 50, 0.001); // all zeros: no peak to scale by
  gather.SetSource(&source);
  for (GatherLook look : {GatherLook::Wiggle, GatherLook::Image}) {
    gather.SetLook(look);
    for (GatherScaling s : {GatherScaling::EachTrace, GatherScaling::Common}) {
      gather.SetScaling(s);
      EXPECT_FALSE(Image().isNull());
    }
  }
}

TEST_F(Gather, CopyAndPrintShowWhatIsShown) {
  MemorySource source(30, 4000, 0.001); // dense: drawn from envelopes
  source.Spike(12, 2000, 1.0f);
  gather.SetSource(&source);
  gather.ZoomTo({{4.5, 20.5}, {0.5, 3.5}});
  gather.CopyToClipboard();
  const QMimeData* data = QApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  ASSERT_TRUE(data->hasFormat(QString::fromLatin1(kSvgMimeType)));
  QSvgRenderer svg(data->data(QString::fromLatin1(kSvgMimeType)));
  EXPECT_TRUE(svg.isValid());
  const QSize size(gather.ImageWidth(), gather.ImageHeight());
  EXPECT_EQ(QImage::fromData(data->data(QString::fromLatin1(kPngMimeType)), "PNG")
                .convertToFormat(QImage::Format_ARGB32_Premultiplied),
            gather.RenderImage(size));

  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("gather.pdf"));
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(path);
  ASSERT_TRUE(gather.Print(printer));
  QFile pdf(path);
  ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
  const QByteArray bytes = pdf.readAll();
  EXPECT_TRUE(bytes.startsWith("%PDF-"));
  // The dense wiggles go to the page as a picture of bounded size, not of printer pixels.
  EXPECT_LT(bytes.size(), 8 << 20);
}

} // namespace

namespace {

bool Yellow(QRgb c) {
  return qRed(c) > 200 && qGreen(c) > 180 && qBlue(c) < 80;
}

// Marks land on their trace and time in both looks and every palette, over the traces and in
// copies alike: strong ones filled, weak ones hollow, each in a dark rim; marks off the
// gather are left out.
TEST_F(Gather, MarksShowOnTheirTraceAndTimeFilledOrHollowInEveryLook) {
  MemorySource source(12, 201, 0.001);
  for (int t = 0; t < 12; ++t)
    for (int i = 0; i < 201; ++i)
      source.Spike(t, i, float(std::sin(i * 0.7 + t)) * 100); // ink everywhere
  gather.SetSource(&source);
  gather.SetMarks({{3, 0.050, false}, {7, 0.120, true}, {-1, 0.1, false}, {40, 0.1, false}});
  struct Case {
    GatherLook Look;
    GatherPalette Palette;
  };
  for (const Case c :
       {Case{GatherLook::Wiggle, GatherPalette::Grey}, Case{GatherLook::Image, GatherPalette::Grey},
        Case{GatherLook::Image, GatherPalette::RedWhiteBlue}}) {
    gather.SetLook(c.Look);
    gather.SetPalette(c.Palette);
    const QImage img = Image();
    const GatherLayout l = Layout();
    const double r = MarkRadius(l.X.ToPixel(1) - l.X.ToPixel(0));
    const QPoint strong(int(l.X.ToPixel(3)), int(l.Y.ToPixel(0.050)));
    const QPoint weak(int(l.X.ToPixel(7)), int(l.Y.ToPixel(0.120)));
    SCOPED_TRACE(int(c.Look) * 10 + int(c.Palette));
    EXPECT_TRUE(Yellow(img.pixel(strong)));
    bool rim = false;
    for (int dx = int(r); dx <= int(r) + 2; ++dx)
      rim = rim || Dark(img.pixel(strong + QPoint(dx, 0)));
    EXPECT_TRUE(rim);
    EXPECT_FALSE(Yellow(img.pixel(weak))) << "a weak pick is hollow";
    bool ring = false;
    for (int dx = int(r) - 1; dx <= int(r) + 1; ++dx)
      ring = ring || Yellow(img.pixel(weak + QPoint(dx, 0)));
    EXPECT_TRUE(ring);
  }
  // Copies and print come from the same renderer: the SVG has the marks too.
  const QByteArray svg = gather.RenderSvg(kSize);
  EXPECT_TRUE(svg.contains("#ffdd00")) << "the marks' colour";
  gather.SetMarks({});
  EXPECT_FALSE(gather.RenderSvg(kSize).contains("#ffdd00"));

  // Traces sharing columns: only the drawn ones (multiples of the stride) carry marks.
  MemorySource many(4000, 20, 0.001);
  gather.SetSource(&many);
  std::vector<GatherMark> odd;
  for (std::int64_t t = 1; t < 4000; t += 2)
    odd.push_back({t, 0.01, false});
  gather.SetMarks(odd);
  ASSERT_GT(PlanGather(Layout(), 4000, 1.0).Stride, 1);
  EXPECT_FALSE(gather.RenderSvg(kSize).contains("#ffdd00"));
  odd.push_back({2048, 0.01, false});
  gather.SetMarks(odd);
  EXPECT_TRUE(gather.RenderSvg(kSize).contains("#ffdd00"));
}

// A pick at the first time of the view is drawn whole, over the frame; marks stay a readable
// size from a shot of 24 traces to a line of 1000.
TEST_F(Gather, MarksAtTheEdgesShowWholeAndKeepAReadableSize) {
  MemorySource source(24, 201, 0.001);
  gather.SetSource(&source);
  gather.SetMarks({{5, 0.0, false}});
  const GatherLayout l = Layout();
  const GatherPlan plan = PlanGather(l, 24, 1.0);
  const double r = MarkRadius(plan.Spacing);
  EXPECT_GE(r, 5.0) << "24 traces on " << kSize.width() << " pixels";
  const QImage img = Image();
  ASSERT_EQ(l.Y.ToPixel(0.0), l.Plot.top());
  const QPoint above(int(l.X.ToPixel(5)), int(l.Plot.top() - r / 2));
  EXPECT_TRUE(Yellow(img.pixel(above))) << "the upper half of the disc shows";

  MemorySource line(1000, 20, 0.001);
  gather.SetSource(&line);
  const GatherPlan dense = PlanGather(Layout(), 1000, 1.0);
  EXPECT_GE(MarkRadius(dense.Spacing), 2.0) << "a disc, not a dot";
  EXPECT_LE(MarkRadius(dense.Spacing), 0.5 * dense.Spacing + 2.0) << "neighbours stay apart";
}

// Reduced time: a trace drawn its shift earlier; a time limit ends the unzoomed view; the
// values axis sits under the plot; labels start at the first number on round ticks.
TEST_F(Gather, ShiftsMoveTracesUpAndTheLimitEndsTheView) {
  MemorySource source(4, 301, 0.001);
  source.Spike(2, 200, 100); // at 0.2 s
  gather.SetSource(&source);
  gather.SetTimeShifts({0, 0, 0.1, 0});
  EXPECT_DOUBLE_EQ(gather.ShiftOf(2), 0.1);
  EXPECT_DOUBLE_EQ(gather.ShiftOf(9), 0);
  EXPECT_LT(gather.AutoRanges().Y.Min, -0.09) << "room for the shifted trace";
  const GatherLayout l = Layout();
  const QImage img = Image();
  bool atShifted = false, atOwn = false;
  for (int dx = 1; dx < 12; ++dx) {
    atShifted = atShifted || Dark(img.pixel(int(l.X.ToPixel(2)) + dx, int(l.Y.ToPixel(0.1))));
    atOwn = atOwn || Dark(img.pixel(int(l.X.ToPixel(2)) + dx, int(l.Y.ToPixel(0.2))));
  }
  EXPECT_TRUE(atShifted);
  EXPECT_FALSE(atOwn);

  gather.SetTimeShifts({});
  gather.SetTimeLimit(0.1);
  EXPECT_DOUBLE_EQ(gather.AutoRanges().Y.Max, 0.1);
  gather.SetTimeLimit(-1);
  EXPECT_DOUBLE_EQ(gather.TimeLimit(), 0) << "no limit";

  const double plain = Layout().Plot.bottom();
  gather.SetTraceValues("Offset (m)", {-10, -5, 5, 10});
  EXPECT_LT(Layout().Plot.bottom(), plain) << "room for the values axis";
  gather.SetFirstNumber(100);
  const GatherLayout numbered = Layout();
  ASSERT_FALSE(numbered.TraceTicks.Values.empty());
  for (double v : numbered.TraceTicks.Values)
    EXPECT_EQ(std::fmod(v + 100, numbered.TraceTicks.Step), 0.0) << "ticks on round labels";
}

} // namespace
