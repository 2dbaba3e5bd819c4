#pragma once
// A SEG-2 shot as the PC format the viewer reads, built in memory from what seg2/ read: a
// textual header of 40 cards of 80 ASCII characters (the source file, the file's strings and
// every trace keyword that has no header field), a little-endian binary header, and one
// record a trace, its header filled from the keywords and its samples 4-byte IEEE floats.
// Times are written as the header fields take them: the interval in whole microseconds, the
// delay in milliseconds; coordinates and elevations with a scalar of -100 (centimetres), or
// finer where the file's own digits ask for it. A value a field cannot hold is refused.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "seg2/seg2_file.h"
#include "segy/sample_formats.h"

namespace segyconv {

enum class Seg2ConvertProblem {
  NoTraces,
  DifferingSampleCounts, // Value: the trace's count, Limit: trace 0's
  NoSamples,
  TooManySamples, // Limit: the most the PC format holds
  TooManyTraces,
  IntervalNotWhole, // not a whole number of microseconds
  IntervalTooLong,
  BeyondRange, // a keyword's value beyond its header field
  TooFine,     // a coordinate with more decimals than a scalar keeps
};

struct Seg2ConvertRefusal {
  Seg2ConvertProblem Problem = Seg2ConvertProblem::NoTraces;
  int Trace = -1;
  std::int64_t Byte = 0;  // of the string or block at fault
  const char* Field = ""; // the keyword, or the header field
  std::string Quoted;     // the value as written
  std::string Limit;      // what the field holds, as text
};

[[nodiscard]] std::string Seg2ConvertRefusalText(const std::string& input,
                                                 const Seg2ConvertRefusal& refusal);

struct Seg2Notes {
  std::uint32_t SampleCount = 0;
  std::int64_t IntervalMicroseconds = 0;
  int CoordinateScalar = 0; // 0 where no location is given
  bool Descaled = false;
  std::uint64_t TracesWithoutFactor = 0; // under --descale
  segy_standard::SampleChanges Changes;
  std::uint64_t DelaysRounded = 0; // traces whose DELAY is not whole milliseconds
  int FirstRoundedDelayTrace = -1;
  std::uint64_t OffsetsLeftOut = 0;  // not whole units: bytes 37-40 stay 0
  std::uint64_t StationsLeftOut = 0; // not whole numbers: kept in the text only
  int TextLinesLeftOut = 0;          // beyond the 40 cards
};

struct Seg2PcFile {
  std::vector<unsigned char> Bytes;
  Seg2Notes Notes;
};

enum class [[nodiscard]] Seg2BuildStatus{
    Built, Refused,
    WriteFailed, // the writer said so; what it wrote is its own to discard
};

struct Seg2BuildOutcome {
  Seg2BuildStatus Status = Seg2BuildStatus::Built;
  Seg2ConvertRefusal Refusal;
};

inline constexpr int TextCards = 40;
inline constexpr int TextColumns = 80;

// `name` is what the first card calls the source file. `out` is written only when built.
[[nodiscard]] Seg2BuildOutcome BuildPcFile(const seg2::Seg2File& file,
                                           std::span<const unsigned char> bytes,
                                           const std::string& name, bool descale, Seg2PcFile& out);

// The same, handed to a writer piece by piece as it is made, in the order of the file (the
// headers at 0, then each record), so no copy of the whole file need be made; false from
// the writer stops it. Write's bytes are valid only during the call. Samples already in the
// PC format's encoding (little-endian singles, not descaled) are not copied at all: Copy
// names them where they lie in `bytes`. The pieces of a refused file are to be discarded.
struct PcWriter {
  std::function<bool(std::int64_t offset, std::span<const unsigned char> bytes)> Write;
  std::function<bool(std::int64_t offset, std::int64_t from, std::int64_t size)> Copy;
};
[[nodiscard]] Seg2BuildOutcome StreamPcFile(const seg2::Seg2File& file,
                                            std::span<const unsigned char> bytes,
                                            const std::string& name, bool descale,
                                            const PcWriter& writer, Seg2Notes& notes);

// The 40 cards the textual header is made of, before they are cut or padded to 80
// characters; what does not fit is counted in the last card.
[[nodiscard]] std::vector<std::string> TextualCards(const seg2::Seg2File& file,
                                                    const std::string& name, int& leftOut);

} // namespace segyconv
