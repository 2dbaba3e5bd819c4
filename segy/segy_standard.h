#pragma once
// The header layout of standard SEG-Y files (revisions 0 and 1, and the additions of
// revision 2), as tables: every field of the 400-byte binary file header and of the 240-byte
// trace header with its position and width. Positions are the standard's own: 1-based,
// counted from the start of the file for the binary header (3201 ... 3600) and from the start
// of the trace record for the trace header (1 ... 240). Revision 0 files are read like
// revision 1 ones, whose fields most writers of either revision fill.

#include <array>
#include <cstdint>

#include "segy/byte_order.h"

namespace segy_standard {

inline constexpr std::int64_t TextualHeaderSize = 3200;
inline constexpr std::int64_t BinaryHeaderFirst = 3201; // its first byte, 1-based
inline constexpr int BinaryHeaderSize = 400;
inline constexpr int TraceHeaderSize = 240;
inline constexpr std::int64_t ExtendedTextualHeaderSize = 3200;
// Where the first trace lies in a file without extended textual headers.
inline constexpr std::int64_t FirstTraceOffset = TextualHeaderSize + BinaryHeaderSize;
// Written in the file's own order, it tells that order (revision 2).
inline constexpr std::uint32_t ByteOrderConstant = 0x01020304;

enum class FieldKind {
  Signed,     // two's-complement integer
  Unsigned,   // unsigned integer
  Float64,    // IEEE double
  Bytes,      // text: never reordered
  Unassigned, // bytes the standard gives no meaning: never reordered
};

// A number, to be read in the file's byte order (not text, not unassigned bytes).
[[nodiscard]] constexpr bool IsNumber(FieldKind kind) {
  return kind == FieldKind::Signed || kind == FieldKind::Unsigned || kind == FieldKind::Float64;
}

// Which revisions read a field: revision 2 refined a few places of revision 1.
enum class FieldRevisions {
  All,
  UpToRev1, // replaced in revision 2 by the fields marked FromRev2 at the same bytes
  FromRev2,
};

struct HeaderField {
  int First; // 1-based position as in the standard
  int Width; // bytes
  FieldKind Kind;
  FieldRevisions Revisions;
  const char* Name;
};

[[nodiscard]] constexpr bool ReadInRevision(const HeaderField& field, int majorRevision) {
  switch (field.Revisions) {
  case FieldRevisions::All:
    return true;
  case FieldRevisions::UpToRev1:
    return majorRevision < 2;
  case FieldRevisions::FromRev2:
    return majorRevision >= 2;
  }
  return false;
}

using enum FieldKind;
using enum FieldRevisions;

inline constexpr std::array BinaryHeaderFields = {
    HeaderField{3201, 4, Signed, All, "job identification number"},
    HeaderField{3205, 4, Signed, All, "line number"},
    HeaderField{3209, 4, Signed, All, "reel number"},
    HeaderField{3213, 2, Signed, All, "data traces per ensemble"},
    HeaderField{3215, 2, Signed, All, "auxiliary traces per ensemble"},
    HeaderField{3217, 2, Unsigned, All, "sample interval"},
    HeaderField{3219, 2, Unsigned, All, "sample interval of the original recording"},
    HeaderField{3221, 2, Unsigned, All, "samples per data trace"},
    HeaderField{3223, 2, Unsigned, All, "samples per trace of the original recording"},
    HeaderField{3225, 2, Signed, All, "data sample format code"},
    HeaderField{3227, 2, Signed, All, "ensemble fold"},
    HeaderField{3229, 2, Signed, All, "trace sorting code"},
    HeaderField{3231, 2, Signed, All, "vertical sum code"},
    HeaderField{3233, 2, Signed, All, "sweep frequency at start"},
    HeaderField{3235, 2, Signed, All, "sweep frequency at end"},
    HeaderField{3237, 2, Signed, All, "sweep length"},
    HeaderField{3239, 2, Signed, All, "sweep type code"},
    HeaderField{3241, 2, Signed, All, "trace number of sweep channel"},
    HeaderField{3243, 2, Signed, All, "sweep trace taper length at start"},
    HeaderField{3245, 2, Signed, All, "sweep trace taper length at end"},
    HeaderField{3247, 2, Signed, All, "taper type"},
    HeaderField{3249, 2, Signed, All, "correlated data traces"},
    HeaderField{3251, 2, Signed, All, "binary gain recovered"},
    HeaderField{3253, 2, Signed, All, "amplitude recovery method"},
    HeaderField{3255, 2, Signed, All, "measurement system"},
    HeaderField{3257, 2, Signed, All, "impulse signal polarity"},
    HeaderField{3259, 2, Signed, All, "vibratory polarity code"},
    HeaderField{3261, 240, Unassigned, UpToRev1, "unassigned"},
    HeaderField{3261, 4, Signed, FromRev2, "extended data traces per ensemble"},
    HeaderField{3265, 4, Signed, FromRev2, "extended auxiliary traces per ensemble"},
    HeaderField{3269, 4, Signed, FromRev2, "extended samples per data trace"},
    HeaderField{3273, 8, Float64, FromRev2, "extended sample interval"},
    HeaderField{3281, 8, Float64, FromRev2, "extended sample interval of the original recording"},
    HeaderField{3289, 4, Signed, FromRev2, "extended samples per trace of the original recording"},
    HeaderField{3293, 4, Signed, FromRev2, "extended ensemble fold"},
    HeaderField{3297, 4, Unsigned, FromRev2, "byte-order constant"},
    HeaderField{3301, 200, Unassigned, FromRev2, "unassigned"},
    HeaderField{3501, 2, Unsigned, UpToRev1, "format revision number"},
    HeaderField{3501, 1, Unsigned, FromRev2, "major format revision number"},
    HeaderField{3502, 1, Unsigned, FromRev2, "minor format revision number"},
    HeaderField{3503, 2, Signed, All, "fixed length trace flag"},
    HeaderField{3505, 2, Signed, All, "extended textual headers"},
    HeaderField{3507, 94, Unassigned, UpToRev1, "unassigned"},
    HeaderField{3507, 4, Signed, FromRev2, "additional trace headers"},
    HeaderField{3511, 2, Signed, FromRev2, "time basis code"},
    HeaderField{3513, 8, Unsigned, FromRev2, "traces in the file"},
    HeaderField{3521, 8, Unsigned, FromRev2, "byte offset of the first trace"},
    HeaderField{3529, 4, Signed, FromRev2, "data trailer stanzas"},
    HeaderField{3533, 68, Unassigned, FromRev2, "unassigned"},
};

inline constexpr std::array TraceHeaderFields = {
    HeaderField{1, 4, Signed, All, "trace sequence number within line"},
    HeaderField{5, 4, Signed, All, "trace sequence number within file"},
    HeaderField{9, 4, Signed, All, "original field record number"},
    HeaderField{13, 4, Signed, All, "trace number within the field record"},
    HeaderField{17, 4, Signed, All, "energy source point number"},
    HeaderField{21, 4, Signed, All, "ensemble number"},
    HeaderField{25, 4, Signed, All, "trace number within the ensemble"},
    HeaderField{29, 2, Signed, All, "trace identification code"},
    HeaderField{31, 2, Signed, All, "vertically summed traces"},
    HeaderField{33, 2, Signed, All, "horizontally stacked traces"},
    HeaderField{35, 2, Signed, All, "data use"},
    HeaderField{37, 4, Signed, All, "source to receiver distance"},
    HeaderField{41, 4, Signed, All, "receiver group elevation"},
    HeaderField{45, 4, Signed, All, "surface elevation at source"},
    HeaderField{49, 4, Signed, All, "source depth below surface"},
    HeaderField{53, 4, Signed, All, "datum elevation at receiver group"},
    HeaderField{57, 4, Signed, All, "datum elevation at source"},
    HeaderField{61, 4, Signed, All, "water depth at source"},
    HeaderField{65, 4, Signed, All, "water depth at group"},
    HeaderField{69, 2, Signed, All, "scalar for elevations and depths"},
    HeaderField{71, 2, Signed, All, "scalar for coordinates"},
    HeaderField{73, 4, Signed, All, "source X"},
    HeaderField{77, 4, Signed, All, "source Y"},
    HeaderField{81, 4, Signed, All, "group X"},
    HeaderField{85, 4, Signed, All, "group Y"},
    HeaderField{89, 2, Signed, All, "coordinate units"},
    HeaderField{91, 2, Signed, All, "weathering velocity"},
    HeaderField{93, 2, Signed, All, "subweathering velocity"},
    HeaderField{95, 2, Signed, All, "uphole time at source"},
    HeaderField{97, 2, Signed, All, "uphole time at group"},
    HeaderField{99, 2, Signed, All, "source static correction"},
    HeaderField{101, 2, Signed, All, "group static correction"},
    HeaderField{103, 2, Signed, All, "total static applied"},
    HeaderField{105, 2, Signed, All, "lag time A"},
    HeaderField{107, 2, Signed, All, "lag time B"},
    HeaderField{109, 2, Signed, All, "delay recording time"},
    HeaderField{111, 2, Signed, All, "mute time start"},
    HeaderField{113, 2, Signed, All, "mute time end"},
    HeaderField{115, 2, Unsigned, All, "samples in this trace"},
    HeaderField{117, 2, Unsigned, All, "sample interval of this trace"},
    HeaderField{119, 2, Signed, All, "gain type"},
    HeaderField{121, 2, Signed, All, "instrument gain constant"},
    HeaderField{123, 2, Signed, All, "instrument early gain"},
    HeaderField{125, 2, Signed, All, "correlated"},
    HeaderField{127, 2, Signed, All, "sweep frequency at start"},
    HeaderField{129, 2, Signed, All, "sweep frequency at end"},
    HeaderField{131, 2, Signed, All, "sweep length"},
    HeaderField{133, 2, Signed, All, "sweep type"},
    HeaderField{135, 2, Signed, All, "sweep trace taper length at start"},
    HeaderField{137, 2, Signed, All, "sweep trace taper length at end"},
    HeaderField{139, 2, Signed, All, "taper type"},
    HeaderField{141, 2, Signed, All, "alias filter frequency"},
    HeaderField{143, 2, Signed, All, "alias filter slope"},
    HeaderField{145, 2, Signed, All, "notch filter frequency"},
    HeaderField{147, 2, Signed, All, "notch filter slope"},
    HeaderField{149, 2, Signed, All, "low-cut frequency"},
    HeaderField{151, 2, Signed, All, "high-cut frequency"},
    HeaderField{153, 2, Signed, All, "low-cut slope"},
    HeaderField{155, 2, Signed, All, "high-cut slope"},
    HeaderField{157, 2, Signed, All, "year"},
    HeaderField{159, 2, Signed, All, "day of year"},
    HeaderField{161, 2, Signed, All, "hour"},
    HeaderField{163, 2, Signed, All, "minute"},
    HeaderField{165, 2, Signed, All, "second"},
    HeaderField{167, 2, Signed, All, "time basis code"},
    HeaderField{169, 2, Signed, All, "trace weighting factor"},
    HeaderField{171, 2, Signed, All, "geophone group number of roll switch position one"},
    HeaderField{173, 2, Signed, All, "geophone group number of the first trace"},
    HeaderField{175, 2, Signed, All, "geophone group number of the last trace"},
    HeaderField{177, 2, Signed, All, "gap size"},
    HeaderField{179, 2, Signed, All, "over travel"},
    HeaderField{181, 4, Signed, All, "ensemble X"},
    HeaderField{185, 4, Signed, All, "ensemble Y"},
    HeaderField{189, 4, Signed, All, "inline number"},
    HeaderField{193, 4, Signed, All, "crossline number"},
    HeaderField{197, 4, Signed, All, "shotpoint number"},
    HeaderField{201, 2, Signed, All, "scalar for the shotpoint number"},
    HeaderField{203, 2, Signed, All, "trace value measurement unit"},
    HeaderField{205, 4, Signed, All, "transduction constant mantissa"},
    HeaderField{209, 2, Signed, All, "transduction constant exponent"},
    HeaderField{211, 2, Signed, All, "transduction units"},
    HeaderField{213, 2, Signed, All, "device/trace identifier"},
    HeaderField{215, 2, Signed, All, "time scalar"},
    HeaderField{217, 2, Signed, All, "source type/orientation"},
    HeaderField{219, 4, Signed, UpToRev1, "source energy direction mantissa"},
    HeaderField{223, 2, Signed, UpToRev1, "source energy direction exponent"},
    HeaderField{219, 2, Signed, FromRev2, "source energy direction, vertical"},
    HeaderField{221, 2, Signed, FromRev2, "source energy direction, cross-line"},
    HeaderField{223, 2, Signed, FromRev2, "source energy direction, in-line"},
    HeaderField{225, 4, Signed, All, "source measurement mantissa"},
    HeaderField{229, 2, Signed, All, "source measurement exponent"},
    HeaderField{231, 2, Signed, All, "source measurement unit"},
    HeaderField{233, 8, Unassigned, UpToRev1, "unassigned"},
    HeaderField{233, 8, Bytes, FromRev2, "trace header name"},
};

// True when the fields a revision reads cover the header's bytes once each, in order.
template <std::size_t N>
[[nodiscard]] constexpr bool TilesHeader(const std::array<HeaderField, N>& fields, int first,
                                         int size, int majorRevision) {
  int next = first;
  for (const HeaderField& field : fields) {
    if (!ReadInRevision(field, majorRevision)) {
      continue;
    }
    if (field.First != next || field.Width < 1) {
      return false;
    }
    next += field.Width;
  }
  return next == first + size;
}
static_assert(TilesHeader(BinaryHeaderFields, 3201, BinaryHeaderSize, 1));
static_assert(TilesHeader(BinaryHeaderFields, 3201, BinaryHeaderSize, 2));
static_assert(TilesHeader(TraceHeaderFields, 1, TraceHeaderSize, 1));
static_assert(TilesHeader(TraceHeaderFields, 1, TraceHeaderSize, 2));

// A field as code reads it: its offset inside its header and its width.
struct FieldSlot {
  int Offset;
  int Width;
};

// The field of the table that starts at `first` (a compile-time error when there is none).
template <std::size_t N>
[[nodiscard]] consteval FieldSlot Slot(const std::array<HeaderField, N>& fields, int first,
                                       int headerFirst) {
  for (const HeaderField& field : fields) {
    if (field.First == first && IsNumber(field.Kind)) {
      return {first - headerFirst, field.Width};
    }
  }
  throw "no such field";
}

namespace binary_field {
inline constexpr FieldSlot SampleInterval = Slot(BinaryHeaderFields, 3217, 3201);
inline constexpr FieldSlot SampleCount = Slot(BinaryHeaderFields, 3221, 3201);
inline constexpr FieldSlot FormatCode = Slot(BinaryHeaderFields, 3225, 3201);
inline constexpr FieldSlot ExtendedSampleCount = Slot(BinaryHeaderFields, 3269, 3201);
inline constexpr FieldSlot ExtendedSampleInterval = Slot(BinaryHeaderFields, 3273, 3201);
inline constexpr FieldSlot ByteOrder = Slot(BinaryHeaderFields, 3297, 3201);
inline constexpr FieldSlot Revision = Slot(BinaryHeaderFields, 3501, 3201); // 16-bit reading
inline constexpr FieldSlot ExtendedTextualHeaders = Slot(BinaryHeaderFields, 3505, 3201);
inline constexpr FieldSlot AdditionalTraceHeaders = Slot(BinaryHeaderFields, 3507, 3201);
inline constexpr FieldSlot TracesInFile = Slot(BinaryHeaderFields, 3513, 3201);
inline constexpr FieldSlot FirstTraceOffset = Slot(BinaryHeaderFields, 3521, 3201);
inline constexpr FieldSlot DataTrailerStanzas = Slot(BinaryHeaderFields, 3529, 3201);
} // namespace binary_field

namespace trace_field {
inline constexpr FieldSlot TraceIdCode = Slot(TraceHeaderFields, 29, 1);
inline constexpr FieldSlot DelayTime = Slot(TraceHeaderFields, 109, 1);
inline constexpr FieldSlot SampleCount = Slot(TraceHeaderFields, 115, 1);
inline constexpr FieldSlot SampleInterval = Slot(TraceHeaderFields, 117, 1);
inline constexpr FieldSlot DeviceTraceIdentifier = Slot(TraceHeaderFields, 213, 1);
inline constexpr FieldSlot TimeScalar = Slot(TraceHeaderFields, 215, 1);
} // namespace trace_field

[[nodiscard]] constexpr std::int64_t LoadSigned(const unsigned char* header, FieldSlot slot,
                                                ByteOrder order) {
  return LoadSigned(header + slot.Offset, slot.Width, order);
}
[[nodiscard]] constexpr std::uint64_t LoadUnsigned(const unsigned char* header, FieldSlot slot,
                                                   ByteOrder order) {
  return LoadUnsigned(header + slot.Offset, slot.Width, order);
}
constexpr void StoreUnsigned(unsigned char* header, FieldSlot slot, ByteOrder order,
                             std::uint64_t value) {
  StoreUnsigned(header + slot.Offset, slot.Width, order, value);
}

// Reverses every field of a header by its own width, as the given revision lays it out;
// text and unassigned bytes stay as they are.
template <std::size_t N>
constexpr void SwapFields(const std::array<HeaderField, N>& fields, int headerFirst,
                          int majorRevision, unsigned char* header) {
  for (const HeaderField& field : fields) {
    if (IsNumber(field.Kind) && ReadInRevision(field, majorRevision)) {
      SwapBytes(header + (field.First - headerFirst), field.Width);
    }
  }
}

// The same reversal as SwapFields, as a table of where each output byte comes from, for
// headers converted in bulk: output[i] = input[permutation[i]].
template <std::size_t Size, std::size_t N>
[[nodiscard]] constexpr std::array<std::uint8_t, Size>
SwapPermutation(const std::array<HeaderField, N>& fields, int headerFirst, int majorRevision) {
  std::array<std::uint8_t, Size> permutation{};
  for (std::size_t i = 0; i < Size; ++i) {
    permutation[i] = static_cast<std::uint8_t>(i);
  }
  for (const HeaderField& field : fields) {
    if (IsNumber(field.Kind) && ReadInRevision(field, majorRevision)) {
      const int at = field.First - headerFirst;
      for (int k = 0; k < field.Width; ++k) {
        permutation[static_cast<std::size_t>(at + k)] =
            static_cast<std::uint8_t>(at + field.Width - 1 - k);
      }
    }
  }
  return permutation;
}

inline constexpr auto TraceHeaderSwapRev1 =
    SwapPermutation<TraceHeaderSize>(TraceHeaderFields, 1, 1);
inline constexpr auto TraceHeaderSwapRev2 =
    SwapPermutation<TraceHeaderSize>(TraceHeaderFields, 1, 2);

} // namespace segy_standard
