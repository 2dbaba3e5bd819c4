#include "segyconv/source_layout.h"

#include <bit>
#include <cmath>
#include <cstdio>

#include "segy/segy_standard.h"

namespace segyconv {

using namespace segy_standard;

namespace {

LayoutOutcome Refuse(Refusal why, const SourceLayout& layout, std::int64_t value = 0,
                     std::int64_t second = 0) {
  LayoutOutcome outcome;
  outcome.Refused = RefusalOf(why, layout);
  outcome.Refused.Value = value;
  outcome.Refused.Second = second;
  return outcome;
}

// Only codes of the standard count as evidence of an order.
bool IsStandardCode(std::int64_t code) {
  return FindSampleFormat(code) != nullptr;
}

// Wavoscan reads little-endian files with these codes as they are.
bool IsPcFormatCode(std::int64_t code) {
  return code == 0 || code == IeeeOutputCode || code == Int16OutputCode;
}

} // namespace

RefusalFacts RefusalOf(Refusal why, const SourceLayout& l) {
  RefusalFacts r;
  r.Why = why;
  r.Order = l.Order;
  r.SampleCount = l.SampleCount;
  r.SampleInterval = l.SampleInterval;
  r.CountFromTraceHeader = l.CountFromTraceHeader;
  r.IntervalFromTraceHeader = l.IntervalFromTraceHeader;
  r.CountFromExtendedField = l.CountFromExtendedField;
  r.IntervalFromExtendedField = l.IntervalFromExtendedField;
  r.ExtendedTextualHeaders = l.ExtendedTextualHeaders;
  r.FirstTraceOffset = l.FirstTraceOffset;
  r.SampleWidth = l.Format != nullptr ? l.Format->Width : 0;
  return r;
}

std::int64_t SourceLayout::InputRecordLength() const {
  return TraceHeaderSize + std::int64_t{SampleCount} * Format->Width;
}

std::int64_t SourceLayout::OutputRecordLength() const {
  return TraceHeaderSize + std::int64_t{SampleCount} * OutputWidth(Format->OutputCode);
}

LayoutOutcome ReadBinaryHeader(const unsigned char* binary, const Overrides& overrides) {
  const std::int64_t bigCode = LoadSigned(binary, binary_field::FormatCode, ByteOrder::BigEndian);
  const std::int64_t littleCode =
      LoadSigned(binary, binary_field::FormatCode, ByteOrder::LittleEndian);
  const std::uint64_t bigConstant =
      LoadUnsigned(binary, binary_field::ByteOrder, ByteOrder::BigEndian);
  const std::uint64_t littleConstant =
      LoadUnsigned(binary, binary_field::ByteOrder, ByteOrder::LittleEndian);

  SourceLayout layout;
  if (overrides.Order) {
    layout.Order = *overrides.Order;
    layout.Evidence = OrderEvidence::Override;
  } else if (bigConstant == ByteOrderConstant || littleConstant == ByteOrderConstant) {
    layout.Order =
        bigConstant == ByteOrderConstant ? ByteOrder::BigEndian : ByteOrder::LittleEndian;
    layout.Evidence = OrderEvidence::ByteOrderConstant;
  } else if (IsStandardCode(bigCode)) {
    layout.Order = ByteOrder::BigEndian;
  } else if (IsPcFormatCode(littleCode) && !overrides.FormatCode) {
    return Refuse(Refusal::PcFormat, layout, littleCode);
  } else if (IsStandardCode(littleCode) || overrides.FormatCode) {
    layout.Order = ByteOrder::LittleEndian;
  } else {
    return Refuse(Refusal::ByteOrderUnknown, layout, bigCode, littleCode);
  }
  // Saying little-endian does not say IBM: the PC format is little-endian too.
  if (overrides.Order == ByteOrder::LittleEndian && !overrides.FormatCode &&
      littleConstant != ByteOrderConstant && IsPcFormatCode(littleCode)) {
    return Refuse(Refusal::PcFormat, layout, littleCode);
  }
  const ByteOrder order = layout.Order;

  // One byte each in revision 2; a little-endian writer of revision 1's 16-bit field puts
  // the major number second.
  const unsigned char* revision = binary + binary_field::Revision.Offset;
  layout.MajorRevision =
      revision[0] == 0 && order == ByteOrder::LittleEndian ? revision[1] : revision[0];

  const std::int64_t code =
      overrides.FormatCode.value_or(order == ByteOrder::BigEndian ? bigCode : littleCode);
  layout.FormatOverridden = overrides.FormatCode.has_value();
  layout.Format = FindSampleFormat(code);
  if (layout.Format == nullptr) {
    return Refuse(Refusal::UnknownFormatCode, layout, code);
  }
  if (layout.Format->OutputCode == 0) {
    return Refuse(Refusal::FormatNotConvertible, layout, code);
  }

  layout.SampleCount = static_cast<int>(LoadUnsigned(binary, binary_field::SampleCount, order));
  layout.SampleInterval =
      static_cast<int>(LoadUnsigned(binary, binary_field::SampleInterval, order));
  const bool rev2 = layout.MajorRevision >= 2;
  if (layout.SampleCount == 0 && rev2) {
    const std::int64_t extended = LoadSigned(binary, binary_field::ExtendedSampleCount, order);
    if (extended > MaxSampleCount) {
      return Refuse(Refusal::ExtendedCountTooLarge, layout, extended);
    }
    if (extended > 0) {
      layout.SampleCount = static_cast<int>(extended);
      layout.CountFromExtendedField = true;
    }
  }

  if (layout.SampleInterval == 0 && rev2) {
    const double extended =
        std::bit_cast<double>(LoadUnsigned(binary, binary_field::ExtendedSampleInterval, order));
    if (extended != 0.0) {
      // The viewer holds whole microseconds in 16 bits; anything else would be a lie.
      if (!(extended >= 1.0 && extended <= MaxSampleInterval) || extended != std::floor(extended)) {
        LayoutOutcome refused = Refuse(Refusal::ExtendedIntervalInvalid, layout);
        refused.Refused.Real = extended;
        return refused;
      }
      layout.SampleInterval = static_cast<int>(extended);
      layout.IntervalFromExtendedField = true;
    }
  }

  layout.FirstTraceOffset = FirstTraceOffset;
  if (layout.MajorRevision >= 1) {
    const std::int64_t extended = LoadSigned(binary, binary_field::ExtendedTextualHeaders, order);
    const std::uint64_t offset =
        rev2 ? LoadUnsigned(binary, binary_field::FirstTraceOffset, order) : 0;
    if (offset != 0) {
      if (offset < static_cast<std::uint64_t>(FirstTraceOffset) || offset > (1ULL << 62)) {
        LayoutOutcome refused = Refuse(Refusal::FirstTraceOffsetInvalid, layout);
        refused.Refused.Unsigned = offset;
        return refused;
      }
      layout.FirstTraceOffset = static_cast<std::int64_t>(offset);
      layout.ExtendedTextualHeaders = static_cast<int>(
          (layout.FirstTraceOffset - FirstTraceOffset) / ExtendedTextualHeaderSize);
    } else if (extended == -1) {
      layout.ExtendedHeadersUntilEndText = true;
    } else if (extended < 0) {
      return Refuse(Refusal::ExtendedHeadersNegative, layout, extended);
    } else {
      layout.ExtendedTextualHeaders = static_cast<int>(extended);
      layout.FirstTraceOffset += extended * ExtendedTextualHeaderSize;
    }
  } else {
    layout.Rev0ExtendedCount =
        static_cast<int>(LoadSigned(binary, binary_field::ExtendedTextualHeaders, order));
  }

  if (rev2) {
    const std::int64_t additional = LoadSigned(binary, binary_field::AdditionalTraceHeaders, order);
    if (additional != 0) {
      return Refuse(Refusal::AdditionalTraceHeaders, layout, additional);
    }
    const std::int64_t trailers = LoadSigned(binary, binary_field::DataTrailerStanzas, order);
    if (trailers != 0) {
      const std::uint64_t traces = LoadUnsigned(binary, binary_field::TracesInFile, order);
      if (traces == 0) {
        return Refuse(Refusal::TrailersWithoutTraceCount, layout);
      }
      layout.TraceLimit = traces;
    }
  }
  return {layout, {}};
}

LayoutOutcome CompleteFromTraceHeader(const SourceLayout& source, const unsigned char* trace) {
  SourceLayout layout = source;
  const ByteOrder order = layout.Order;
  if (layout.SampleCount == 0 && trace != nullptr) {
    layout.SampleCount = static_cast<int>(LoadUnsigned(trace, trace_field::SampleCount, order));
    layout.CountFromTraceHeader = true;
  }
  if (layout.SampleInterval == 0 && trace != nullptr) {
    layout.SampleInterval =
        static_cast<int>(LoadUnsigned(trace, trace_field::SampleInterval, order));
    layout.IntervalFromTraceHeader = true;
  }
  const auto refuse = [&](Refusal why) {
    LayoutOutcome refused = Refuse(why, layout);
    refused.Refused.HasTrace = trace != nullptr;
    return refused;
  };
  if (layout.SampleCount == 0) {
    return refuse(Refusal::NoSampleCount);
  }
  if (layout.SampleCount > MaxSampleCount) {
    return refuse(Refusal::TooManySamples);
  }
  if (layout.SampleInterval == 0) {
    return refuse(Refusal::NoInterval);
  }
  if (layout.SampleInterval > MaxSampleInterval) {
    return refuse(Refusal::IntervalTooLong);
  }
  return {layout, {}};
}

} // namespace segyconv
