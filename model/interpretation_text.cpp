#include "model/interpretation_text.h"

#include <algorithm>

#include "model/number_text.h"

namespace model {

std::string InterpretRefusalText(const InterpretOutcome& outcome) {
  const std::string layer = "layer " + std::to_string(outcome.Layer);
  const std::string shot = "shot " + std::to_string(outcome.Shot + 1);
  switch (outcome.Status) {
  case InterpretStatus::Interpreted:
    return "interpreted";
  case InterpretStatus::NoPicks:
    return "no trace is picked";
  case InterpretStatus::NoGeometry:
    return shot + " has every picked trace at its source: the picks carry no geometry "
                  "(source and receiver positions)";
  case InterpretStatus::SingleShot:
    return "the picks come from one shot position only (files whose headers hold only "
           "offsets all put their shot at 0): with nothing reversed, the layers' true "
           "velocities, the refractors' dips and their depths away from the shot cannot be "
           "resolved";
  case InterpretStatus::NoBranches:
    if (outcome.Shot != NoShot)
      return "the picks of " + shot +
             " do not form travel-time branches (too few picks, or times that do not grow "
             "away from the source)";
    return "no shot shows the branch of " + layer +
           " (fewer branches than layers asked for, or none that lines up across shots)";
  case InterpretStatus::SlowerLayer:
    return layer + " would come out at " + FixedText(outcome.Velocity, 1) +
           " m/s, slower than the " + FixedText(outcome.VelocityAbove, 1) +
           " m/s of the layer above; a velocity decrease is not interpreted (ask for fewer "
           "layers)";
  case InterpretStatus::Unreversed:
    return "the refractor at the top of " + layer +
           " is covered by head waves from one side only, so its velocity and dip cannot be "
           "told apart (shots from the other end are needed)";
  case InterpretStatus::TooManyStations:
    return "the picks name more than " + std::to_string(MaxStations) +
           " source and receiver positions, more than one line's interpretation takes "
           "(split the line)";
  case InterpretStatus::Unresolved:
    return "the picks do not fix the delay times of the refractor at the top of " + layer +
           " (try --smoothing above 0)";
  }
  return "cannot be interpreted";
}

std::string InterceptOfferText(const std::vector<picking::ShotPicks>& shots, int layers,
                               ModelUnits units) {
  const auto shot = std::find_if(shots.begin(), shots.end(), [](const picking::ShotPicks& s) {
    return std::any_of(s.Picks.begin(), s.Picks.end(),
                       [](const picking::Pick& p) { return p.Picked; });
  });
  InterceptModel intercept;
  if (shot == shots.end() || InterceptTimeModel(*shot, layers, intercept) != InterceptStatus::Made)
    return "the shot's picks do not show two branches either, so not even an intercept-time "
           "model can be offered\n";
  // In km the decimals keep the metre's: 0.1 m/s and 1 cm.
  const bool km = units == ModelUnits::Kilometres;
  const double scale = UnitScale(units);
  const char* length = km ? " km" : " m";
  std::string text = "warning: the intercept-time model under the shot at " +
                     PlainText(intercept.SourceX / scale) + length +
                     ", as if the layers were flat (apparent velocities; nothing written):\n";
  for (std::size_t l = 0; l < intercept.Velocity.size(); ++l) {
    text += "  layer " + std::to_string(l + 1) + ": " +
            FixedText(intercept.Velocity[l] / scale, km ? 4 : 1) + (km ? " km/s" : " m/s");
    if (l > 0)
      text += ", top " + FixedText(intercept.Depth[l - 1] / scale, km ? 5 : 2) + length +
              " under the shot (intercept " + FixedText(intercept.Intercept[l - 1] * 1000.0, 2) +
              " ms)";
    text += "\n";
  }
  return text;
}

} // namespace model
