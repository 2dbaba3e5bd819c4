#include "segyconv/source_layout.h"

#include <bit>
#include <cmath>
#include <cstdio>

#include "segy/segy_standard.h"

namespace segyconv {

using namespace segy_standard;

namespace {

LayoutOutcome Refuse(std::string message, LayoutRefusal why = LayoutRefusal::Other) {
  return {std::nullopt, std::move(message), why, 0};
}

LayoutOutcome AlreadyPcFormat(std::int64_t code) {
  LayoutOutcome pc = Refuse("it is already in PC format (little-endian, data sample format code " +
                                std::to_string(code) +
                                " at bytes 3225-3226, no byte-order constant at bytes "
                                "3297-3300): Wavoscan reads it as it is",
                            LayoutRefusal::PcFormat);
  pc.FormatCode = code;
  return pc;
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
    return AlreadyPcFormat(littleCode);
  } else if (IsStandardCode(littleCode) || overrides.FormatCode) {
    layout.Order = ByteOrder::LittleEndian;
  } else {
    return Refuse("its byte order cannot be determined: the data sample format code (bytes "
                  "3225-3226) reads " +
                      std::to_string(bigCode) + " big-endian and " + std::to_string(littleCode) +
                      " little-endian, neither a format of the standard, and bytes 3297-3300 "
                      "hold no byte-order constant",
                  LayoutRefusal::ByteOrderUnknown);
  }
  // Saying little-endian does not say IBM: the PC format is little-endian too.
  if (overrides.Order == ByteOrder::LittleEndian && !overrides.FormatCode &&
      littleConstant != ByteOrderConstant && IsPcFormatCode(littleCode)) {
    return AlreadyPcFormat(littleCode);
  }
  const ByteOrder order = layout.Order;
  const std::string orderName = ByteOrderName(order);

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
    return Refuse("the data sample format code (bytes 3225-3226) is " + std::to_string(code) +
                  " (" + orderName + "), not a format of the standard");
  }
  if (layout.Format->OutputCode == 0) {
    return Refuse("data sample format code " + std::to_string(code) + " (" + layout.Format->Name +
                  ", bytes 3225-3226) cannot be converted");
  }

  layout.SampleCount = static_cast<int>(LoadUnsigned(binary, binary_field::SampleCount, order));
  layout.SampleInterval =
      static_cast<int>(LoadUnsigned(binary, binary_field::SampleInterval, order));
  const bool rev2 = layout.MajorRevision >= 2;
  if (layout.SampleCount == 0 && rev2) {
    const std::int64_t extended = LoadSigned(binary, binary_field::ExtendedSampleCount, order);
    if (extended > MaxSampleCount) {
      return Refuse("the extended samples per data trace (bytes 3269-3272) is " +
                    std::to_string(extended) + ", above the " + std::to_string(MaxSampleCount) +
                    " samples Wavoscan reads");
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
        char value[40];
        std::snprintf(value, sizeof value, "%.17g", extended);
        return Refuse(std::string("the extended sample interval (bytes 3273-3280) is ") + value +
                      " microseconds, not a whole number from 1 to " +
                      std::to_string(MaxSampleInterval) + " as Wavoscan reads it");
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
        return Refuse("the byte offset of the first trace (bytes 3521-3528) is " +
                      std::to_string(offset) + ", not a place after the headers");
      }
      layout.FirstTraceOffset = static_cast<std::int64_t>(offset);
      layout.ExtendedTextualHeaders = static_cast<int>(
          (layout.FirstTraceOffset - FirstTraceOffset) / ExtendedTextualHeaderSize);
    } else if (extended == -1) {
      layout.ExtendedHeadersUntilEndText = true;
    } else if (extended < 0) {
      return Refuse("the number of extended textual headers (bytes 3505-3506) is " +
                    std::to_string(extended) + ", neither a count nor -1 (variable)");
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
      return Refuse("every trace has " + std::to_string(additional) +
                    " additional trace headers (bytes 3507-3510); Wavoscan reads traces with "
                    "one 240-byte header only");
    }
    const std::int64_t trailers = LoadSigned(binary, binary_field::DataTrailerStanzas, order);
    if (trailers != 0) {
      const std::uint64_t traces = LoadUnsigned(binary, binary_field::TracesInFile, order);
      if (traces == 0) {
        return Refuse("the file ends with data trailer stanzas (bytes 3529-3532) but does not "
                      "say how many traces precede them (bytes 3513-3520)");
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
  const char* countWhere = layout.CountFromTraceHeader     ? "the binary header (bytes 3221-3222) "
                                                             "holds 0 and the first trace header "
                                                             "(bytes 115-116) holds"
                           : layout.CountFromExtendedField ? "the extended samples per data "
                                                             "trace (bytes 3269-3272) is"
                                                           : "the samples per data trace "
                                                             "(bytes 3221-3222) is";
  if (layout.SampleCount == 0) {
    return Refuse(std::string("it has no sample count: ") + countWhere + " 0" +
                  (trace == nullptr ? " and there is no trace to take it from" : ""));
  }
  if (layout.SampleCount > MaxSampleCount) {
    return Refuse(std::string(countWhere) + " " + std::to_string(layout.SampleCount) +
                  ", above the " + std::to_string(MaxSampleCount) +
                  " samples per trace Wavoscan reads");
  }
  const char* intervalWhere =
      layout.IntervalFromTraceHeader
          ? "the binary header (bytes 3217-3218) holds 0 and the first trace header (bytes "
            "117-118) holds"
      : layout.IntervalFromExtendedField ? "the extended sample interval (bytes 3273-3280) is"
                                         : "the sample interval (bytes 3217-3218) is";
  if (layout.SampleInterval == 0) {
    return Refuse(std::string("it has no sample interval: ") + intervalWhere + " 0" +
                  (trace == nullptr ? " and there is no trace to take it from" : ""));
  }
  if (layout.SampleInterval > MaxSampleInterval) {
    return Refuse(std::string(intervalWhere) + " " + std::to_string(layout.SampleInterval) +
                  " microseconds, above the " + std::to_string(MaxSampleInterval) +
                  " Wavoscan reads");
  }
  return {layout, {}};
}

} // namespace segyconv
