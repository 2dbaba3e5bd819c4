#include "segy/trace_loader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <bit>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "files/testing/scratch_folder.h"
#include "segy/testing/segy_writer.h"

namespace {

using files::testing::ScratchFolder;
using segy_testing::SegyWriter;
using segy_testing::Trace;

constexpr float NoWindow = 0.0F;

std::uint32_t Bits(float value) {
  return std::bit_cast<std::uint32_t>(value);
}

// A trace whose every field holds a value no load would produce.
LoadedTrace Sentinel() {
  LoadedTrace trace;
  trace.SampleCount = -7;
  trace.SampleInterval = -7.0;
  trace.FormatCode = -7;
  trace.TwoByteSamples = true;
  trace.RecordLength = -7;
  trace.TraceIdCode = -7;
  trace.DelayTime = -7;
  trace.ExtraDelay = -7;
  trace.FirstSampleTime = -7.0;
  trace.Samples.fill(-7.0F);
  trace.FirstIndex = -7;
  trace.LastIndex = -7;
  return trace;
}

// Every field, samples included: a failed load writes nothing.
void ExpectUntouched(const LoadedTrace& trace) {
  EXPECT_TRUE(trace == Sentinel());
}

class TraceLoaderTest : public testing::Test {
protected:
  LoadStatus Load(const std::string& path, std::int32_t traceNumber,
                  DeadTraceCheck deadCheck = DeadTraceCheck::Skip, float start = NoWindow,
                  float end = NoWindow) {
    trace_ = Sentinel();
    return TraceLoader::Load(path, traceNumber, start, end, deadCheck, trace_);
  }

  ScratchFolder folder_;
  LoadedTrace trace_;
};

TEST_F(TraceLoaderTest, EmptyPathAndMissingFile) {
  testing::internal::CaptureStdout();
  EXPECT_EQ(Load("", 0), LoadStatus::NoFile);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  ExpectUntouched(trace_);

  testing::internal::CaptureStdout();
  EXPECT_EQ(Load(folder_.File("missing.sgy"), 0), LoadStatus::OpenFailed);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), ""); // the window reports it
  ExpectUntouched(trace_);
}

TEST_F(TraceLoaderTest, FoldersAndPipesAreReadErrorsNotShortHeaders) {
  EXPECT_EQ(Load(folder_.Path().string(), 0), LoadStatus::ReadFailed);
  ExpectUntouched(trace_);
  // Without a writer, a blocking open of a pipe would never return.
  const std::string pipe = folder_.File("pipe");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  EXPECT_EQ(Load(pipe, 0), LoadStatus::ReadFailed);
  ExpectUntouched(trace_);
}

TEST_F(TraceLoaderTest, ShortBinaryHeaderAndHeaderOnlyFile) {
  SegyWriter file(segy_testing::Pc(10, 1000, 1));
  std::vector<unsigned char> bytes = file.Bytes();
  bytes.resize(bytes.size() - 1);
  segy_testing::WriteBytes(folder_.File("3599.sgy"), bytes);
  EXPECT_EQ(Load(folder_.File("3599.sgy"), 0), LoadStatus::HeaderReadFailed);
  ExpectUntouched(trace_);

  file.Write(folder_.File("3600.sgy"));
  EXPECT_EQ(Load(folder_.File("3600.sgy"), 0), LoadStatus::PastEndOfFile);
  EXPECT_EQ(Load(folder_.File("3600.sgy"), 1), LoadStatus::PastEndOfFile);
  ExpectUntouched(trace_);
}

TEST_F(TraceLoaderTest, FormatCodes) {
  struct Case {
    std::int16_t code;
    LoadStatus status;
    bool twoByte;
  };
  // 256 is a big-endian file's code 1 read little-endian.
  const Case cases[] = {
      {-1, LoadStatus::BadFormatCode, false}, {0, LoadStatus::Loaded, false},
      {1, LoadStatus::Loaded, false},         {2, LoadStatus::Loaded, false},
      {3, LoadStatus::Loaded, true},          {4, LoadStatus::Loaded, false},
      {5, LoadStatus::BadFormatCode, false},  {256, LoadStatus::BadFormatCode, false},
  };
  for (const Case& c : cases) {
    const std::string path = folder_.File("format" + std::to_string(c.code) + ".sgy");
    SegyWriter file(segy_testing::Pc(4, 1000, c.code));
    file.AddFilled(c.twoByte ? 0xFFFF : Bits(1.5F)).Write(path);
    ASSERT_EQ(Load(path, 0), c.status) << c.code;
    if (c.status != LoadStatus::Loaded) {
      ExpectUntouched(trace_);
      continue;
    }
    EXPECT_EQ(trace_.FormatCode, c.code);
    EXPECT_EQ(trace_.TwoByteSamples, c.twoByte);
    EXPECT_EQ(trace_.RecordLength, c.twoByte ? 248 : 256);
    EXPECT_EQ(trace_.Samples[3], c.twoByte ? -1.0F : 1.5F) << c.code;
  }
}

TEST_F(TraceLoaderTest, HeaderRefusalsComeInOrder) {
  struct Case {
    const char* what;
    std::int16_t count;
    std::int16_t interval;
    std::int16_t format;
    std::int32_t traceNumber;
    LoadStatus status;
  };
  const Case cases[] = {
      {"format before count", 0, 0, 7, -1, LoadStatus::BadFormatCode},
      {"zero count", 0, 1000, 1, 0, LoadStatus::BadSampleCount},
      {"count field 32768 and above reads negative", INT16_MIN, 1000, 1, 0,
       LoadStatus::BadSampleCount},
      {"count before interval", -1, 0, 1, 0, LoadStatus::BadSampleCount},
      {"zero interval", 10, 0, 1, 0, LoadStatus::BadSampleInterval},
      {"interval field 40000 reads -25536", 10, static_cast<std::int16_t>(40000), 1, 0,
       LoadStatus::BadSampleInterval},
      {"interval before trace number", 10, 0, 1, -1, LoadStatus::BadSampleInterval},
      {"negative trace number", 10, 1000, 1, -1, LoadStatus::BadTraceNumber},
      {"most negative trace number", 10, 1000, 1, INT32_MIN, LoadStatus::BadTraceNumber},
  };
  for (const Case& c : cases) {
    const std::string path = folder_.File("refusal.sgy");
    SegyWriter file(segy_testing::Pc(c.count, c.interval, c.format));
    file.AddFilled(0).Write(path);
    EXPECT_EQ(Load(path, c.traceNumber, DeadTraceCheck::Refuse), c.status) << c.what;
    ExpectUntouched(trace_);
  }
}

TEST_F(TraceLoaderTest, RecordsAreAddressedFromZeroAndMustLieWhollyInTheFile) {
  for (const std::int16_t format : {std::int16_t{3}, std::int16_t{1}}) {
    SegyWriter file(segy_testing::Pc(1000, 1000, format));
    for (int t = 0; t < 3; ++t) {
      file.AddFilled(format == 3 ? static_cast<std::uint32_t>(t + 10)
                                 : Bits(static_cast<float>(t + 10)));
    }
    // Trace 2 starts at byte 8080 with two-byte samples and at 12080 with four-byte ones.
    ASSERT_EQ(file.Bytes().size(), format == 3 ? 8080U + 2240U : 12080U + 4240U);
    const std::string whole = folder_.File("whole.sgy");
    file.Write(whole);
    for (int t = 0; t < 3; ++t) {
      ASSERT_EQ(Load(whole, t), LoadStatus::Loaded) << format << " trace " << t;
      EXPECT_EQ(trace_.Samples[0], static_cast<float>(t + 10));
      EXPECT_EQ(trace_.Samples[999], static_cast<float>(t + 10));
    }
    EXPECT_EQ(Load(whole, 3), LoadStatus::PastEndOfFile);
    EXPECT_EQ(Load(whole, INT32_MAX), LoadStatus::PastEndOfFile);

    std::vector<unsigned char> bytes = file.Bytes();
    bytes.resize(bytes.size() - 1);
    const std::string cut = folder_.File("cut.sgy");
    segy_testing::WriteBytes(cut, bytes);
    EXPECT_EQ(Load(cut, 1), LoadStatus::Loaded);
    EXPECT_EQ(Load(cut, 2), LoadStatus::PastEndOfFile);
    ExpectUntouched(trace_);
  }
}

TEST_F(TraceLoaderTest, DeadTracesAreRefusedOnlyWhenAsked) {
  struct Case {
    std::int16_t code;
    bool dead;
  };
  const Case cases[] = {{-1, true}, {INT16_MIN, true}, {2, true},
                        {0, false}, {1, false},        {3, false}};
  // Both sample widths: a refusal comes after the samples are read, and must leave the trace
  // as it was.
  for (const std::int16_t format : {std::int16_t{1}, std::int16_t{3}}) {
    for (const Case& c : cases) {
      const std::string path = folder_.File("dead.sgy");
      SegyWriter(segy_testing::Pc(2, 1000, format))
          .AddFilled(format == 3 ? 2 : Bits(2.0F), c.code)
          .Write(path);
      EXPECT_EQ(Load(path, 0, DeadTraceCheck::Skip), LoadStatus::Loaded) << c.code;
      EXPECT_EQ(trace_.TraceIdCode, c.code);
      EXPECT_EQ(trace_.Samples[1], 2.0F);
      const LoadStatus refused = Load(path, 0, DeadTraceCheck::Refuse);
      EXPECT_EQ(refused, c.dead ? LoadStatus::DeadTrace : LoadStatus::Loaded) << c.code;
      if (c.dead) {
        ExpectUntouched(trace_);
      }
    }
  }
  // The end of the file is found before a dead trace.
  const std::string path = folder_.File("dead-cut.sgy");
  SegyWriter file(segy_testing::Pc(2, 1000, 1));
  file.AddFilled(0, 2);
  std::vector<unsigned char> bytes = file.Bytes();
  bytes.resize(bytes.size() - 1);
  segy_testing::WriteBytes(path, bytes);
  EXPECT_EQ(Load(path, 0, DeadTraceCheck::Refuse), LoadStatus::PastEndOfFile);
}

// Loads swap a filled store into the trace: each trace keeps its own samples, whatever was
// loaded into another since, and a refused load leaves the last one as it was. 21 samples
// put the 16 records at every float's place in a 64-byte line.
TEST_F(TraceLoaderTest, EachTraceKeepsItsSamplesAcrossLoads) {
  constexpr std::int16_t count = 21;
  for (const std::int16_t format : {std::int16_t{1}, std::int16_t{3}}) {
    SCOPED_TRACE(format);
    const auto value = [&](int t) {
      return format == 3 ? static_cast<std::uint32_t>(t + 1) : Bits(static_cast<float>(t + 1));
    };
    SegyWriter file(segy_testing::Pc(count, 1000, format));
    for (int t = 0; t < 16; ++t) {
      file.AddFilled(value(t), t == 15 ? 2 : 1);
    }
    const std::string path = folder_.File("placed.sgy");
    file.Write(path);
    const auto expectTrace = [&](const LoadedTrace& trace, int t) {
      for (std::size_t i = 0; i < count; ++i) {
        ASSERT_EQ(trace.Samples[i], static_cast<float>(t + 1)) << "trace " << t << " sample " << i;
      }
    };
    LoadedTrace kept;
    ASSERT_EQ(TraceLoader::Load(path, 0, 0, 0, DeadTraceCheck::Skip, kept), LoadStatus::Loaded);
    const LoadedTrace copy = kept;
    for (int t = 1; t < 15; ++t) {
      ASSERT_EQ(Load(path, t), LoadStatus::Loaded);
      expectTrace(trace_, t);
      const LoadedTrace before = trace_;
      EXPECT_EQ(TraceLoader::Load(path, 15, 0, 0, DeadTraceCheck::Refuse, trace_),
                LoadStatus::DeadTrace);
      EXPECT_EQ(TraceLoader::Load(path, 16, 0, 0, DeadTraceCheck::Skip, trace_),
                LoadStatus::PastEndOfFile);
      EXPECT_TRUE(trace_ == before) << t;
      expectTrace(kept, 0);
    }
    EXPECT_TRUE(kept == copy);
  }
}

TEST_F(TraceLoaderTest, SamplesAreDecodedExactly) {
  const std::vector<std::uint32_t> twoByte = {0x8000, 0x7FFF, 0xFFFF, 0x0000, 0x0001, 0x1234};
  const std::vector<float> twoByteValues = {-32768.0F, 32767.0F, -1.0F, 0.0F, 1.0F, 4660.0F};
  const std::vector<std::uint32_t> fourByte = {
      0x80000000, // -0
      0x00000001, // smallest subnormal
      0x7F800000, // infinity
      0x7FC00001, // quiet NaN with a payload
      0x7F800001, // signalling NaN
      0x3F800000, // 1
      0xC2F6E979, // -123.456
  };
  const std::string path = folder_.File("samples.sgy");
  {
    Trace record;
    record.Raw.assign(twoByte.begin(), twoByte.end());
    SegyWriter(segy_testing::Pc(static_cast<std::int16_t>(twoByte.size()), 1000, 3))
        .Add(record)
        .Write(path);
    ASSERT_EQ(Load(path, 0), LoadStatus::Loaded);
    for (std::size_t i = 0; i < twoByte.size(); ++i) {
      EXPECT_EQ(Bits(trace_.Samples[i]), Bits(twoByteValues[i])) << i;
    }
  }
  {
    Trace record;
    record.Raw.assign(fourByte.begin(), fourByte.end());
    SegyWriter(segy_testing::Pc(static_cast<std::int16_t>(fourByte.size()), 1000, 1))
        .Add(record)
        .Write(path);
    ASSERT_EQ(Load(path, 0), LoadStatus::Loaded);
    for (std::size_t i = 0; i < fourByte.size(); ++i) {
      EXPECT_EQ(Bits(trace_.Samples[i]), fourByte[i]) << i;
    }
  }
}

TEST_F(TraceLoaderTest, HeaderValuesAndTheTimeWindow) {
  const std::string path = folder_.File("header.sgy");
  Trace record;
  record.IdCode = 3;
  record.DelayMs = -100;
  record.ExtraDelayMs = 50;
  record.Raw.assign(500, 0);
  SegyWriter file(segy_testing::Pc(500, 2000, 1));
  file.Add(record);
  // Sample count and interval repeated in the trace header are not used.
  segy_testing::PutInt16(file.Bytes(), 3600 + 114, 9);
  segy_testing::PutInt16(file.Bytes(), 3600 + 116, 9);
  file.Write(path);

  ASSERT_EQ(Load(path, 0), LoadStatus::Loaded);
  EXPECT_EQ(trace_.SampleCount, 500);
  EXPECT_DOUBLE_EQ(trace_.SampleInterval, 0.002);
  EXPECT_EQ(trace_.FormatCode, 1);
  EXPECT_EQ(trace_.RecordLength, 2240);
  EXPECT_EQ(trace_.TraceIdCode, 3);
  EXPECT_EQ(trace_.DelayTime, -100);
  EXPECT_EQ(trace_.ExtraDelay, 50);
  EXPECT_DOUBLE_EQ(trace_.FirstSampleTime, -0.05);
  EXPECT_EQ(trace_.FirstIndex, 0);
  EXPECT_EQ(trace_.LastIndex, 499);

  // Samples 10 and 20 lie at -0.03 s and -0.01 s.
  ASSERT_EQ(Load(path, 0, DeadTraceCheck::Skip, -0.0302F, -0.0099F), LoadStatus::Loaded);
  EXPECT_EQ(trace_.FirstIndex, 10);
  EXPECT_EQ(trace_.LastIndex, 20);
}

TEST_F(TraceLoaderTest, ExtremeDelaysDoNotOverflow) {
  const std::string path = folder_.File("delay.sgy");
  Trace record;
  record.DelayMs = INT16_MAX;
  record.ExtraDelayMs = INT32_MAX;
  SegyWriter(segy_testing::Pc(1, 1000, 1)).Add(record).Write(path);
  ASSERT_EQ(Load(path, 0), LoadStatus::Loaded);
  EXPECT_DOUBLE_EQ(trace_.FirstSampleTime, (32767.0 + 2147483647.0) * 0.001);
}

// Records of a file larger than 2 GiB, made sparse so that it costs no disk space.
TEST_F(TraceLoaderTest, RecordsBeyondTwoGibibytesLoad) {
  constexpr std::int16_t count = 32767;
  SegyWriter file(segy_testing::Pc(count, 1000, 1));
  const std::int64_t recordLength = static_cast<std::int64_t>(file.RecordLength());
  const std::int32_t traceNumber = 20000; // starts near 2.6e9, past any 32-bit offset
  const std::int64_t offset = 3600 + traceNumber * recordLength;
  ASSERT_GT(offset, std::int64_t{INT32_MAX});

  const std::string path = folder_.File("large.sgy");
  file.Write(path);
  std::vector<unsigned char> record(static_cast<std::size_t>(recordLength), 0);
  for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i) {
    segy_testing::PutUint32(record, 240 + 4 * i, Bits(static_cast<float>(i)));
  }
  {
    std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
    out.seekp(offset);
    out.write(reinterpret_cast<const char*>(record.data()),
              static_cast<std::streamsize>(record.size()));
    ASSERT_TRUE(out.good());
  }
  ASSERT_EQ(Load(path, traceNumber), LoadStatus::Loaded);
  EXPECT_EQ(trace_.Samples[0], 0.0F);
  EXPECT_EQ(trace_.Samples[32766], 32766.0F);
  EXPECT_EQ(Load(path, traceNumber + 1), LoadStatus::PastEndOfFile);
  ASSERT_EQ(Load(path, traceNumber - 1), LoadStatus::Loaded); // a hole reads as zeros
  EXPECT_EQ(trace_.Samples[100], 0.0F);
}

} // namespace
