#include "model/invert_run.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "files/whole_file.h"
#include "model/interpretation.h"
#include "model/interpretation_text.h"
#include "model/interpreted_section.h"
#include "model/model_file.h"
#include "model/number_text.h"
#include "model/pair_times.h"
#include "model/picks_input.h"
#include "model/subcommand_console.h"
#include "model/subcommand_options.h"
#include "model/survey_shift.h"
#include "model/travel_times.h"
#include "model/v_in_writer.h"
#include "picking/save_file.h"

namespace model {
namespace {

const std::string Program = std::string(RefractionModelName);

std::string SectionFailureText(VInStatus status) {
  switch (status) {
  case VInStatus::Written:
    return "written";
  case VInStatus::BadShape:
    return "the model has too few nodes or layers for \"v.in\"";
  case VInStatus::TooManyNodes:
    return "the model has more nodes than a block of \"v.in\" holds (" +
           std::to_string(VInMaxNodes) + ")";
  case VInStatus::TooManyLayers:
    return "the model has more layers than veltab holds";
  case VInStatus::BadPosition:
    return "two stations lie closer than the 7 columns of \"v.in\" can tell apart";
  case VInStatus::BadVelocity:
    return "a layer's velocity is 0 or less in the 7 columns of \"v.in\" (try --units m)";
  case VInStatus::TooWide:
    return "a position, depth or velocity does not fit the 7 columns of \"v.in\" (try --units km)";
  }
  return "not written";
}

bool SameFile(const std::string& a, const std::string& b) {
  std::error_code error;
  return std::filesystem::equivalent(a, b, error) && !error;
}

struct Units {
  double Scale;       // metres a unit
  const char* Length; // "m" or "km"
  const char* Speed;  // "m/s" or "km/s"
  int Decimals;       // of a printed length or speed
};

Units UnitsOf(ModelUnits units) {
  return units == ModelUnits::Kilometres ? Units{1000.0, "km", "km/s", 5}
                                         : Units{1.0, "m", "m/s", 2};
}

double RootMeanSquare(const std::vector<double>& v) {
  double sum = 0.0;
  for (double x : v)
    sum += x * x;
  return v.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(v.size()));
}

std::string Layers(std::size_t n) {
  return std::to_string(n) + (n == 1 ? " layer" : " layers");
}

} // namespace

InvertCommandLine ParseInvertCommandLine(const std::vector<std::string>& arguments) {
  InvertCommandLine line;
  const auto take = [&line](const std::string& name, const std::string& value) -> std::string {
    if (name == "--layers") {
      if (value != "2" && value != "3")
        return "--layers takes 2 or 3, not " + value;
      line.Layers = value == "2" ? 2 : 3;
      return {};
    }
    const std::optional<double> w = OptionNumber(value);
    if (!w || *w < 0.0 || *w > MaxSmoothing)
      return "--smoothing needs a weight from 0 to " + FixedText(MaxSmoothing, 0) + ", not " +
             value;
    line.Smoothing = *w;
    return {};
  };
  const SubcommandOptions read =
      ReadSubcommandOptions(arguments, {"--layers", "--smoothing"}, take);
  line.Do = read.Do;
  line.Error = read.Error;
  if (read.Do != SubcommandOptions::Action::Run)
    return line;
  const auto fail = [&line](std::string message) {
    line.Do = SubcommandOptions::Action::UsageError;
    line.Error = std::move(message);
    return line;
  };
  const std::vector<std::string>& files = read.Files;
  line.Output = read.Output;
  line.Units = read.Units;
  if (files.empty())
    return fail("no PICKS given");
  if (files.size() > 1)
    return fail("one PICKS file, not " + std::to_string(files.size()) + " files");
  if (files[0].empty())
    return fail("the PICKS file name is empty");
  if (line.Output.empty())
    return fail("no output file given (-o MODEL.v.in)");
  line.Picks = files[0];
  if (SameFile(line.Output, line.Picks))
    return fail("the output " + line.Output + " would replace the picks; name another file");
  return line;
}

int RunInvert(const std::vector<std::string>& arguments, ConsoleStreams streams) {
  const InvertCommandLine line = ParseInvertCommandLine(arguments);
  const SubcommandConsole console(streams);
  if (const std::optional<int> answered =
          console.Answer(line.Do, line.Error, "invert", InvertUsage))
    return *answered;
  const Units u = UnitsOf(line.Units);

  const PicksInput picks = ReadPicksInput(line.Picks);
  if (!picks.Read) {
    console.Refuse(line.Picks + " " + picks.Why);
    return 1;
  }
  Interpretation model;
  const InterpretOutcome outcome =
      InterpretPicks(picks.Shots, {line.Layers, line.Smoothing}, model);
  if (outcome.Status != InterpretStatus::Interpreted) {
    console.Refuse(line.Picks + ": " + InterpretRefusalText(outcome) + "; nothing written");
    if (outcome.Status == InterpretStatus::SingleShot)
      (void)WriteConsole(streams.Err,
                         Program + ": " + InterceptOfferText(picks.Shots, line.Layers, line.Units));
    return 1;
  }

  const double shift = SectionShift(model);
  const SectionModel section = InterpretedSection(model, shift, u.Scale);
  std::string text;
  if (const VInStatus written = WriteVIn(section, text); written != VInStatus::Written) {
    console.Refuse(line.Picks + ": " + SectionFailureText(written) + "; nothing written");
    return 1;
  }

  // The misfit of the model as written: its text read back as veltab reads it, timed by the
  // kit's first-arrival solver at every pick.
  LayeredModel layered;
  if (const ModelFileOutcome read = ReadModelBytes(text, line.Units, layered);
      read.Status != ModelFileStatus::Read) {
    console.Refuse("the model made from " + line.Picks + " is refused by veltab's reader: " +
                   ModelRefusalText(read) + "; nothing written");
    return 1;
  }
  std::vector<double> sources, receivers, picked;
  std::vector<bool> usedPick;
  for (std::size_t s = 0; s < picks.Shots.size(); ++s) {
    const picking::ShotPicks& shot = picks.Shots[s];
    for (std::size_t t = 0; t < shot.Picks.size() && t < shot.Geometry.size(); ++t)
      if (shot.Picks[t].Picked) {
        sources.push_back(shot.Geometry[t].SourceX + shift);
        receivers.push_back(shot.Geometry[t].ReceiverX + shift);
        picked.push_back(shot.Picks[t].Time);
        usedPick.push_back(s < model.Used.size() && t < model.Used[s].size() && model.Used[s][t]);
      }
  }
  std::vector<double> modelled;
  if (PairTimes(layered, sources, receivers, modelled) != TravelTimeStatus::Computed) {
    console.Refuse("the first-arrival times of the model made from " + line.Picks +
                   " cannot be computed; nothing written");
    return 1;
  }
  std::vector<double> residuals;
  for (std::size_t i = 0; i < picked.size(); ++i)
    residuals.push_back(picked[i] - modelled[i]);
  const double rms = RootMeanSquare(residuals);
  std::vector<double> used;
  for (std::size_t i = 0; i < residuals.size(); ++i)
    if (usedPick[i])
      used.push_back(residuals[i]);
  const double usedRms = RootMeanSquare(used);

  const files::WriteOutcome saved =
      files::WriteFileWhole(line.Output, text, files::ExistingName::Replace);
  if (saved.Status != files::WriteStatus::Written) {
    console.Refuse(picking::SaveFailureText(line.Output, saved));
    return 1;
  }

  std::string report = Program + ": wrote " + line.Output + " (" + Layers(model.Layers.size()) +
                       ", " + std::to_string(section.X.size()) + " nodes, " + u.Length + " and " +
                       u.Speed + ")\n";
  for (std::size_t l = 0; l < model.Layers.size(); ++l) {
    const LayerEstimate& layer = model.Layers[l];
    report += Program + ": layer " + std::to_string(l + 1) + ": " +
              FixedText(layer.Velocity / u.Scale, u.Decimals) + " +- " +
              FixedText(layer.Uncertainty / u.Scale, u.Decimals) + " " + u.Speed + " (" +
              std::to_string(layer.Picks) + (l == 0 ? " direct-wave" : " head-wave") + " picks)";
    if (l > 0) {
      const RefractorEstimate& top = model.Refractors[l - 1];
      const auto reversed =
          static_cast<std::size_t>(std::count(top.Reversed.begin(), top.Reversed.end(), true));
      report += ", top " + FixedText(top.MinDepth / u.Scale, u.Decimals) + " to " +
                FixedText(top.MaxDepth / u.Scale, u.Decimals) + " " + u.Length +
                " deep under the " + std::to_string(reversed) +
                " stations its reversed head waves cover";
    }
    report += "\n";
  }
  report += Program + ": surface: " +
            (model.FromElevations
                 ? "the sensors' elevations; depths below the highest point, elevation " +
                       FixedText(model.Datum, 2) + " m"
                 : std::string("flat (the picks carry no elevations); depths below it")) +
            "\n";
  report += Program + ": shift " + ShiftWords(shift, false) + "\n";
  report += Program + ": " + std::to_string(picked.size()) + " picks, RMS misfit " +
            FixedText(rms * 1000.0, 3) + " ms of the model's own first arrivals; " +
            std::to_string(model.PicksUsed) + " used, " + FixedText(usedRms * 1000.0, 3) +
            " ms over them (delay times " + FixedText(model.DelayTimeMisfit * 1000.0, 3) +
            " ms, picks' noise about " + FixedText(model.Noise * 1000.0, 3) + " ms)\n";
  if (model.PicksLeftOut > 0)
    report += Program + ": warning: " + std::to_string(model.PicksLeftOut) +
              (model.PicksLeftOut == 1 ? " pick lies" : " picks lie") +
              " far off the model or on no branch (a shot's own burst, noise, a later phase): " +
              (model.PicksLeftOut == 1 ? "it was" : "they were") +
              " left out, and the misfit of all picks counts them\n";
  if (model.Dropped)
    report += Program + ": warning: a branch of " + std::to_string(model.Dropped->Picks) +
              " picks was left out: as layer " + std::to_string(model.Dropped->Layer) +
              " it would be " + FixedText(model.Dropped->Velocity, 1) + " m/s, slower than the " +
              FixedText(model.Dropped->VelocityAbove, 1) + " m/s above it\n";
  if (model.DepthsClamped)
    report += Program +
              ": warning: a refractor came out above the one over it somewhere; it was set "
              "just under it there\n";
  return console.Say(report, line.Output);
}

} // namespace model
