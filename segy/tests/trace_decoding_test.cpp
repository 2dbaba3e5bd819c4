#include "segy/trace_decoding.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <vector>

#include "segy/testing/segy_writer.h"

namespace {

using segy_testing::PutInt16;
using segy_testing::PutUint32;

std::vector<unsigned char> BinaryHeader(std::int16_t count, std::int16_t interval,
                                        std::int16_t format) {
  std::vector<unsigned char> bytes(segy_layout::BinaryHeaderSize, 0xEE);
  PutInt16(bytes, segy_layout::SampleCountField, count);
  PutInt16(bytes, segy_layout::SampleIntervalField, interval);
  PutInt16(bytes, segy_layout::FormatCodeField, format);
  return bytes;
}

TEST(DecodeBinaryHeader, RefusesInOrderAndWritesOnlyOnSuccess) {
  const TraceFileLayout sentinel{-7, -7.0, -7, true, -7, -7};
  struct Case {
    std::int16_t count, interval, format;
    LoadStatus status;
  };
  const Case cases[] = {
      {0, 0, -1, LoadStatus::BadFormatCode},    {0, 0, 5, LoadStatus::BadFormatCode},
      {0, 0, 1, LoadStatus::BadSampleCount},    {INT16_MIN, 1, 1, LoadStatus::BadSampleCount},
      {1, 0, 1, LoadStatus::BadSampleInterval}, {1, -25536, 1, LoadStatus::BadSampleInterval},
  };
  for (const Case& c : cases) {
    TraceFileLayout layout = sentinel;
    const std::vector<unsigned char> bytes = BinaryHeader(c.count, c.interval, c.format);
    EXPECT_EQ(DecodeBinaryHeader(BinaryHeaderBytes(bytes.data(), bytes.size()), layout), c.status);
    EXPECT_EQ(layout, sentinel);
  }
  TraceFileLayout layout = sentinel;
  const std::vector<unsigned char> twoByte = BinaryHeader(1000, 2000, 3);
  ASSERT_EQ(DecodeBinaryHeader(BinaryHeaderBytes(twoByte.data(), twoByte.size()), layout),
            LoadStatus::Loaded);
  EXPECT_EQ(layout, (TraceFileLayout{1000, 0.002, 3, true, 2240, -7}));
  EXPECT_EQ(RecordOffset(layout, 2), 8080);
  EXPECT_EQ(WholeRecords(layout, 8080 + 2240), 3);
  EXPECT_EQ(WholeRecords(layout, 8080 + 2239), 2);
  EXPECT_EQ(WholeRecords(layout, 3599), 0);
}

TEST(DecodeTraceHeader, FieldsAndFirstSampleTime) {
  std::vector<unsigned char> v(segy_layout::TraceHeaderSize, 0);
  PutInt16(v, segy_layout::TraceIdCodeField, -2);
  PutInt16(v, segy_layout::DelayTimeField, -100);
  PutUint32(v, segy_layout::ExtraDelayField, 50);
  const TraceHeaderValues header = DecodeTraceHeader(TraceHeaderBytes(v.data(), v.size()));
  EXPECT_EQ(header.TraceIdCode, -2);
  EXPECT_EQ(header.DelayTime, -100);
  EXPECT_EQ(header.ExtraDelay, 50);
  EXPECT_DOUBLE_EQ(header.FirstSampleTime, -0.05);
}

// Every length up to a few vector widths and every start offset, so that the widening's
// vector body, its tail and unaligned sources all meet the scalar rule.
TEST(DecodeSamples, TwoByteWideningMatchesTheScalarRuleAtAnyLengthAndAlignment) {
  std::vector<unsigned char> raw(2 * 100 + 8);
  for (std::size_t i = 0; i < raw.size(); ++i) {
    raw[i] = static_cast<unsigned char>(i * 37 + 11);
  }
  for (std::size_t start = 0; start < 4; ++start) {
    for (std::size_t n = 0; n <= 100; ++n) {
      std::vector<float> samples(n + 1, -7.0F);
      DecodeSamples(std::span(raw.data() + start, 2 * n), true, std::span(samples.data(), n));
      for (std::size_t i = 0; i < n; ++i) {
        const auto bits =
            static_cast<std::uint16_t>(raw[start + 2 * i] | (raw[start + 2 * i + 1] << 8));
        ASSERT_EQ(samples[i], static_cast<float>(static_cast<std::int16_t>(bits)))
            << start << " " << n << " " << i;
      }
      ASSERT_EQ(samples[n], -7.0F);
    }
  }
}

TEST(DeadTraceRule, NegativeAndTwoAreDeadAndRefusedOnlyWhenAsked) {
  for (const std::int16_t code :
       {std::int16_t{INT16_MIN}, std::int16_t{-1}, std::int16_t{0}, std::int16_t{1},
        std::int16_t{2}, std::int16_t{3}, std::int16_t{INT16_MAX}}) {
    const bool dead = code < 0 || code == 2;
    EXPECT_EQ(IsDeadTrace(code), dead) << code;
    EXPECT_EQ(ApplyDeadTraceRule(DeadTraceCheck::Refuse, code),
              dead ? LoadStatus::DeadTrace : LoadStatus::Loaded);
    EXPECT_EQ(ApplyDeadTraceRule(DeadTraceCheck::Skip, code), LoadStatus::Loaded);
  }
}

} // namespace
