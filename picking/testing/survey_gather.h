#pragma once
// A refraction survey of field-like shots (field_gather.h) over one receiver spread: every shot
// records the same receivers, every Spacing metres from x = 0, from its own source position
// (off either end or inside the spread), over the same flat layers. Shot k is the base spec
// with its own source and the seed Seed + k, so a survey is the same on every machine and a
// shot differs from its neighbours only where the field would (noise, coupling, defects).
// Positions metres, times seconds from each shot.

#include <cstddef>
#include <span>
#include <vector>

#include "picking/pick_files.h"
#include "picking/testing/field_gather.h"

namespace picking::testing {

// One spec a shot: the base at each source, seeds counting up from the base's.
inline std::vector<FieldSpec> SurveySpecs(const FieldSpec& base, std::span<const double> sources) {
  std::vector<FieldSpec> specs;
  for (std::size_t k = 0; k < sources.size(); ++k) {
    FieldSpec spec = base;
    spec.SourceX = sources[k];
    spec.Seed = base.Seed + k;
    specs.push_back(spec);
  }
  return specs;
}

struct FieldSurvey {
  std::vector<FieldGather> Gathers;
  // One a shot, with the geometry of its traces and no picks yet.
  std::vector<ShotPicks> Shots;
};

inline FieldSurvey MakeFieldSurvey(std::span<const FieldSpec> specs) {
  FieldSurvey survey;
  for (const FieldSpec& spec : specs) {
    FieldGather g = MakeFieldGather(spec);
    ShotPicks shot;
    shot.File = spec.Name;
    for (std::size_t t = 0; t < g.Data.TraceCount; ++t)
      shot.Geometry.push_back({spec.SourceX, g.ReceiverX[t], g.Data.Offset[t]});
    shot.Picks.assign(g.Data.TraceCount, Pick{});
    survey.Shots.push_back(std::move(shot));
    survey.Gathers.push_back(std::move(g));
  }
  return survey;
}

} // namespace picking::testing
