// The gather's reading of big files: only the traces in view are read, records past 2 GiB
// are reached, what is held stays within the budget, and a read that fails is told once.
#include <QImage>

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "platform/chart/gather_chart.h"
#include "segy/testing/segy_writer.h"
#include "viewer/gather_cache.h"

namespace {

constexpr std::int64_t kTraces = 100000;
constexpr int kSamples = 6000;       // records of 24 240 bytes: the file is 2.26 GiB
constexpr std::int64_t kFar = 99990; // its record starts past byte 2 400 000 000

class BigFile : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    path_ = (std::filesystem::temp_directory_path() /
             ("gather_big_" + std::to_string(::getpid()) + ".sgy"))
                .string();
    ASSERT_TRUE(
        segy_testing::WriteSparse(path_, segy_testing::Pc(kSamples), kTraces,
                                  {{kFar, 3000, 5.0f}, {kFar + 5, 100, 1.0f, 2}, {7, 10, -2.0f}}));
  }
  static void TearDownTestSuite() { std::filesystem::remove(path_); }

  void Open(GatherCache& cache) {
    ASSERT_EQ(cache.Open(path_), LoadStatus::Loaded);
    gather.SetSource(&cache);
  }
  GatherPlan Plan() const {
    return PlanGather(gather.Layout(Area()), gather.TraceCount(), gather.Style().Clip);
  }
  QImage Render() const { return gather.RenderImage(kSize); }
  QRectF Area() const { return QRectF(QPointF(0, 0), QSizeF(kSize)); }

  static inline std::string path_;
  const QSize kSize{800, 500};
  TGather gather{nullptr};
};

TEST_F(BigFile, AViewReadsOnlyTheTracesItDraws) {
  GatherCache cache;
  Open(cache);
  EXPECT_EQ(cache.TraceCount(), kTraces);
  EXPECT_EQ(cache.TracesRead(), 0) << "opening reads no traces through the cache";

  // The whole file: a few hundred traces, one in every stride.
  Render();
  const GatherPlan all = Plan();
  EXPECT_GE(all.Stride, 128);
  EXPECT_LE(cache.TracesRead(), all.Count() + GatherCache::kBlockTraces);
  EXPECT_EQ(cache.ReadCalls(), cache.TracesRead());

  // Near the end, past 2 GiB: whole blocks of consecutive traces, one read each.
  const std::int64_t before = cache.TracesRead();
  gather.ZoomTo({{99899.5, 99999.5}, {0, 5.999}});
  const QImage img = Render();
  const GatherPlan near = Plan();
  EXPECT_EQ(near.Stride, 1);
  EXPECT_LE(cache.TracesRead() - before, near.Count() + 2 * GatherCache::kBlockTraces);
  const GatherLayout l = gather.Layout(Area());
  const double spacing = l.X.ToPixel(1) - l.X.ToPixel(0);
  const QRgb spike =
      img.pixel(int(l.X.ToPixel(double(kFar)) + 0.5 * spacing), int(l.Y.ToPixel(3.0)));
  EXPECT_LT(qGray(spike), 60) << "the spike past 2 GiB is drawn where it belongs";

  // The same view again reads nothing.
  const std::int64_t read = cache.TracesRead();
  Render();
  EXPECT_EQ(cache.TracesRead(), read);
}

TEST_F(BigFile, ScrollingThroughTheFileHoldsNoMoreThanTheBudget) {
  constexpr std::size_t kBudget = std::size_t{24} << 20;
  GatherCache cache(kBudget);
  Open(cache);
  gather.ZoomTo({{-0.5, 399.5}, {0, 5.999}});
  std::size_t most = 0;
  for (int step = 0; step < 20; ++step) {
    Render();
    most = std::max(most, cache.BytesHeld());
    gather.ScrollBy(400, 0);
  }
  EXPECT_LE(most, kBudget);
  EXPECT_GT(cache.TracesRead(), 20 * 400 - 1);
  EXPECT_EQ(cache.TakeFailure(), LoadStatus::Loaded);
}

TEST_F(BigFile, DeadTracesAreKnownFromTheirHeaders) {
  GatherCache cache;
  Open(cache);
  GatherPlan plan;
  plan.First = kFar;
  plan.Last = kFar + 6;
  plan.TraceCount = kTraces;
  const auto traces = cache.Traces(plan);
  ASSERT_EQ(traces.size(), 7u);
  for (const GatherTrace& t : traces)
    EXPECT_EQ(t.Dead, t.Number == kFar + 5) << t.Number;
  EXPECT_EQ(traces[0].Peak, 5.0f);
  EXPECT_EQ(traces[0].Samples[3000], 5.0f);
}

TEST_F(BigFile, AFileCutShortWhileOpenIsToldOnce) {
  const std::string copy = path_ + ".cut";
  ASSERT_TRUE(segy_testing::WriteSparse(copy, segy_testing::Pc(100), 1000, {}));
  GatherCache cache;
  ASSERT_EQ(cache.Open(copy), LoadStatus::Loaded);
  int told = 0;
  cache.OnFailure = [&] { ++told; };
  ASSERT_EQ(::truncate(copy.c_str(), 3600 + 500 * 640), 0);
  GatherPlan plan;
  plan.First = 400;
  plan.Last = 700;
  plan.TraceCount = 1000;
  const auto traces = cache.Traces(plan);
  // The blocks of 32 wholly inside the file are drawn; the one cut through is not.
  ASSERT_EQ(traces.size(), 80u);
  EXPECT_EQ(traces.back().Number, 479);
  (void)cache.Traces(plan);
  EXPECT_EQ(told, 1);
  EXPECT_EQ(cache.TakeFailure(), LoadStatus::PastEndOfFile);
  std::filesystem::remove(copy);
}

} // namespace
