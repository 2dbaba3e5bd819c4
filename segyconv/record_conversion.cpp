#include "segyconv/record_conversion.h"

#include <cstring>

#include "segy/segy_standard.h"

namespace segyconv {

using namespace segy_standard;

namespace {

constexpr int ExtraDelayOffset = 212; // what the viewer reads at trace bytes 213-216
static_assert(ExtraDelayOffset == trace_field::DeviceTraceIdentifier.Offset &&
              trace_field::TimeScalar.Offset + trace_field::TimeScalar.Width ==
                  ExtraDelayOffset + 4);

void Put16(unsigned char* header, FieldSlot slot, std::int64_t value) {
  StoreUnsigned(header, slot, ByteOrder::LittleEndian, static_cast<std::uint64_t>(value));
}

} // namespace

bool IsStandardTimeScalar(std::int64_t scalar) {
  switch (scalar < 0 ? -scalar : scalar) {
  case 0:
  case 1:
  case 10:
  case 100:
  case 1000:
  case 10000:
    return true;
  default:
    return false;
  }
}

ScaledDelay ScaleDelay(std::int64_t delay, std::int64_t scalar) {
  if (!IsStandardTimeScalar(scalar) || scalar == 0 || scalar == 1 || scalar == -1) {
    return {delay, false};
  }
  if (scalar > 0) {
    return {delay * scalar, false};
  }
  const std::int64_t divisor = -scalar;
  std::int64_t quotient = delay / divisor;
  std::int64_t rest = delay % divisor;
  if (rest < 0) { // floor division
    --quotient;
    rest += divisor;
  }
  if (2 * rest > divisor || (2 * rest == divisor && (quotient & 1) != 0)) {
    ++quotient;
  }
  return {quotient, rest != 0};
}

TextEncoding ConvertTextualHeader(const unsigned char* in, unsigned char* out) {
  const TextEncoding encoding = DetectTextEncoding(in, TextualHeaderSize);
  TextToAscii(encoding, in, out, TextualHeaderSize);
  return encoding;
}

void ConvertBinaryHeader(const SourceLayout& layout, const unsigned char* in, unsigned char* out) {
  std::memcpy(out, in, BinaryHeaderSize);
  if (layout.Order == ByteOrder::BigEndian) {
    SwapFields(BinaryHeaderFields, static_cast<int>(BinaryHeaderFirst), layout.MajorRevision, out);
  }
  Put16(out, binary_field::FormatCode, layout.Format->OutputCode);
  Put16(out, binary_field::SampleCount, layout.SampleCount);
  Put16(out, binary_field::SampleInterval, layout.SampleInterval);
  Put16(out, binary_field::Revision, 0);
  Put16(out, binary_field::ExtendedTextualHeaders, 0);
  // Unassigned bytes before revision 2, but a reader looks for the constant there.
  StoreUnsigned(out, binary_field::ByteOrder, ByteOrder::LittleEndian, 0);
  if (layout.MajorRevision >= 2) {
    StoreUnsigned(out, binary_field::FirstTraceOffset, ByteOrder::LittleEndian, 0);
    StoreUnsigned(out, binary_field::DataTrailerStanzas, ByteOrder::LittleEndian, 0);
  }
}

std::string OtherLengthRefusal(std::uint64_t count, int layoutCount) {
  const FieldSlot slot = trace_field::SampleCount;
  return "samples in this trace (bytes " + std::to_string(slot.Offset + 1) + "-" +
         std::to_string(slot.Offset + slot.Width) + ") is " + std::to_string(count) +
         ", but the file's traces have " + std::to_string(layoutCount) +
         ", and neither that count nor the traces' own counts lead exactly to the end of the "
         "file (so --pad cannot pad them either)";
}

std::string TraceAt(std::uint64_t trace, std::int64_t offset) {
  return "trace " + std::to_string(trace) + " (at byte " + std::to_string(offset) + ")";
}

bool DisagreesWithLayout(const SourceLayout& layout, const unsigned char* header) {
  const std::uint64_t count = LoadUnsigned(header, trace_field::SampleCount, layout.Order);
  return count != 0 && count != static_cast<std::uint64_t>(layout.SampleCount);
}

RecordOutcome ConvertRecord(const SourceLayout& layout, const unsigned char* in, unsigned char* out,
                            SampleChanges& changes, RecordNotes& notes) {
  const ByteOrder order = layout.Order;
  const bool other = DisagreesWithLayout(layout, in);
  if (other && !layout.TrustRecordLength) {
    return {false, OtherLengthRefusal(LoadUnsigned(in, trace_field::SampleCount, order),
                                      layout.SampleCount)};
  }

  if (order == ByteOrder::BigEndian) {
    const auto& permutation = layout.MajorRevision >= 2 ? TraceHeaderSwapRev2 : TraceHeaderSwapRev1;
    for (std::size_t i = 0; i < permutation.size(); ++i) {
      out[i] = in[permutation[i]];
    }
  } else {
    std::memcpy(out, in, TraceHeaderSize);
  }
  if (layout.Padded) {
    // The record now holds SampleCount samples; a header that said fewer would be stale.
    Put16(out, trace_field::SampleCount, layout.SampleCount);
  }
  const std::int64_t delay = LoadSigned(in, trace_field::DelayTime, order);
  const std::int64_t scalar = LoadSigned(in, trace_field::TimeScalar, order);
  const ScaledDelay scaled = ScaleDelay(delay, scalar);
  notes = {};
  notes.HeldBytes213To216 = std::memcmp(in + ExtraDelayOffset, "\0\0\0\0", 4) != 0;
  notes.DelayRounded = scaled.Rounded;
  notes.OddTimeScalar = !IsStandardTimeScalar(scalar);
  const std::int64_t id = LoadSigned(in, trace_field::TraceIdCode, order);
  notes.Dead = id < 0 || id == 2;
  notes.OtherSampleCount = other && !layout.Padded;
  // |delay × scalar| stays below 2^29, so the difference fits 32 bits.
  StoreUnsigned(out + ExtraDelayOffset, 4, ByteOrder::LittleEndian,
                static_cast<std::uint64_t>(scaled.Milliseconds - delay));

  ConvertSamples(*layout.Format, order, in + TraceHeaderSize, out + TraceHeaderSize,
                 static_cast<std::size_t>(layout.SampleCount), changes);
  return {true, {}};
}

} // namespace segyconv
