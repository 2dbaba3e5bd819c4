#pragma once
// refraction-model invert PICKS -o MODEL.v.in: the layered model the picks give
// (model/interpretation.h), written as "v.in" for veltab; the layers, velocities, depth
// ranges, the shift and the misfit of the model's own first arrivals (model/travel_times.h,
// through the text as written and read back by veltab's reader) on standard output. Every
// message of the subcommand is made here.
//
// Positions in the picks are metres; the model is written in metres and m/s, or with
// --units km in km and km/s, and printed in the same units.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/interpretation.h"
#include "model/layered_model.h"
#include "model/refraction_model_commands.h"
#include "model/subcommand_options.h"

namespace model {

struct InvertCommandLine {
  SubcommandOptions::Action Do = SubcommandOptions::Action::UsageError;
  std::string Picks;
  std::string Output;
  int Layers = 0; // 0: the picks decide
  ModelUnits Units = ModelUnits::Metres;
  double Smoothing = InterpretSettings{}.Smoothing;
  std::string Error; // for UsageError
};

inline constexpr std::string_view InvertUsage =
    "Usage: refraction-model invert PICKS -o MODEL.v.in [options]\n"
    "Interprets the picks of a line of shots as two or three layers of constant velocity:\n"
    "branches at the slope breaks of each shot, the direct wave's velocity, each\n"
    "refractor's velocity and its depth under every receiver by time terms over all shots,\n"
    "and writes the model as \"v.in\" for veltab, with a node under every receiver. Prints\n"
    "each layer's velocity with its standard error, each refractor's depth range, the shift\n"
    "and the RMS misfit of the model's own first-arrival times against the picks.\n"
    "\n"
    "PICKS is a .sgt file or the picks CSV of first-breaks and Wavoscan, with at least two\n"
    "shots at different places, so that the refractors are covered from both sides. The\n"
    "surface comes from the sensors' elevations where a .sgt holds them (x y z), else it is\n"
    "flat; depths are below its highest point.\n"
    "\n"
    "Options:\n"
    "  -o, --output FILE   the model text; replaced if it exists\n"
    "  --layers 2|3        the number of layers; without it, the fewest that explain the\n"
    "                      picks to their noise\n"
    "  --units m|km        write the model in metres and m/s (default) or km and km/s\n"
    "  --smoothing W       weight of the delay times' smoothness against one pick (default\n"
    "                      1; 0 for none; at most 1000000)\n"
    "  -h, --help          show this help and exit\n"
    "  -V, --version       show the version and exit\n"
    "  --                  end of options\n"
    "\n"
    "The model's x axis starts at 0: positions are shifted by 0, or by what brings the\n"
    "leftmost one to 0 when any is negative (as refraction-model times does), and the shift\n"
    "is reported.\n"
    "\n"
    "Exit status: 0 the model was written; 1 PICKS was refused (named with the reason: no\n"
    "geometry, a single shot, picks that form no branches, a layer slower than the one\n"
    "above, a refractor seen from one side only) or MODEL.v.in could not be written\n"
    "(nothing is written), or standard output failed after MODEL.v.in was written (the\n"
    "message says so); 2 bad usage.\n";

[[nodiscard]] InvertCommandLine ParseInvertCommandLine(const std::vector<std::string>& arguments);

// The subcommand on its arguments: the exit status.
[[nodiscard]] int RunInvert(const std::vector<std::string>& arguments, ConsoleStreams streams);

} // namespace model
