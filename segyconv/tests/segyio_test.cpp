// Big-endian files written by an independent SEG-Y library (segyio), converted by
// segy-to-pc and loaded through the viewer's TraceLoader, must hold what segyio reads from
// the source. Where segyio's own IBM conversion is not correctly rounded, ours must be.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "segy/trace_loader.h"
#include "segyconv/tests/segy_to_pc_run.h"

namespace {

using namespace segyconv_test;

struct Trace {
  int id = 0;
  int delay = 0;
  int scalar = 0;
  std::vector<std::uint32_t> samples; // float bits as segyio reads them
  std::vector<std::uint32_t> raw;     // IBM words in the file (format 1)
};

struct File {
  std::string name;
  int format = 0;
  int interval = 0;
  int samples = 0;
  std::vector<Trace> traces;
};

std::vector<std::uint32_t> Words(std::istringstream& in) {
  std::vector<std::uint32_t> words;
  for (std::string w; in >> w;) {
    words.push_back(static_cast<std::uint32_t>(std::stoul(w, nullptr, 16)));
  }
  return words;
}

std::vector<File> ReadReport(const std::string& path) {
  std::vector<File> files;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string kind;
    words >> kind;
    if (kind == "file") {
      File f;
      words >> f.name >> f.format >> f.interval >> f.samples;
      files.push_back(f);
    } else if (kind == "trace") {
      int index = 0;
      Trace t;
      words >> index >> t.id >> t.delay >> t.scalar;
      files.back().traces.push_back(t);
    } else {
      int index = 0;
      words >> index;
      Trace& t = files.back().traces.at(static_cast<std::size_t>(index));
      (kind == "samples" ? t.samples : t.raw) = Words(words);
    }
  }
  return files;
}

float ReferenceIbm(std::uint32_t ibm) {
  const double magnitude = std::ldexp(static_cast<double>(ibm & 0xFFFFFF),
                                      4 * static_cast<int>((ibm >> 24) & 0x7F) - 280);
  return static_cast<float>((ibm & 0x80000000U) != 0 ? -magnitude : magnitude);
}

TEST(SegyioFiles, ConvertedTracesLoadWithWhatSegyioReads) {
  const Scratch scratch;
  const std::string command =
      std::string("/usr/bin/python3 -B '") + SEGYIO_SCRIPT + "' '" + scratch.Path().string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  const std::vector<File> files = ReadReport(scratch.File("expected.txt"));
  ASSERT_EQ(files.size(), 5U);

  int segyioOff = 0;
  auto trace = std::make_unique<LoadedTrace>();
  for (const File& file : files) {
    SCOPED_TRACE(file.name);
    const std::string out = scratch.File(file.name + ".pc");
    const ProgramRun run = RunProgram(scratch, {"-q", scratch.File(file.name), out});
    ASSERT_EQ(run.Status, 0) << run.Err;
    ASSERT_EQ(file.traces.size(), 4U);
    for (std::size_t t = 0; t < file.traces.size(); ++t) {
      const Trace& expected = file.traces[t];
      SCOPED_TRACE(t);
      ASSERT_EQ(TraceLoader::Load(out, static_cast<int>(t), 0, 0, DeadTraceCheck::Skip, *trace),
                LoadStatus::Loaded);
      EXPECT_EQ(trace->FormatCode, file.format == 3 || file.format == 8 ? 3 : 1);
      EXPECT_EQ(trace->SampleCount, file.samples);
      EXPECT_DOUBLE_EQ(trace->SampleInterval, file.interval * 1e-6);
      const double scale = expected.scalar == 0 ? 1.0 : expected.scalar;
      const double delay =
          scale > 0 ? expected.delay * scale : std::nearbyint(expected.delay / -scale);
      EXPECT_DOUBLE_EQ(trace->FirstSampleTime, delay * 0.001);
      const bool dead = expected.id < 0 || expected.id == 2;
      EXPECT_EQ(TraceLoader::Load(out, static_cast<int>(t), 0, 0, DeadTraceCheck::Refuse, *trace),
                dead ? LoadStatus::DeadTrace : LoadStatus::Loaded);

      ASSERT_EQ(TraceLoader::Load(out, static_cast<int>(t), 0, 0, DeadTraceCheck::Skip, *trace),
                LoadStatus::Loaded);
      ASSERT_EQ(expected.samples.size(), static_cast<std::size_t>(file.samples));
      for (std::size_t i = 0; i < expected.samples.size(); ++i) {
        const auto ours = std::bit_cast<std::uint32_t>(trace->Samples[i]);
        if (ours == expected.samples[i]) {
          continue;
        }
        if (file.format != 1) {
          ADD_FAILURE() << "sample " << i << ": ours " << std::hex << ours << ", segyio's "
                        << expected.samples[i];
          continue;
        }
        ++segyioOff;
        const std::uint32_t ibm = expected.raw.at(i);
        std::cout << "  IBM 0x" << std::hex << ibm << ": segyio 0x" << expected.samples[i]
                  << ", ours 0x" << ours << std::dec << "\n";
        EXPECT_EQ(ours, std::bit_cast<std::uint32_t>(ReferenceIbm(ibm)))
            << "sample " << i << " IBM 0x" << std::hex << ibm;
      }
    }
  }
  std::cout << "IBM samples where segyio is not correctly rounded: " << segyioOff << "\n";
  // The hand-made words at the edges of the single range are among them.
  EXPECT_GT(segyioOff, 0);
}

// The sample gather, copied to big-endian by segyio, converts back to the same bytes.
TEST(SegyioFiles, TheSampleGatherSurvivesABigEndianRoundTrip) {
  const Scratch scratch;
  const std::string example = std::string(KIT_EXAMPLES) + "/shot_gather.sgy";
  const std::string command = std::string("/usr/bin/python3 -B '") + SEGYIO_SCRIPT +
                              "' --big-endian-copy '" + example + "' '" + scratch.File("be.sgy") +
                              "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  ASSERT_NE(ReadBytes(scratch.File("be.sgy")), ReadBytes(example));
  const ProgramRun run = RunProgram(scratch, {scratch.File("be.sgy"), scratch.File("pc.sgy")});
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_NE(run.Out.find("24 traces of 1000 samples at 1000 us, big-endian (format code), format "
                         "3 (2-byte integer) to PC format 3 (2-byte integer); 0 values changed; "
                         "2 dead traces;"),
            std::string::npos)
      << run.Out;
  EXPECT_EQ(ReadBytes(scratch.File("pc.sgy")), ReadBytes(example));
}

} // namespace
