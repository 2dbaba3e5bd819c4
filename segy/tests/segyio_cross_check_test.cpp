// Files written by an independent SEG-Y library (segyio, little-endian mode) must load
// with the samples and header values that library reads from them.

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "files/testing/scratch_folder.h"
#include "segy/testing/segy_writer.h"
#include "segy/trace_loader.h"

namespace {

struct ReportedTrace {
  int idCode = 0;
  int delay = 0;
  int bytes213 = 0; // the two 16-bit fields segyio sees where ExtraDelay lies
  int bytes215 = 0;
  std::vector<std::string> samples;
};

struct ReportedFile {
  int interval = 0;
  int samples = 0;
  int format = 0;
  std::vector<ReportedTrace> traces;
};

std::map<std::string, ReportedFile> ReadReport(const std::string& path) {
  std::map<std::string, ReportedFile> files;
  std::ifstream in(path);
  std::string line;
  ReportedFile* file = nullptr;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string kind;
    words >> kind;
    if (kind == "file") {
      std::string name;
      words >> name;
      file = &files[name];
    } else if (kind == "binary") {
      words >> file->interval >> file->samples >> file->format;
    } else if (kind == "trace") {
      int index = 0;
      ReportedTrace t;
      words >> index >> t.idCode >> t.delay >> t.bytes213 >> t.bytes215;
      file->traces.push_back(t);
    } else if (kind == "samples") {
      int index = 0;
      words >> index;
      for (std::string v; words >> v;) {
        file->traces.at(static_cast<std::size_t>(index)).samples.push_back(v);
      }
    }
  }
  return files;
}

TEST(SegyioCrossCheck, SamplesAndHeaderValuesMatchWhatSegyioReads) {
  const files::testing::ScratchFolder folder;
  const std::string command =
      std::string("/usr/bin/python3 -B '") + SEGYIO_SCRIPT + "' '" + folder.Path().string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  const std::map<std::string, ReportedFile> files = ReadReport(folder.File("expected.txt"));
  ASSERT_EQ(files.size(), 2U);

  for (const auto& [name, reported] : files) {
    SCOPED_TRACE(name);
    ASSERT_FALSE(reported.traces.empty());
    const bool twoByte = reported.format == 3;
    LoadedTrace trace;
    for (std::size_t t = 0; t < reported.traces.size(); ++t) {
      const ReportedTrace& expected = reported.traces[t];
      SCOPED_TRACE(t);
      ASSERT_EQ(TraceLoader::Load(folder.File(name), static_cast<std::int32_t>(t), 0.0F, 0.0F,
                                  DeadTraceCheck::Skip, trace),
                LoadStatus::Loaded);
      EXPECT_EQ(trace.SampleCount, reported.samples);
      EXPECT_DOUBLE_EQ(trace.SampleInterval, reported.interval * 1e-6);
      EXPECT_EQ(trace.FormatCode, reported.format);
      EXPECT_EQ(trace.TwoByteSamples, twoByte);
      EXPECT_EQ(trace.TraceIdCode, expected.idCode);
      EXPECT_EQ(trace.DelayTime, expected.delay);
      const auto extra = static_cast<std::int32_t>(
          (static_cast<std::uint32_t>(static_cast<std::uint16_t>(expected.bytes215)) << 16) |
          static_cast<std::uint16_t>(expected.bytes213));
      EXPECT_EQ(trace.ExtraDelay, extra);
      EXPECT_DOUBLE_EQ(trace.FirstSampleTime,
                       (static_cast<double>(expected.delay) + extra) * 0.001);
      EXPECT_EQ(trace.FirstIndex, 0);
      EXPECT_EQ(trace.LastIndex, reported.samples - 1);
      ASSERT_EQ(expected.samples.size(), static_cast<std::size_t>(reported.samples));
      for (std::size_t i = 0; i < expected.samples.size(); ++i) {
        if (twoByte) {
          EXPECT_EQ(trace.Samples[i], std::stof(expected.samples[i])) << i;
        } else {
          EXPECT_EQ(std::bit_cast<std::uint32_t>(trace.Samples[i]),
                    std::stoul(expected.samples[i], nullptr, 16))
              << i;
        }
      }
    }
    EXPECT_EQ(TraceLoader::Load(folder.File(name),
                                static_cast<std::int32_t>(reported.traces.size()), 0.0F, 0.0F,
                                DeadTraceCheck::Skip, trace),
              LoadStatus::PastEndOfFile);
  }
}

} // namespace
