#pragma once
// The shots of one SEG-Y file: a line recorded into one file holds a run of traces for each
// shot. A shot is a run of consecutive traces with the same field record number (trace header
// bytes 9-12, little-endian as the PC format holds it); a file whose traces all carry one
// number, or none, is one shot. Trace numbers count from 0 as in the file.

#include <cstdint>
#include <span>
#include <vector>

#include "segy/trace_decoding.h"

namespace picking {

struct ShotRange {
  std::int64_t First = 0, Count = 0; // traces of the file
  std::int32_t Record = 0;           // the field record number they share
  bool operator==(const ShotRange&) const = default;
};

// The field record number of a trace header as it lies in a PC-format file.
[[nodiscard]] std::int32_t DecodeFieldRecord(TraceHeaderBytes bytes);

// One range a run of equal numbers, in file order, covering every trace; a file of no traces
// is one empty shot.
[[nodiscard]] std::vector<ShotRange> SplitIntoShots(std::span<const std::int32_t> records);

} // namespace picking
