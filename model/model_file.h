#pragma once
// A model file as the kit's programs take it: the text "v.in" read by veltab's own reader
// (converter/), with veltab's right end and node counts, or the binary "v.bin" as veltab
// writes it (converter/binary_model.h: headerless int32 counts and float32 values,
// little-endian, in eight groups).
//
// Which one a file is comes from its first four bytes: v.bin begins with its boundary count
// as a little-endian int32 of at most 31, so a NUL stands among them; "v.in" is text and
// holds none. The file's name does not matter.
//
// A refusal carries its words: for "v.in" veltab's own, as veltab would report them (the
// field, line and columns; the right end; the end of the file), for "v.bin" the byte where
// the fault lies and why. The model is untouched on any refusal.

#include <cstddef>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "model/layered_model.h"

namespace model {

enum class ModelFileKind { Text, Binary };

enum class ModelFileStatus {
  Read,
  Unreadable,    // cannot be opened or read (veltab's words)
  FieldRefused,  // a field of "v.in" veltab refuses (veltab's words)
  UnexpectedEnd, // "v.in" ends where veltab says " Unexpected end-of-file from Quarde"
  LimitRefused,  // past veltab's limits, or a block with no node at the right end
  BinaryRefused, // "v.bin" is not what veltab writes (Byte says where)
  ShapeRefused,  // read, but not a model times can be computed in (Shape says why)
};

struct ModelFileOutcome {
  ModelFileStatus Status = ModelFileStatus::Read;
  ModelFileKind Kind = ModelFileKind::Text;
  std::string Words;       // veltab's report, or the v.bin reason; empty when read
  std::size_t Byte = 0;    // 0-based offset of a v.bin fault
  ModelShapeOutcome Shape; // for ShapeRefused
};

// The largest v.bin veltab can write (31 boundaries, 30 layers, 400 nodes in every block).
[[nodiscard]] std::size_t LargestBinaryModel();

// The blocks of v.bin bytes; out untouched on refusal.
[[nodiscard]] ModelFileOutcome DecodeBinaryModelFile(std::span<const unsigned char> bytes,
                                                     ModelBlocks& out);

// A whole model file held in memory (tests, fuzzing, the viewer's reload).
[[nodiscard]] ModelFileOutcome ReadModelBytes(std::string_view bytes, ModelUnits units,
                                              LayeredModel& out);

// A model file by its path; "v.in" is read as veltab reads it, a line at a time.
[[nodiscard]] ModelFileOutcome ReadModelFile(const std::filesystem::path& path, ModelUnits units,
                                             LayeredModel& out);

// The refusal as one line without the file's name: veltab's words for "v.in", "byte N: why"
// for "v.bin", the shape's text otherwise.
[[nodiscard]] std::string ModelRefusalText(const ModelFileOutcome& outcome);

} // namespace model
