#pragma once
// A whole SEG-2 file read from its bytes: the file descriptor block with its trace pointers
// and strings, every trace descriptor block with its strings, and where each data block lies.
// Pure functions over a byte span; no files. Byte offsets count from the start of the file.
// Samples are decoded on demand (data_formats.h). A refusal names the byte and the field.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "seg2/keyword_strings.h"
#include "seg2/seg2_standard.h"

namespace seg2 {

// The keywords of the file descriptor block that the kit reads by name.
struct FileKeywords {
  std::optional<std::string> AcquisitionDate; // as written, e.g. "24/OCT/1989"
  std::optional<std::string> AcquisitionTime; // as written, e.g. "14:03:27"
  std::optional<std::string> Units;           // COORDINATE_UNITS or UNITS, in capitals
  std::optional<std::string> Instrument;
  std::vector<std::string> Note; // the lines of every NOTE, in order
};

// The keywords of a trace descriptor block that the kit reads by name.
struct TraceKeywords {
  std::optional<Decimal> SampleInterval;  // seconds
  std::optional<Decimal> Delay;           // seconds, of the first sample after the shot
  std::optional<Decimal> DescalingFactor; // the sample's value times this is its measure
  std::vector<Decimal> ReceiverLocation;  // one to three coordinates: x, y, elevation
  std::vector<Decimal> SourceLocation;
  std::optional<Decimal> ReceiverStationNumber;
  std::optional<Decimal> SourceStationNumber;
  std::optional<std::int64_t> ChannelNumber;
  std::optional<std::int64_t> ShotSequenceNumber;
  std::optional<std::int64_t> Stack;
  std::optional<std::string> TraceType; // in capitals: SEISMIC_DATA, DEAD, ...
  std::vector<std::string> Note;
};

struct Seg2Trace {
  std::int64_t BlockOffset = 0; // the trace pointer
  std::uint32_t BlockSize = 0;
  std::uint32_t DataSize = 0;
  std::uint32_t SampleCount = 0;
  int FormatCode = 0;
  std::int64_t DataOffset = 0; // BlockOffset + BlockSize
  std::vector<KeywordString> Strings;
  TraceKeywords Keys;
};

struct Seg2File {
  ByteOrder Order = ByteOrder::LittleEndian;
  int Revision = 0;
  std::string StringTerminator; // one or two bytes
  std::string LineTerminator;   // none, one or two bytes
  std::vector<KeywordString> Strings;
  FileKeywords Keys;
  std::vector<Seg2Trace> Traces;
};

enum class Seg2Problem {
  ShortFile,    // fewer bytes than the fixed part of the file descriptor block
  WrongBlockId, // not 0x3A55 in either order: not a SEG-2 file
  UnknownRevision,
  BadTerminatorSize,    // string terminator not 1 or 2 bytes, line terminator over 2
  PointerBlockTooSmall, // fewer than 4 bytes a trace
  PointerBlockCutShort, // the sub-block runs past the end of the file
  TracePointerOutside,  // into the file descriptor block or past the end of the file
  TraceBlockCutShort,   // fixed part or strings run past the end of the file
  WrongTraceBlockId,
  TraceBlockTooSmall, // a block size under 32
  DataBlockCutShort,
  BlocksOverlap, // Value: the other trace
  UnknownFormatCode,
  UnreadFormat,       // a format the kit does not read (20-bit packed)
  SamplesExceedData,  // the sample count does not fit the data size
  StringOutsideBlock, // a string pointer runs past its block
  StringUnterminated,
  BadNumber,    // a typed keyword whose value is not the number it must be
  KeywordTwice, // a typed keyword given twice with different values
  NoSampleInterval,
  BadSampleInterval,  // not above zero
  DifferingIntervals, // Value: the trace whose interval the others keep
};

struct Seg2Refusal {
  Seg2Problem Problem = Seg2Problem::ShortFile;
  std::int64_t Byte = 0;   // where it lies
  int Trace = -1;          // from 0; -1 for the file descriptor block
  const char* Field = "";  // the field or keyword
  std::uint64_t Value = 0; // what the field holds, where it is a number
  std::string Quoted;      // the text at fault, where it is text
};

enum class [[nodiscard]] Seg2Status{Read, Refused};

struct Seg2Outcome {
  Seg2Status Status = Seg2Status::Read;
  Seg2Refusal Refusal;
};

// `out` is written only when the file is read.
[[nodiscard]] Seg2Outcome ReadSeg2(std::span<const unsigned char> bytes, Seg2File& out);

// "FILE: byte B (trace T): FIELD: why", one line, with the values that tell the fault.
[[nodiscard]] std::string RefusalText(const std::string& file, const Seg2Refusal& refusal);

} // namespace seg2
