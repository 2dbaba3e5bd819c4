// Feeds arbitrary picks to the interpretation: text read as a picks CSV or .sgt (the first
// byte chooses, the second the number of layers asked for), then interpreted. A refusal
// leaves the model as it was. A model made is sound: velocities finite and growing with
// depth, every depth finite and no refractor above the one over it, the delay-time misfit
// finite; and its "v.in", when the text holds it, is read back by veltab's reader.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "model/interpretation.h"
#include "model/interpreted_section.h"
#include "model/layered_model.h"
#include "model/model_file.h"
#include "model/v_in_writer.h"
#include "picking/pick_files.h"

namespace {

void Check(bool condition) {
  if (!condition)
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2)
    return 0;
  const bool sgt = (data[0] & 1) != 0;
  const int layers = data[1] % 3 == 0 ? 0 : data[1] % 3 + 1;
  const std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);
  std::vector<picking::ShotPicks> shots;
  const picking::PickFileOutcome read =
      sgt ? picking::ReadPicksSgt(text, shots) : picking::ReadPicksCsv(text, shots);
  if (read.Status != picking::PickFileStatus::Read)
    return 0;

  model::Interpretation made;
  made.Datum = -7.0;
  const model::InterpretOutcome outcome = model::InterpretPicks(shots, {layers, 1.0}, made);
  if (outcome.Status != model::InterpretStatus::Interpreted) {
    Check(made.Datum == -7.0 && made.Layers.empty());
    return 0;
  }
  Check(made.Layers.size() >= 2 && made.Layers.size() <= 3);
  Check(layers == 0 || made.Layers.size() == static_cast<std::size_t>(layers));
  Check(made.Refractors.size() + 1 == made.Layers.size());
  for (std::size_t l = 0; l < made.Layers.size(); ++l) {
    Check(std::isfinite(made.Layers[l].Velocity) && made.Layers[l].Velocity > 0.0);
    Check(std::isfinite(made.Layers[l].Uncertainty));
    if (l > 0)
      Check(made.Layers[l].Velocity > made.Layers[l - 1].Velocity);
  }
  for (std::size_t r = 0; r < made.Refractors.size(); ++r)
    for (std::size_t i = 0; i < made.StationX.size(); ++i) {
      const double above = r == 0 ? made.SurfaceDepth[i] : made.Refractors[r - 1].Depth[i];
      Check(std::isfinite(made.Refractors[r].Depth[i]) && made.Refractors[r].Depth[i] >= above);
    }
  Check(std::isfinite(made.DelayTimeMisfit));

  const model::SectionModel section =
      model::InterpretedSection(made, model::SectionShift(made), 1.0);
  std::string vin;
  if (model::WriteVIn(section, vin) != model::VInStatus::Written)
    return 0;
  model::LayeredModel back;
  const model::ModelFileOutcome again = model::ReadModelBytes(vin, model::ModelUnits::Metres, back);
  Check(again.Status == model::ModelFileStatus::Read);
  Check(back.Layers.size() == made.Layers.size());
  return 0;
}
