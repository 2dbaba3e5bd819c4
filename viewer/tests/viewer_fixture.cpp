#include "viewer/tests/viewer_fixture.h"

#include <unistd.h>

#include <memory>

#include "segy/trace_loader.h"
#include "spectrum/trace_spectrum.h"

#include "viewer/startup.h"

Points SeriesPoints(const TChartSeries& series) {
  Points points;
  for (int i = 0; i < series.Count(); ++i) {
    points.emplace_back(series.XValues()[static_cast<std::size_t>(i)],
                        series.YValues()[static_cast<std::size_t>(i)]);
  }
  return points;
}

segy_testing::File NumberedTraces(int traces, int samples) {
  segy_testing::File file;
  file.SampleCount = static_cast<std::int16_t>(samples);
  for (int t = 0; t < traces; ++t) {
    segy_testing::Trace trace;
    for (int i = 0; i < samples; ++i)
      trace.Samples.push_back(static_cast<float>(100 * t + i));
    file.Traces.push_back(trace);
  }
  return file;
}

ViewerTest::ViewerTest() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name =
      "wavoscan_" + std::to_string(::getpid()) + "_" + info->test_suite_name() + "_" + info->name();
  for (char& c : name) {
    if (c == '/')
      c = '_';
  }
  dir_ = std::make_unique<files::testing::ScratchFolder>(name);
  application_ = std::make_unique<TApplication>();
  Application->Initialize();
  CreateWavoscanForms();
}

ViewerTest::~ViewerTest() {
  // The windows go before the folder of the files they show.
  application_.reset();
  dir_.reset();
}

std::string ViewerTest::Write(const std::string& name, const segy_testing::File& file) {
  const std::filesystem::path path = dir_->Path() / name;
  segy_testing::Write(path, file);
  return path.string();
}

void ViewerTest::Open(const std::string& path) {
  dialogs.OpenAnswers.push_back(path);
  Wavoview->OpenItem->Click();
  Settle();
}

void ViewerTest::Spectrum() {
  Wavoview->btnFFT->Click();
  Settle();
}

std::vector<std::string> ViewerTest::TakeMessages() {
  std::vector<std::string> texts;
  for (const TRecordedMessage& m : dialogs.Messages)
    texts.push_back(m.Text);
  dialogs.Messages.clear();
  return texts;
}

Points TracePoints(int t, int samples) {
  Points points;
  for (int i = 0; i < samples; ++i)
    points.emplace_back(i * 0.001, 100.0 * t + i);
  return points;
}

Points ExpectedSpectrum(const std::string& path, int trace, float start, float end, int k) {
  auto loaded = std::make_unique<LoadedTrace>();
  EXPECT_EQ(TraceLoader::Load(path, trace, start, end, DeadTraceCheck::Refuse, *loaded),
            LoadStatus::Loaded);
  const TraceSpectrum spectrum = ComputeTraceSpectrum(*loaded, k);
  EXPECT_EQ(spectrum.Outcome, SpectrumOutcome::Computed);
  Points points;
  for (const SpectrumPoint& p : spectrum.Points)
    points.emplace_back(p.x, p.y);
  return points;
}

void ExpectTrace(const Points& actual, const Points& expected, const std::string& what) {
  ASSERT_EQ(actual.size(), expected.size()) << what;
  for (std::size_t i = 0; i < actual.size(); ++i) {
    EXPECT_NEAR(actual[i].first, expected[i].first, 1e-12) << what << " point " << i;
    EXPECT_EQ(actual[i].second, expected[i].second) << what << " point " << i;
  }
}

std::string Heading(const TChart& chart) {
  EXPECT_EQ(chart.Title.Text.Count(), 1);
  return chart.Title.Text.Count() > 0 ? chart.Title.Text[0] : "";
}
