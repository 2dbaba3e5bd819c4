// Build-time settings of the two converter programs.
//
// `veltab` uses CurrentProfile and `veltab-legacy` LegacyProfile; the programs are built from
// the same sources with a compile definition choosing one. Every model array takes its size
// from the limits, so one test binary can run both. Code that depends on the profile is
// compiled for exactly these two: templates over a profile or its limits are instantiated
// for CurrentProfile and LegacyProfile in the .cpp files that define them.
#pragma once

#include "converter/model_text_layout.h"

#include <string_view>

namespace converter {

struct ModelLimits {
  int MaxBoundaries;
  int MaxLayers; // MaxBoundaries - 1
  int MaxTriplesPerBlock;
  int NodesPerLine;     // fixed by the line layout
  int MaxNodesPerBlock; // MaxTriplesPerBlock * NodesPerLine
};

enum class RightEndRule {
  LargestFirstBoundaryX, // the largest |x| among the 400 slots of boundary 1
  Fixed,                 // FixedRightEnd, whatever the model holds
};

enum class OutputOpenMode {
  CreateOrReplace, // an existing "v.bin" is replaced as a whole
  CreateNewOnly,   // an existing "v.bin" is an error and stays as it was
};

struct ConverterProfile {
  std::string_view ProgramName;
  ModelLimits Limits;
  RightEndRule RightEnd;
  float FixedRightEnd;
  bool EchoBoundaryLines; // " layer: " and " control: " lines for every boundary triple
  bool AskShift;          // two notes, then DistanceShift is read from the keyboard
  OutputOpenMode OutputMode;
};

constexpr bool LimitsConsistent(const ModelLimits& limits) {
  return limits.MaxLayers == limits.MaxBoundaries - 1 && limits.NodesPerLine == NodesPerLine &&
         limits.MaxNodesPerBlock == limits.MaxTriplesPerBlock * limits.NodesPerLine;
}

inline constexpr ConverterProfile CurrentProfile{"veltab",
                                                 {31, 30, 40, NodesPerLine, 40 * NodesPerLine},
                                                 RightEndRule::LargestFirstBoundaryX,
                                                 0.0f,
                                                 false,
                                                 true,
                                                 OutputOpenMode::CreateOrReplace};

inline constexpr ConverterProfile LegacyProfile{"veltab-legacy",
                                                {21, 20, 40, NodesPerLine, 40 * NodesPerLine},
                                                RightEndRule::Fixed,
                                                140.0f,
                                                true,
                                                false,
                                                OutputOpenMode::CreateNewOnly};

static_assert(LimitsConsistent(CurrentProfile.Limits));
static_assert(LimitsConsistent(LegacyProfile.Limits));

} // namespace converter
