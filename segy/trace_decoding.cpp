#include "segy/trace_decoding.h"

#include <bit>
#include <cstring>

#include "segy/little_endian.h"

using namespace segy_layout;

namespace {

// The widening is most of a two-byte load's cost beyond the read itself: the buffers never
// overlap, so it vectorises, in the widest registers the processor has.
__attribute__((target_clones("arch=x86-64-v4", "avx2", "default"))) void
WidenTwoByteSamples(const unsigned char* __restrict raw, float* __restrict samples,
                    std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    samples[i] = ReadInt16(raw + 2 * i);
  }
}

} // namespace

LoadStatus DecodeBinaryHeader(BinaryHeaderBytes bytes, TraceFileLayout& layout) {
  const std::int16_t sampleCount = ReadInt16(bytes.data() + SampleCountField);
  const std::int16_t formatCode = ReadInt16(bytes.data() + FormatCodeField);
  const std::int16_t intervalMicroseconds = ReadInt16(bytes.data() + SampleIntervalField);
  if (formatCode < MinFormatCode || formatCode > MaxFormatCode) {
    return LoadStatus::BadFormatCode;
  }
  if (sampleCount <= 0) {
    return LoadStatus::BadSampleCount;
  }
  if (intervalMicroseconds <= 0) {
    return LoadStatus::BadSampleInterval;
  }
  const bool twoByteSamples = formatCode == TwoByteFormatCode;
  layout.SampleCount = sampleCount;
  layout.SampleInterval =
      static_cast<double>(static_cast<long double>(intervalMicroseconds) * 1e-6);
  layout.FormatCode = formatCode;
  layout.TwoByteSamples = twoByteSamples;
  layout.RecordLength = TraceHeaderSize + sampleCount * SampleWidth(twoByteSamples);
  return LoadStatus::Loaded;
}

TraceHeaderValues DecodeTraceHeader(TraceHeaderBytes bytes) {
  TraceHeaderValues header;
  header.TraceIdCode = ReadInt16(bytes.data() + TraceIdCodeField);
  header.DelayTime = ReadInt16(bytes.data() + DelayTimeField);
  header.ExtraDelay = ReadInt32(bytes.data() + ExtraDelayField);
  // Summed in 64 bits: an extreme extra delay must not overflow.
  const std::int64_t delaySum = std::int64_t{header.DelayTime} + header.ExtraDelay;
  header.FirstSampleTime = static_cast<double>(static_cast<long double>(delaySum) * 0.001);
  return header;
}

void DecodeSamples(std::span<const unsigned char> raw, bool twoByteSamples,
                   std::span<float> samples) {
  if (twoByteSamples) {
    WidenTwoByteSamples(raw.data(), samples.data(), samples.size());
  } else if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(samples.data(), raw.data(), samples.size_bytes());
  } else {
    for (std::size_t i = 0; i < samples.size(); ++i) {
      samples[i] = ReadFloat32(&raw[4 * i]);
    }
  }
}

void DecodeFourByteSamplesInPlace(std::span<float> samples) {
  if constexpr (std::endian::native != std::endian::little) {
    for (float& sample : samples) {
      unsigned char bytes[4];
      std::memcpy(bytes, &sample, 4);
      sample = ReadFloat32(bytes);
    }
  }
}

bool IsDeadTrace(std::int16_t traceIdCode) {
  return traceIdCode < 0 || traceIdCode == 2;
}

LoadStatus ApplyDeadTraceRule(DeadTraceCheck check, std::int16_t traceIdCode) {
  return check == DeadTraceCheck::Refuse && IsDeadTrace(traceIdCode) ? LoadStatus::DeadTrace
                                                                     : LoadStatus::Loaded;
}
