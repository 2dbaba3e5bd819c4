#include "segy/trace_file.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "files/testing/scratch_folder.h"
#include "segy/testing/segy_writer.h"
#include "segy/trace_loader.h"

namespace {

using files::testing::ScratchFolder;
using segy_testing::SegyWriter;
using segy_testing::Trace;

constexpr TraceHeaderValues SentinelHeader{-7, -7, -7, -7.0};
constexpr float SentinelSample = -7.0F;

// Trace t holds t * 100 + i at sample i; its header fields are numbered after t too.
SegyWriter NumberedFile(std::int16_t format, std::int16_t count, int traces) {
  SegyWriter file(segy_testing::Pc(count, 500, format));
  for (int t = 0; t < traces; ++t) {
    Trace record;
    record.IdCode = static_cast<std::int16_t>(t % 4 - 1);
    record.DelayMs = static_cast<std::int16_t>(-t);
    record.ExtraDelayMs = 1000 * t;
    for (int i = 0; i < count; ++i) {
      const int value = t * 100 + i;
      record.Raw.push_back(format == 3 ? static_cast<std::uint32_t>(value)
                                       : std::bit_cast<std::uint32_t>(static_cast<float>(value)));
    }
    file.Add(record);
  }
  return file;
}

class TraceFileTest : public testing::Test {
protected:
  ScratchFolder folder_;
};

TEST_F(TraceFileTest, ReadsRangesAsTheLoaderReadsSingleTraces) {
  for (const std::int16_t format : {std::int16_t{1}, std::int16_t{3}}) {
    SCOPED_TRACE(format);
    constexpr std::int16_t count = 37; // an odd count leaves a tail after any vector width
    constexpr int traces = 6;
    const std::string path = folder_.File("line.sgy");
    SegyWriter file = NumberedFile(format, count, traces);
    file.Bytes().push_back(0); // a partial record at the end does not count
    file.Write(path);

    TraceFile reader;
    ASSERT_EQ(reader.Open(path), LoadStatus::Loaded);
    const TraceFileLayout& layout = reader.Layout();
    EXPECT_EQ(layout, (TraceFileLayout{count, 0.0005, format, format == 3,
                                       240 + count * (format == 3 ? 2 : 4), traces}));

    std::vector<TraceHeaderValues> headers(traces + 1, SentinelHeader);
    std::vector<float> samples(std::size_t{traces + 1} * count, SentinelSample);
    ASSERT_EQ(reader.ReadTraces(1, traces - 1, headers, samples), LoadStatus::Loaded);
    auto loaded = std::make_unique<LoadedTrace>();
    for (int t = 1; t < traces; ++t) {
      ASSERT_EQ(TraceLoader::Load(path, t, 0, 0, DeadTraceCheck::Skip, *loaded),
                LoadStatus::Loaded);
      const auto k = static_cast<std::size_t>(t - 1);
      EXPECT_EQ(headers[k], (TraceHeaderValues{loaded->TraceIdCode, loaded->DelayTime,
                                               loaded->ExtraDelay, loaded->FirstSampleTime}));
      for (std::size_t i = 0; i < count; ++i) {
        EXPECT_EQ(samples[k * count + i], static_cast<float>(t * 100 + static_cast<int>(i)));
      }
    }
    // Nothing past the range is written.
    EXPECT_EQ(headers[traces - 1], SentinelHeader);
    EXPECT_EQ(samples[std::size_t{traces - 1} * count], SentinelSample);
    EXPECT_EQ(reader.ReadTraces(traces, 0, {}, {}), LoadStatus::Loaded);
  }
}

// More records than one read takes: four-byte reads are limited by the vectors a call takes,
// two-byte ones by their buffer.
TEST_F(TraceFileTest, LongRangesSpanSeveralReads) {
  for (const std::int16_t format : {std::int16_t{1}, std::int16_t{3}}) {
    SCOPED_TRACE(format);
    constexpr std::int16_t count = 3;
    constexpr int traces = 5000;
    const std::string path = folder_.File("long.sgy");
    NumberedFile(format, count, traces).Write(path);
    TraceFile reader;
    ASSERT_EQ(reader.Open(path), LoadStatus::Loaded);
    std::vector<TraceHeaderValues> headers(traces);
    std::vector<float> samples(std::size_t{traces} * count);
    ASSERT_EQ(reader.ReadTraces(0, traces, headers, samples), LoadStatus::Loaded);
    for (std::size_t t = 0; t < traces; ++t) {
      ASSERT_EQ(headers[t].ExtraDelay, 1000 * static_cast<int>(t)) << t;
      for (std::size_t i = 0; i < count; ++i) {
        const int value = static_cast<int>(t * 100 + i);
        const float expected = format == 3 ? static_cast<float>(static_cast<std::int16_t>(value))
                                           : static_cast<float>(value);
        ASSERT_EQ(samples[t * count + i], expected) << t << " " << i;
      }
    }
  }
}

TEST_F(TraceFileTest, RangesNotWhollyInTheFileWriteNothing) {
  const std::string path = folder_.File("line.sgy");
  NumberedFile(1, 8, 3).Write(path);
  TraceFile reader;
  ASSERT_EQ(reader.Open(path), LoadStatus::Loaded);
  struct Case {
    std::int64_t first;
    std::int64_t count;
  };
  const Case cases[] = {{2, 2}, {3, 1}, {-1, 2}, {0, -1}, {INT64_MAX, 1}, {1, 3}};
  for (const Case& c : cases) {
    std::vector<TraceHeaderValues> headers(4, SentinelHeader);
    std::vector<float> samples(32, SentinelSample);
    const std::int64_t fitting = std::min<std::int64_t>(c.count, 4);
    EXPECT_EQ(reader.ReadTraces(c.first, fitting, headers, samples), LoadStatus::PastEndOfFile)
        << c.first << " " << c.count;
    EXPECT_EQ(headers, std::vector<TraceHeaderValues>(4, SentinelHeader));
    EXPECT_EQ(samples, std::vector<float>(32, SentinelSample));
  }
  std::vector<TraceHeaderValues> headers(2);
  std::vector<float> samples(15);
  EXPECT_THROW((void)reader.ReadTraces(0, 2, headers, samples), std::invalid_argument);
  EXPECT_EQ(TraceFile().ReadTraces(0, 0, {}, {}), LoadStatus::ReadFailed);
}

TEST_F(TraceFileTest, OpenRefusesAsTheLoaderDoes) {
  std::vector<unsigned char> shortHeader = SegyWriter(segy_testing::Pc(10, 1000, 1)).Bytes();
  shortHeader.pop_back();
  segy_testing::WriteBytes(folder_.File("3599.sgy"), shortHeader);
  SegyWriter(segy_testing::Pc(10, 1000, 5)).AddFilled(0).Write(folder_.File("format5.sgy"));
  SegyWriter(segy_testing::Pc(0, 1000, 1)).Write(folder_.File("count0.sgy"));
  SegyWriter(segy_testing::Pc(10, 0, 1)).Write(folder_.File("interval0.sgy"));
  const struct {
    std::string path;
    LoadStatus status;
  } cases[] = {
      {"", LoadStatus::NoFile},
      {folder_.File("missing.sgy"), LoadStatus::OpenFailed},
      {folder_.File("3599.sgy"), LoadStatus::HeaderReadFailed},
      {folder_.Path().string(), LoadStatus::ReadFailed},
      {folder_.File("format5.sgy"), LoadStatus::BadFormatCode},
      {folder_.File("count0.sgy"), LoadStatus::BadSampleCount},
      {folder_.File("interval0.sgy"), LoadStatus::BadSampleInterval},
  };
  const std::string good = folder_.File("good.sgy");
  NumberedFile(3, 4, 2).Write(good);
  for (const auto& c : cases) {
    TraceFile reader;
    ASSERT_EQ(reader.Open(good), LoadStatus::Loaded);
    testing::internal::CaptureStdout();
    EXPECT_EQ(reader.Open(c.path), c.status) << c.path;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    LoadedTrace trace;
    EXPECT_EQ(TraceLoader::Load(c.path, 0, 0, 0, DeadTraceCheck::Skip, trace), c.status);
    // The file that was open stays open.
    EXPECT_EQ(reader.Layout().TraceCount, 2) << c.path;
    std::vector<TraceHeaderValues> headers(1);
    std::vector<float> samples(4);
    EXPECT_EQ(reader.ReadTraces(1, 1, headers, samples), LoadStatus::Loaded);
    EXPECT_EQ(samples[3], 103.0F);
  }
}

// The size is taken at Open: a range stops there, while the loader's single record is read to
// find out whether it is there.
TEST_F(TraceFileTest, ARecordAddedAfterOpen) {
  for (const std::int16_t format : {std::int16_t{1}, std::int16_t{3}}) {
    SCOPED_TRACE(format);
    const std::string path = folder_.File("growing.sgy");
    SegyWriter file = NumberedFile(format, 4, 3);
    std::vector<unsigned char> bytes = file.Bytes();
    bytes.resize(bytes.size() - file.RecordLength());
    segy_testing::WriteBytes(path, bytes);
    TraceFile reader;
    ASSERT_EQ(reader.Open(path), LoadStatus::Loaded);
    ASSERT_EQ(reader.Layout().TraceCount, 2);
    file.Write(path);

    std::vector<TraceHeaderValues> headers(1);
    std::vector<float> samples(4);
    EXPECT_EQ(reader.ReadTraces(2, 1, headers, samples), LoadStatus::PastEndOfFile);
    TraceHeaderValues header = SentinelHeader;
    SampleStore store;
    ASSERT_EQ(reader.ReadTrace(2, DeadTraceCheck::Skip, header, store), LoadStatus::Loaded);
    EXPECT_EQ(header.ExtraDelay, 2000);
    EXPECT_EQ(store[3], 203.0F);
    EXPECT_EQ(reader.ReadTrace(3, DeadTraceCheck::Skip, header, store), LoadStatus::PastEndOfFile);
  }
}

TEST_F(TraceFileTest, MovingHandsOverTheOpenFile) {
  const std::string path = folder_.File("line.sgy");
  NumberedFile(1, 4, 2).Write(path);
  TraceFile first;
  ASSERT_EQ(first.Open(path), LoadStatus::Loaded);
  TraceFile second(std::move(first));
  EXPECT_FALSE(first.IsOpen()); // NOLINT(bugprone-use-after-move): moved-from state is defined
  TraceFile third;
  third = std::move(second);
  std::vector<TraceHeaderValues> headers(1);
  std::vector<float> samples(4);
  ASSERT_EQ(third.ReadTraces(1, 1, headers, samples), LoadStatus::Loaded);
  EXPECT_EQ(samples[0], 100.0F);
  EXPECT_EQ(first.ReadTraces(0, 1, headers, samples), LoadStatus::ReadFailed);
}

// Records past 2 GiB and 4 GiB of a sparse file, which costs no disk space: offsets are
// 64-bit all the way.
TEST_F(TraceFileTest, RecordsBeyondTwoAndFourGibibytes) {
  constexpr std::int16_t count = 32767;
  SegyWriter file(segy_testing::Pc(count, 1000, 1));
  const auto recordLength = static_cast<std::int64_t>(file.RecordLength());
  const std::int64_t beyondTwo = 20000;  // starts near 2.6e9
  const std::int64_t beyondFour = 33000; // starts near 4.3e9
  ASSERT_GT(3600 + beyondTwo * recordLength, std::int64_t{INT32_MAX});
  ASSERT_GT(3600 + beyondFour * recordLength, std::int64_t{UINT32_MAX});

  const std::string path = folder_.File("large.sgy");
  file.Write(path);
  {
    std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
    for (const std::int64_t t : {beyondTwo, beyondFour}) {
      std::vector<unsigned char> record(static_cast<std::size_t>(recordLength), 0);
      segy_testing::PutInt16(record, 28, static_cast<std::int16_t>(t % 1000 + 1));
      for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i) {
        segy_testing::PutUint32(
            record, 240 + 4 * i,
            std::bit_cast<std::uint32_t>(static_cast<float>(t + static_cast<std::int64_t>(i))));
      }
      out.seekp(3600 + t * recordLength);
      out.write(reinterpret_cast<const char*>(record.data()),
                static_cast<std::streamsize>(record.size()));
    }
    ASSERT_TRUE(out.good());
  }
  TraceFile reader;
  ASSERT_EQ(reader.Open(path), LoadStatus::Loaded);
  EXPECT_EQ(reader.Layout().TraceCount, beyondFour + 1);
  std::vector<TraceHeaderValues> headers(2);
  std::vector<float> samples(2 * std::size_t{count});
  for (const std::int64_t t : {beyondTwo, beyondFour}) {
    ASSERT_EQ(reader.ReadTraces(t - 1, 2, headers, samples), LoadStatus::Loaded) << t;
    EXPECT_EQ(headers[0].TraceIdCode, 0); // a hole reads as zeros
    EXPECT_EQ(samples[5], 0.0F);
    EXPECT_EQ(headers[1].TraceIdCode, t % 1000 + 1);
    EXPECT_EQ(samples[count], static_cast<float>(t));
    EXPECT_EQ(samples[2 * std::size_t{count} - 1], static_cast<float>(t + count - 1));
  }
  EXPECT_EQ(reader.ReadTraces(beyondFour, 2, headers, samples), LoadStatus::PastEndOfFile);
}

} // namespace
