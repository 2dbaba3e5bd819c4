// The trace decoding and the spectrum set-up, differentially: every input describes one
// trace of a little-endian SEG-Y file compactly, the decoding of segy/ runs in memory in the
// loader's order, and its outcome and every sample bit must agree with a deliberately simple
// decoding written here from the header fields. The spectrum's limit decision must agree with
// the segment-length table, also written here.
//
// Input, little-endian, a 32-byte preamble and fill bytes:
//   0      bit 0: refuse dead traces; bit 1: the file ends inside the binary header
//   1      int8: bytes the file runs past (or, negative, stops short of) the end of the record
//   2..3   samples per trace   4..5 sample interval (us)   6..7 format code   (all int16)
//   8..11  trace number (int32)   12..15 start time, 16..19 end time (float bits)
//   20..23 sub-window count (int32)
//   24..25 trace identification code (int16)   26..27 delay (int16)   28..31 extra delay (int32)
//   32..   fill: repeated over both headers, then the fields above are put in, and repeated
//          over the samples; no fill means zeros
// Only the binary header and the one record are held: a trace far into a large file costs
// no more than the first. The same trace is then read by TraceLoader::Load and TraceFile from
// one sparse file in memory per process, so the reading and the order of its refusals are
// checked too, without a file on disk.
//
// Seeds (fuzz/seeds/fuzz_trace_loader, made by fuzz/fuzz_trace_loader_seeds.py): four_byte,
// two_byte_window, dead_refused, nan_samples, past_end, short_header, full_length_too_long (32767
// samples, M = 16384), full_length_m8192, many_windows (K = 31, M = 512), and limit_n<N>_k<K>:
// windows of N samples with K sub-windows on both sides of the limit, for every M.

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "segy/loaded_trace.h"
#include "segy/sample_range.h"
#include "segy/trace_decoding.h"
#include "segy/trace_file.h"
#include "segy/trace_loader.h"
#include "spectrum/trace_spectrum.h"

namespace {

// The loops over every sample carry no coverage probes: a probe per sample would cost
// most of the time and tell the fuzzer nothing the samples' values could steer.
#define KIT_NO_COVERAGE __attribute__((no_sanitize("coverage")))

constexpr std::size_t Preamble = 32;

void Check(bool condition) {
  if (!condition) {
    __builtin_trap();
  }
}

// The reference's own reading of the format, from the documented offsets.
namespace reference {

constexpr std::size_t FirstRecordAt = 3600;
constexpr std::size_t IntervalAt = 16, CountAt = 20, FormatAt = 24;
constexpr std::size_t IdCodeAt = 28, DelayAt = 108, ExtraDelayAt = 212;
constexpr std::size_t TraceHeaderLength = 240;

KIT_NO_COVERAGE std::uint32_t U32(const unsigned char* p) {
  return p[0] | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) |
         (std::uint32_t{p[3]} << 24);
}
KIT_NO_COVERAGE std::int16_t I16(const unsigned char* p) {
  return static_cast<std::int16_t>(p[0] | (p[1] << 8));
}

// The segment half-length for h, as the table of the spectrum set-up gives it.
std::int64_t SegmentHalfLength(std::int64_t h) {
  if (h <= 511)
    return 512;
  if (h <= 1023)
    return 1024;
  if (h <= 2047)
    return 2048;
  if (h <= 4095)
    return 4096;
  if (h <= 8191)
    return 8192;
  return 16384;
}

std::int32_t Truncate(long double q) {
  if (!(q > -2147483648.0L))
    return INT32_MIN;
  if (!(q < 2147483647.0L))
    return INT32_MAX;
  return static_cast<std::int32_t>(q);
}

} // namespace reference

KIT_NO_COVERAGE bool SamplesAgree(std::span<const float> samples,
                                  std::span<const unsigned char> raw, bool twoByte) {
  const std::size_t width = twoByte ? 2 : 4;
  bool agree = true;
  const float* decoded = samples.data();
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const unsigned char* p = raw.data() + i * width;
    const std::uint32_t bits =
        twoByte ? std::bit_cast<std::uint32_t>(static_cast<float>(reference::I16(p)))
                : reference::U32(p);
    agree &= std::bit_cast<std::uint32_t>(decoded[i]) == bits;
  }
  return agree;
}

KIT_NO_COVERAGE bool AllFinite(std::span<const float> samples) {
  bool finite = true;
  for (const float x : samples) {
    finite &= std::isfinite(x);
  }
  return finite;
}

KIT_NO_COVERAGE bool AllBelow(std::span<const float> samples, float bound) {
  bool below = true;
  for (const float x : samples) {
    below &= std::fabs(x) <= bound;
  }
  return below;
}

// One edge for each segment length, accepted or refused, so that the corpus keeps an input
// for every one of them.
void NoteDecision(std::int64_t m, bool tooLong) {
  // Each branch marks its own spot, so that they cannot fold into one table lookup.
#define KIT_MARK(what) asm volatile("# " what)
  if (tooLong) {
    switch (m) {
    case 512:
      KIT_MARK("refused 512");
      break;
    case 1024:
      KIT_MARK("refused 1024");
      break;
    case 2048:
      KIT_MARK("refused 2048");
      break;
    case 4096:
      KIT_MARK("refused 4096");
      break;
    case 8192:
      KIT_MARK("refused 8192");
      break;
    default:
      KIT_MARK("refused 16384");
      break;
    }
  } else {
    switch (m) {
    case 512:
      KIT_MARK("accepted 512");
      break;
    case 1024:
      KIT_MARK("accepted 1024");
      break;
    case 2048:
      KIT_MARK("accepted 2048");
      break;
    case 4096:
      KIT_MARK("accepted 4096");
      break;
    case 8192:
      KIT_MARK("accepted 8192");
      break;
    default:
      KIT_MARK("accepted 16384");
      break;
    }
  }
#undef KIT_MARK
}

// The file the loader reads: sparse, so only the binary header and the record take memory.
class MemoryFile {
public:
  MemoryFile() : fd_(::memfd_create("fuzz-trace-loader", MFD_CLOEXEC)) {
    Check(fd_ >= 0);
    path_ = "/proc/self/fd/" + std::to_string(fd_);
  }
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;
  ~MemoryFile() { ::close(fd_); }

  // size bytes of zeros with the pieces put in, each cut at the end of the file.
  void Write(std::int64_t size, std::span<const unsigned char> binary, std::int64_t recordAt,
             std::span<const unsigned char> record) const {
    Check(::ftruncate(fd_, 0) == 0 && ::ftruncate(fd_, size) == 0);
    Put(binary, 3200, size);
    Put(record, recordAt, size);
  }
  [[nodiscard]] const std::string& Path() const { return path_; }

private:
  void Put(std::span<const unsigned char> bytes, std::int64_t at, std::int64_t size) const {
    const std::int64_t n =
        std::min<std::int64_t>(static_cast<std::int64_t>(bytes.size()), size - at);
    if (n > 0) {
      Check(::pwrite(fd_, bytes.data(), static_cast<std::size_t>(n), at) == n);
    }
  }
  int fd_;
  std::string path_;
};

// Both traces alike in every field and in the bits of their first samples.
KIT_NO_COVERAGE bool SameTrace(const LoadedTrace& a, const LoadedTrace& b,
                               std::size_t samples = MaxTraceSamples) {
  return a.SampleCount == b.SampleCount &&
         std::bit_cast<std::uint64_t>(a.SampleInterval) ==
             std::bit_cast<std::uint64_t>(b.SampleInterval) &&
         a.FormatCode == b.FormatCode && a.TwoByteSamples == b.TwoByteSamples &&
         a.RecordLength == b.RecordLength && a.TraceIdCode == b.TraceIdCode &&
         a.DelayTime == b.DelayTime && a.ExtraDelay == b.ExtraDelay &&
         std::bit_cast<std::uint64_t>(a.FirstSampleTime) ==
             std::bit_cast<std::uint64_t>(b.FirstSampleTime) &&
         a.FirstIndex == b.FirstIndex && a.LastIndex == b.LastIndex &&
         std::memcmp(a.Samples.data(), b.Samples.data(), samples * sizeof(float)) == 0;
}

KIT_NO_COVERAGE void Tile(std::span<unsigned char> out, std::span<const std::uint8_t> fill) {
  if (fill.empty()) {
    std::memset(out.data(), 0, out.size());
    return;
  }
  for (std::size_t i = 0; i < out.size(); i += fill.size()) {
    std::memcpy(out.data() + i, fill.data(), std::min(fill.size(), out.size() - i));
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < Preamble) {
    return 0;
  }
  using namespace reference;
  const std::span<const std::uint8_t> fill(data + Preamble, size - Preamble);
  const bool refuseDead = (data[0] & 1) != 0;
  const bool shortHeader = (data[0] & 2) != 0;
  const auto sizeAdjust = static_cast<std::int8_t>(data[1]);
  const auto traceNumber = static_cast<std::int32_t>(U32(data + 8));
  const float startTime = std::bit_cast<float>(U32(data + 12));
  const float endTime = std::bit_cast<float>(U32(data + 16));
  const auto subWindows = static_cast<std::int32_t>(U32(data + 20));

  // The two pieces of the file that are read: the binary header and the record.
  static std::vector<unsigned char> binary(400);
  static std::vector<unsigned char> record(TraceHeaderLength + 4 * 32767);
  Tile(binary, fill);
  std::memcpy(&binary[IntervalAt], data + 4, 2);
  std::memcpy(&binary[CountAt], data + 2, 2);
  std::memcpy(&binary[FormatAt], data + 6, 2);
  const std::int16_t count = I16(&binary[CountAt]);
  const std::int16_t interval = I16(&binary[IntervalAt]);
  const std::int16_t format = I16(&binary[FormatAt]);
  const bool twoByte = format == 3;
  const std::int64_t width = twoByte ? 2 : 4;
  const std::int64_t recordLength = 240 + std::int64_t{count} * width;

  // What the simple decoding expects, in the order a load tests it.
  LoadStatus expected = LoadStatus::Loaded;
  std::int64_t recordAt = 0;
  std::int64_t fileSize = static_cast<std::int64_t>(FirstRecordAt) + std::max(0, int{sizeAdjust});
  if (shortHeader) {
    expected = LoadStatus::HeaderReadFailed;
    fileSize = static_cast<std::int64_t>(FirstRecordAt) - 1 - (data[1] & 0x7F);
  } else if (format < 0 || format > 4) {
    expected = LoadStatus::BadFormatCode;
  } else if (count <= 0) {
    expected = LoadStatus::BadSampleCount;
  } else if (interval <= 0) {
    expected = LoadStatus::BadSampleInterval;
  } else if (traceNumber < 0) {
    expected = LoadStatus::BadTraceNumber;
  } else {
    recordAt = static_cast<std::int64_t>(FirstRecordAt) + std::int64_t{traceNumber} * recordLength;
    fileSize = recordAt + recordLength + sizeAdjust;
    if (sizeAdjust < 0) {
      expected = LoadStatus::PastEndOfFile;
    }
  }
  const std::size_t recordBytes = recordLength > 0 ? static_cast<std::size_t>(recordLength) : 0;
  if (expected == LoadStatus::Loaded || expected == LoadStatus::PastEndOfFile) {
    Tile(std::span(record).first(TraceHeaderLength), fill);
    std::memcpy(&record[IdCodeAt], data + 24, 2);
    std::memcpy(&record[DelayAt], data + 26, 2);
    std::memcpy(&record[ExtraDelayAt], data + 28, 4);
    Tile(std::span(record).subspan(TraceHeaderLength, recordBytes - TraceHeaderLength), fill);
    const std::int16_t idCode = I16(&record[IdCodeAt]);
    if (expected == LoadStatus::Loaded && refuseDead && (idCode < 0 || idCode == 2)) {
      expected = LoadStatus::DeadTrace;
    }
  }

  // The decoding under test, composed as the loader composes it.
  static const auto trace = std::make_unique<LoadedTrace>();
  TraceFileLayout layout;
  TraceHeaderValues header;
  const LoadStatus status = [&] {
    if (fileSize < static_cast<std::int64_t>(FirstRecordAt)) {
      return LoadStatus::HeaderReadFailed;
    }
    if (const LoadStatus decoded =
            DecodeBinaryHeader(BinaryHeaderBytes(binary.data(), binary.size()), layout);
        decoded != LoadStatus::Loaded) {
      return decoded;
    }
    if (traceNumber < 0) {
      return LoadStatus::BadTraceNumber;
    }
    if (traceNumber >= WholeRecords(layout, fileSize)) {
      return LoadStatus::PastEndOfFile;
    }
    Check(layout.RecordLength == recordLength && layout.TwoByteSamples == twoByte);
    Check(RecordOffset(layout, traceNumber) + layout.RecordLength + sizeAdjust == fileSize);
    header = DecodeTraceHeader(TraceHeaderBytes(record.data(), TraceHeaderLength));
    return ApplyDeadTraceRule(refuseDead ? DeadTraceCheck::Refuse : DeadTraceCheck::Skip,
                              header.TraceIdCode);
  }();
  Check(status == expected);

  // The real reading of the same file. A sentinel trace shows that a refusal writes nothing.
  static const auto sentinel = [] {
    auto t = std::make_unique<LoadedTrace>();
    t->Samples.fill(-7.0F);
    t->SampleCount = t->FirstIndex = t->LastIndex = -7;
    return t;
  }();
  static const auto loaded = std::make_unique<LoadedTrace>();
  static const MemoryFile file;
  const bool recordPresent = expected == LoadStatus::Loaded ||
                             expected == LoadStatus::PastEndOfFile ||
                             expected == LoadStatus::DeadTrace;
  file.Write(fileSize, binary, recordAt, std::span(record).first(recordPresent ? recordBytes : 0));
  *loaded = *sentinel;
  const DeadTraceCheck check = refuseDead ? DeadTraceCheck::Refuse : DeadTraceCheck::Skip;
  Check(TraceLoader::Load(file.Path(), traceNumber, startTime, endTime, check, *loaded) ==
        expected);
  if (expected != LoadStatus::Loaded) {
    Check(SameTrace(*loaded, *sentinel));
  }
  // The range reader gives the same record, dead or not.
  TraceHeaderValues rangeHeader;
  static std::vector<float> rangeSamples(32767);
  if (recordPresent) {
    TraceFile reader;
    Check(reader.Open(file.Path()) == LoadStatus::Loaded);
    const bool inside = expected != LoadStatus::PastEndOfFile;
    Check(reader.ReadTraces(traceNumber, 1, std::span(&rangeHeader, 1),
                            std::span(rangeSamples).first(static_cast<std::size_t>(count))) ==
          (inside ? LoadStatus::Loaded : LoadStatus::PastEndOfFile));
  }
  if (status != LoadStatus::Loaded) {
    return 0;
  }
  const std::span<float> samples(trace->Samples.data(), static_cast<std::size_t>(count));
  DecodeSamples(std::span(record).subspan(TraceHeaderLength), twoByte, samples);
  Check(SamplesAgree(samples, std::span(record).subspan(TraceHeaderLength), twoByte));
  Check(header.TraceIdCode == I16(&record[IdCodeAt]) && header.DelayTime == I16(&record[DelayAt]) &&
        header.ExtraDelay == static_cast<std::int32_t>(U32(&record[ExtraDelayAt])));
  // Wide arithmetic with the constants as doubles, as everywhere in the kit.
  const long double firstTime = (static_cast<long double>(header.DelayTime) + header.ExtraDelay) *
                                static_cast<long double>(0.001);
  Check(header.FirstSampleTime == static_cast<double>(firstTime));
  Check(layout.SampleInterval == static_cast<double>(interval * static_cast<long double>(1e-6)));

  // The time window, by the rule: a window under 0.0001 s is the whole trace.
  const SampleIndexRange range = SampleRange(startTime, endTime, header.FirstSampleTime,
                                             layout.SampleInterval, layout.SampleCount);
  std::int32_t first = 0;
  std::int32_t last = count - 1;
  if (static_cast<long double>(endTime) - startTime >= static_cast<long double>(0.0001)) {
    const long double dt = layout.SampleInterval;
    const long double t0 = header.FirstSampleTime;
    first = std::max(0, Truncate((static_cast<long double>(startTime) - t0) / dt + 0.5L));
    last = std::min<std::int32_t>(count - 1,
                                  Truncate((static_cast<long double>(endTime) - t0) / dt + 0.5L));
  }
  Check(range.FirstIndex == first && range.LastIndex == last);

  trace->SampleCount = layout.SampleCount;
  trace->SampleInterval = layout.SampleInterval;
  trace->FormatCode = layout.FormatCode;
  trace->TwoByteSamples = layout.TwoByteSamples;
  trace->RecordLength = layout.RecordLength;
  trace->TraceIdCode = header.TraceIdCode;
  trace->DelayTime = header.DelayTime;
  trace->ExtraDelay = header.ExtraDelay;
  trace->FirstSampleTime = header.FirstSampleTime;
  trace->FirstIndex = range.FirstIndex;
  trace->LastIndex = range.LastIndex;
  Check(SameTrace(*loaded, *trace, samples.size()));
  Check(rangeHeader == header &&
        std::memcmp(rangeSamples.data(), trace->Samples.data(), samples.size_bytes()) == 0);

  // The spectrum's limit, from the segment-length table.
  const std::int64_t k = std::max(1, subWindows);
  const std::int64_t n = std::int64_t{last} - first + 1;
  const auto h =
      static_cast<std::int64_t>(static_cast<long double>(n) / static_cast<long double>(2 * k + 1) +
                                static_cast<long double>(0.99999));
  const std::int64_t m = SegmentHalfLength(h);
  const std::int64_t runLength = (2 * k + 1) * m;
  const bool tooLong = runLength > 32768;
  NoteDecision(m, tooLong);
  const std::span<const float> window =
      n >= 1 ? samples.subspan(static_cast<std::size_t>(first), static_cast<std::size_t>(n))
             : std::span<const float>();
  const bool finite = AllFinite(window);
  const bool moderate = AllBelow(window, 1e12F);

  std::int32_t windows = subWindows;
  bool ran = true;
  if (tooLong) {
    Check(ComputeTraceSpectrum(*trace, windows).Outcome == SpectrumOutcome::TooLong);
  } else if (runLength <= 1536) {
    // Small enough to run whole.
    const TraceSpectrum spectrum = ComputeTraceSpectrum(*trace, windows);
    if (!finite) {
      Check(spectrum.Outcome == SpectrumOutcome::NonFiniteSamples);
    } else if (moderate) {
      Check(spectrum.Outcome == SpectrumOutcome::Computed);
    }
    if (spectrum.Outcome == SpectrumOutcome::Computed) {
      Check(static_cast<std::int64_t>(spectrum.Points.size()) == m);
      const long double df = 1.0L / (2.0L * static_cast<long double>(m) * layout.SampleInterval);
      Check(spectrum.Points[0].x == 0.0 &&
            std::fabs(spectrum.Points[1].x - static_cast<double>(df)) <=
                1e-12 * static_cast<double>(df));
      for (const SpectrumPoint& point : spectrum.Points) {
        Check(std::isfinite(point.y) && point.y >= 0.0);
      }
    } else {
      Check(spectrum.Points.empty());
    }
  } else if (n >= 1) {
    // Too long to estimate here: a NaN at the window's start stops the set-up right after
    // the limit, so only the decision is checked.
    const float kept = trace->Samples[static_cast<std::size_t>(first)];
    trace->Samples[static_cast<std::size_t>(first)] = std::nanf("");
    Check(ComputeTraceSpectrum(*trace, windows).Outcome == SpectrumOutcome::NonFiniteSamples);
    trace->Samples[static_cast<std::size_t>(first)] = kept;
  } else {
    ran = false; // an empty window of many transforms: accepted, and nothing else to decide
  }
  Check(!ran || windows == k);
  return 0;
}
