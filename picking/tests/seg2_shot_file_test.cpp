// first-breaks on SEG-2 shot files: the same gather, geometry and picks as from the PC-format
// file of the same shot, and the reader's refusals in first-breaks' words.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "picking/first_breaks_run.h"
#include "picking/seg2_shot_file.h"
#include "picking/testing/synthetic_gather.h"
#include "picking/tests/shot_file_writer.h"
#include "seg2/testing/seg2_writer.h"

namespace picking {
namespace {

using testing::Scratch;

testing::SyntheticGather Gather(std::uint64_t seed) {
  testing::GatherSpec spec;
  spec.Layers = {{400, 6}, {1800, 0}};
  spec.Traces = 24;
  spec.Samples = 600;
  spec.Snr = 8.0;
  spec.DelaysDiffer = true;
  spec.DeadTraces = {7};
  spec.Seed = seed;
  return testing::MakeGather(spec);
}

std::string Fixed(const char* format, double v) {
  char text[40];
  std::snprintf(text, sizeof text, format, v);
  return text;
}

// The gather as a seismograph writes it: floats, the receivers every 2 m from 100 m, the
// source at 11.5 m, each trace's delay.
seg2::testing::FileSpec Seg2Shot(const GatherData& g, seg2::ByteOrder order) {
  seg2::testing::FileSpec spec;
  spec.Look.Order = order;
  spec.Strings = {"ACQUISITION_DATE 24/OCT/2026", "UNITS METERS"};
  for (std::size_t t = 0; t < g.TraceCount; ++t) {
    seg2::testing::TraceSpec trace;
    trace.FormatCode = 4;
    trace.Strings = {"CHANNEL_NUMBER " + std::to_string(t + 1),
                     "DELAY " + Fixed("%.3f", g.FirstSampleTime[t]),
                     "RECEIVER_LOCATION " + Fixed("%.2f", 100.0 + 2.0 * static_cast<double>(t)) +
                         " 0 " + Fixed("%.2f", 30.0 + 0.25 * static_cast<double>(t)),
                     "SAMPLE_INTERVAL " + Fixed("%.6f", g.SampleInterval), "SOURCE_LOCATION 11.50"};
    if (g.Dead[t])
      trace.Strings.push_back("TRACE_TYPE DEAD");
    trace.Samples.assign(g.Samples.begin() + static_cast<std::ptrdiff_t>(t * g.SampleCount),
                         g.Samples.begin() + static_cast<std::ptrdiff_t>((t + 1) * g.SampleCount));
    spec.Traces.push_back(std::move(trace));
  }
  return spec;
}

TEST(Seg2ShotFile, PicksAsThePcFileOfTheSameShot) {
  const Scratch scratch;
  const testing::SyntheticGather shot = Gather(5);
  testing::ShotHeaders pcHeaders; // decimetres, the same positions
  pcHeaders.CoordinateScalar = -10;
  for (std::int32_t t = 0; t < 24; ++t) {
    pcHeaders.SourceX.push_back(115);
    pcHeaders.GroupX.push_back(1000 + 20 * t);
  }
  testing::WriteBytes(scratch.File("1001.sgy"), testing::ShotFileBytes(shot.Data, pcHeaders));
  ShotFile pc;
  ASSERT_EQ(ReadShotFile(scratch.File("1001.sgy"), pc).Status, ShotFileStatus::Read);
  const ShotPickOutcome pcPicked =
      PickShotFile(scratch.File("1001.sgy"), PickerSettings{}, std::nullopt);
  ASSERT_TRUE(pcPicked.Picked());

  for (const seg2::ByteOrder order : {seg2::ByteOrder::LittleEndian, seg2::ByteOrder::BigEndian}) {
    SCOPED_TRACE(seg2::ByteOrderName(order));
    const std::string path =
        scratch.File(order == seg2::ByteOrder::BigEndian ? "1001.DAT" : "1001.dat");
    testing::WriteBytes(path, seg2::testing::WriteSeg2(Seg2Shot(shot.Data, order)).Bytes);
    ShotFile read;
    ASSERT_EQ(ReadShotFile(path, read).Status, ShotFileStatus::Read);
    EXPECT_EQ(read.Gather.Samples, pc.Gather.Samples);
    EXPECT_EQ(read.Gather.FirstSampleTime, pc.Gather.FirstSampleTime);
    EXPECT_EQ(read.Gather.SampleInterval, pc.Gather.SampleInterval);
    EXPECT_EQ(read.Gather.SampleCount, 600u);
    EXPECT_EQ(read.Gather.Dead, pc.Gather.Dead);
    EXPECT_TRUE(read.Gather.Dead[7]);
    EXPECT_EQ(GatherGeometry(read.Headers, 0.0), GatherGeometry(pc.Headers, 0.0));
    EXPECT_EQ(GatherElevations(read.Headers)[3], 30.75);

    const ShotPickOutcome picked = PickShotFile(path, PickerSettings{}, std::nullopt);
    ASSERT_TRUE(picked.Picked());
    EXPECT_EQ(picked.Picks.Picks, pcPicked.Picks.Picks);
    EXPECT_GE(std::count_if(picked.Picks.Picks.begin(), picked.Picks.Picks.end(),
                            [](const Pick& p) { return p.Picked; }),
              12)
        << "not alike by being empty";
    EXPECT_EQ(picked.Picks.Geometry[3], (TraceGeometry{11.5, 106, 94.5}));
  }

  // The console picker over both kinds at once.
  const FirstBreaksCommandLine line = ParseFirstBreaksCommandLine(
      {scratch.File("1001.dat"), scratch.File("1001.sgy"), "-q", "-o", scratch.File("picks.sgt")});
  ASSERT_TRUE(line.Error.empty()) << line.Error;
  EXPECT_EQ(RunFirstBreaks(line), 0);
  EXPECT_TRUE(std::filesystem::exists(scratch.File("picks.sgt")));
}

TEST(Seg2ShotFile, RefusalsNameTheFileTheByteAndTheField) {
  const Scratch scratch;
  const testing::SyntheticGather shot = Gather(6);
  seg2::testing::FileSpec spec = Seg2Shot(shot.Data, seg2::ByteOrder::LittleEndian);
  std::vector<unsigned char> cut = seg2::testing::WriteSeg2(spec).Bytes;
  cut.resize(cut.size() - 4);
  testing::WriteBytes(scratch.File("cut.dat"), cut);
  spec.Traces[4].Samples.pop_back();
  testing::WriteBytes(scratch.File("short.dat"), seg2::testing::WriteSeg2(spec).Bytes);
  spec = Seg2Shot(shot.Data, seg2::ByteOrder::LittleEndian);
  for (auto& trace : spec.Traces)
    trace.Strings.resize(4); // no SOURCE_LOCATION
  for (auto& trace : spec.Traces)
    trace.Strings.erase(trace.Strings.begin() + 2);
  testing::WriteBytes(scratch.File("unplaced.dat"), seg2::testing::WriteSeg2(spec).Bytes);

  const struct {
    const char* File;
    const char* Says;
  } cases[] = {
      {"cut.dat", ": byte "},
      {"short.dat", " (trace 4): number of samples: 599, but trace 0 has 600"},
      {"unplaced.dat", ": has no source or receiver positions"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.File);
    const ShotPickOutcome outcome =
        PickShotFile(scratch.File(c.File), PickerSettings{}, std::nullopt);
    ASSERT_FALSE(outcome.Picked());
    const std::string text = RefusalText(scratch.File(c.File), outcome);
    EXPECT_EQ(text.rfind(scratch.File(c.File) + ": ", 0), 0u) << text;
    EXPECT_NE(text.find(c.Says), std::string::npos) << text;
  }
  const std::string cutText =
      RefusalText(scratch.File("cut.dat"), PickShotFile(scratch.File("cut.dat"), {}, std::nullopt));
  EXPECT_NE(cutText.find("(trace 23): size of the data block: 2400 bytes, but the file has 2396"),
            std::string::npos)
      << cutText;

  // With a spacing the unplaced shot is placed; nothing is written while any file is refused.
  EXPECT_TRUE(PickShotFile(scratch.File("unplaced.dat"), {}, 2.0).Picked());
  const int err = ::open(scratch.File("err.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const FirstBreaksCommandLine line =
      ParseFirstBreaksCommandLine({scratch.File("cut.dat"), scratch.File("unplaced.dat"),
                                   "--spacing", "2", "-o", scratch.File("picks.csv")});
  EXPECT_EQ(RunFirstBreaks(line, {1, err}), 1);
  ::close(err);
  EXPECT_FALSE(std::filesystem::exists(scratch.File("picks.csv")));
  EXPECT_NE(testing::ReadText(scratch.File("err.txt")).find("first-breaks: nothing written"),
            std::string::npos);
}

} // namespace
} // namespace picking
