#include "segyconv/refusal.h"

#include <cstdio>

#include "segy/sample_formats.h"
#include "segy/segy_standard.h"
#include "segyconv/source_layout.h"

namespace segyconv {

using namespace segy_standard;

namespace {

std::string TraceBytes(FieldSlot slot) {
  return "bytes " + std::to_string(slot.Offset + 1) + "-" +
         std::to_string(slot.Offset + slot.Width);
}
std::string BinaryBytes(FieldSlot slot) {
  const auto first = BinaryHeaderFirst + slot.Offset;
  return "bytes " + std::to_string(first) + "-" + std::to_string(first + slot.Width - 1);
}
std::string N(std::int64_t value) {
  return std::to_string(value);
}

std::string CountWhere(const RefusalFacts& l) {
  if (l.CountFromTraceHeader) {
    return "the binary header (" + BinaryBytes(binary_field::SampleCount) +
           ") holds 0 and the first trace header (" + TraceBytes(trace_field::SampleCount) +
           ") holds";
  }
  if (l.CountFromExtendedField) {
    return "the extended samples per data trace (" +
           BinaryBytes(binary_field::ExtendedSampleCount) + ") is";
  }
  return "the samples per data trace (" + BinaryBytes(binary_field::SampleCount) + ") is";
}

std::string IntervalWhere(const RefusalFacts& l) {
  if (l.IntervalFromTraceHeader) {
    return "the binary header (" + BinaryBytes(binary_field::SampleInterval) +
           ") holds 0 and the first trace header (" + TraceBytes(trace_field::SampleInterval) +
           ") holds";
  }
  if (l.IntervalFromExtendedField) {
    return "the extended sample interval (" + BinaryBytes(binary_field::ExtendedSampleInterval) +
           ") is";
  }
  return "the sample interval (" + BinaryBytes(binary_field::SampleInterval) + ") is";
}

std::string NotSeismicUnix(const RefusalFacts& r) {
  if (!r.SeismicUnixBig) {
    return "";
  }
  return "; nor is it a Seismic Unix file: its first " + N(TraceHeaderSize) +
         " bytes read as a trace header give " + std::to_string(*r.SeismicUnixBig) +
         " big-endian and " + std::to_string(r.SeismicUnixLittle) +
         " little-endian samples in the trace (" + TraceBytes(trace_field::SampleCount) +
         "), and neither makes records of 4-byte samples that fill the file's " + N(r.Size) +
         " bytes";
}

const std::string NoTrace = " and there is no trace to take it from";

} // namespace

std::string RefusalText(const RefusalFacts& r) {
  const RefusalFacts& l = r;
  const std::string code = BinaryBytes(binary_field::FormatCode);
  switch (r.Why) {
  case Refusal::PcFormat: {
    std::string text = "it is already in PC format (little-endian, data sample format code " +
                       N(r.Value) + " at " + code + ", no byte-order constant at " +
                       BinaryBytes(binary_field::ByteOrder) + "): Wavoscan reads it as it is";
    if (r.Test) {
      text += "; its samples do not show IBM floats beyond doubt (" + IbmEvidenceFigures(*r.Test) +
              "); " + IbmOverrideHint;
    }
    return text;
  }
  case Refusal::ByteOrderUnknown:
    return "its byte order cannot be determined: the data sample format code (" + code +
           ") reads " + N(r.Value) + " big-endian and " + N(r.Second) +
           " little-endian, neither a format of the standard, and " +
           BinaryBytes(binary_field::ByteOrder) + " hold no byte-order constant" +
           NotSeismicUnix(r);
  case Refusal::UnknownFormatCode:
    return "the data sample format code (" + code + ") is " + N(r.Value) + " (" +
           ByteOrderName(l.Order) + "), not a format of the standard";
  case Refusal::FormatNotConvertible:
    return "data sample format code " + N(r.Value) + " (" + FindSampleFormat(r.Value)->Name + ", " +
           code + ") cannot be converted";
  case Refusal::ExtendedCountTooLarge:
    return "the extended samples per data trace (" +
           BinaryBytes(binary_field::ExtendedSampleCount) + ") is " + N(r.Value) + ", above the " +
           N(MaxSampleCount) + " samples Wavoscan reads";
  case Refusal::ExtendedIntervalInvalid: {
    char value[40];
    std::snprintf(value, sizeof value, "%.17g", r.Real);
    return "the extended sample interval (" + BinaryBytes(binary_field::ExtendedSampleInterval) +
           ") is " + value + " microseconds, not a whole number from 1 to " + N(MaxSampleInterval) +
           " as Wavoscan reads it";
  }
  case Refusal::FirstTraceOffsetInvalid:
    return "the byte offset of the first trace (" + BinaryBytes(binary_field::FirstTraceOffset) +
           ") is " + std::to_string(r.Unsigned) + ", not a place after the headers";
  case Refusal::ExtendedHeadersNegative:
    return "the number of extended textual headers (" +
           BinaryBytes(binary_field::ExtendedTextualHeaders) + ") is " + N(r.Value) +
           ", neither a count nor -1 (variable)";
  case Refusal::AdditionalTraceHeaders:
    return "every trace has " + N(r.Value) + " additional trace headers (" +
           BinaryBytes(binary_field::AdditionalTraceHeaders) +
           "); Wavoscan reads traces with one " + N(TraceHeaderSize) + "-byte header only";
  case Refusal::TrailersWithoutTraceCount:
    return "the file ends with data trailer stanzas (" +
           BinaryBytes(binary_field::DataTrailerStanzas) +
           ") but does not say how many traces precede them (" +
           BinaryBytes(binary_field::TracesInFile) + ")";
  case Refusal::NoSampleCount:
    return "it has no sample count: " + CountWhere(l) + " 0" + (r.HasTrace ? "" : NoTrace);
  case Refusal::TooManySamples:
    return CountWhere(l) + " " + N(l.SampleCount) + ", above the " + N(MaxSampleCount) +
           " samples per trace Wavoscan reads";
  case Refusal::NoInterval:
    return "it has no sample interval: " + IntervalWhere(l) + " 0" + (r.HasTrace ? "" : NoTrace);
  case Refusal::IntervalTooLong:
    return IntervalWhere(l) + " " + N(l.SampleInterval) + " microseconds, above the " +
           N(MaxSampleInterval) + " Wavoscan reads";
  case Refusal::ShorterThanHeaders:
    return "the file is shorter than its headers: " + N(r.Size) +
           " bytes, where the textual and binary headers alone take " + N(FirstTraceOffset) +
           NotSeismicUnix(r);
  case Refusal::ShorterThanExtendedHeaders:
    return "the file is shorter than its headers: " + N(r.Size) +
           " bytes, where the headers with " + N(l.ExtendedTextualHeaders) +
           " extended textual headers take " + N(l.FirstTraceOffset);
  case Refusal::NoEndText:
    return "the number of extended textual headers (" +
           BinaryBytes(binary_field::ExtendedTextualHeaders) +
           ") is -1 (variable), but none of the " + N(r.Value) +
           " that follow opens with ((SEG: EndText))";
  case Refusal::Rev0HeadersPartlyText:
    return "the binary header counts " + N(r.Value) + " extended textual headers (" +
           BinaryBytes(binary_field::ExtendedTextualHeaders) +
           ", revision 0), but only the first " + N(r.Second) + " of the blocks from byte " +
           N(FirstTraceOffset) +
           " on are text, and with them counted the traces do not fill the file";
  case Refusal::OverridesMisfit: {
    const std::int64_t record = TraceHeaderSize + std::int64_t{l.SampleCount} * l.SampleWidth;
    const std::int64_t data = r.Size - l.FirstTraceOffset;
    return "the overrides give records of " + N(record) + " bytes (" + N(l.SampleCount) +
           " samples of " + N(l.SampleWidth) + " bytes and a " + N(TraceHeaderSize) +
           "-byte header), but the " + N(data) +
           " bytes after the headers are not a whole number of them (" + N(data / record) +
           " records and " + N(data % record) + " bytes)";
  }
  case Refusal::VariableLength:
    return "its traces have differing lengths: samples in this trace (" +
           TraceBytes(trace_field::SampleCount) + ") runs from " + N(r.Value) + " to " +
           N(r.Second) +
           ", and only these counts make the records fill the file; --pad pads every trace "
           "with zeros to the longest";
  case Refusal::LongestTraceTooLong:
    return "its longest trace has " + N(r.Second) + " samples, above the " + N(MaxSampleCount) +
           " samples per trace Wavoscan reads";
  case Refusal::PadBelowLongest:
    return "its traces have differing lengths up to " + N(r.Second) + " samples, more than the " +
           N(l.SampleCount) + " that --samples gives for --pad to pad them to";
  case Refusal::SeismicUnixTooManySamples:
    return "it is a Seismic Unix file of " + N(l.SampleCount) + " samples per trace, above the " +
           N(MaxSampleCount) + " Wavoscan reads";
  case Refusal::SeismicUnixFormat:
    return "it is a Seismic Unix file, whose samples are always 4-byte IEEE floats (format 5); "
           "--format " +
           N(r.Value) + " does not apply to it";
  case Refusal::OverridesContradict:
    return std::string("the overrides change ") + r.Changed +
           ", which none of them names: without them it reads as " + r.OwnReading +
           ", with them as " + r.GivenReading + "; an override replaces only the value it names";
  case Refusal::SeismicUnixBadInterval:
    return "it is a Seismic Unix file whose sample interval (" +
           TraceBytes(trace_field::SampleInterval) + " of the first trace) is " +
           N(l.SampleInterval) + " microseconds, not one from 1 to " + N(MaxSampleInterval) +
           "; --interval gives it";
  }
  return "";
}

} // namespace segyconv
