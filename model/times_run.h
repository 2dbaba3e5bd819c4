#pragma once
// refraction-model times MODEL PICKS -o TIMES.csv: the model's first-arrival times at every
// pick, written with the residuals; the misfit on standard output. Every message of the
// subcommand is made here.
//
// TIMES.csv: "source_x,receiver_x,offset,picked,modelled,residual", one row a pick in the
// order of the picks file; positions in metres as the picks give them (before the shift),
// times in seconds, residual = picked - modelled; shortest round-trip numbers.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/layered_model.h"
#include "model/refraction_model_commands.h"
#include "model/subcommand_options.h"

namespace model {

struct TimesCommandLine {
  SubcommandOptions::Action Do = SubcommandOptions::Action::UsageError;
  std::string Model;
  std::string Picks;
  std::string Output;
  ModelUnits Units = ModelUnits::Metres;
  std::optional<double> Shift; // metres added to survey positions; chosen when absent
  std::string Error;           // for UsageError
};

inline constexpr std::string_view TimesUsage =
    "Usage: refraction-model times MODEL PICKS -o TIMES.csv [options]\n"
    "Computes the first-arrival times of a layered model for the source and receiver of\n"
    "every pick and writes them beside the picked times: one row a pick, columns\n"
    "source_x, receiver_x, offset, picked, modelled, residual (seconds; residual = picked -\n"
    "modelled). Prints the RMS misfit in ms, the number of picks and the largest residual.\n"
    "\n"
    "MODEL is \"v.in\" as veltab reads it or the \"v.bin\" veltab writes (told by content).\n"
    "PICKS is a .sgt file or the picks CSV of first-breaks and Wavoscan. Sources and\n"
    "receivers stand on the model's top boundary at their x.\n"
    "\n"
    "Options:\n"
    "  -o, --output FILE   the times CSV; replaced if it exists\n"
    "  --units m|km        the model in metres and m/s (default) or km and km/s\n"
    "  --shift METRES      added to survey positions to place them on the model's axis;\n"
    "                      without it the shift is 0, or what brings the leftmost position\n"
    "                      to 0 when any is negative, and is reported\n"
    "  -h, --help          show this help and exit\n"
    "  -V, --version       show the version and exit\n"
    "  --                  end of options\n"
    "\n"
    "Exit status: 0 the times were written; 1 MODEL or PICKS was refused or TIMES.csv could\n"
    "not be written (named with the reason; nothing is written), or standard output failed\n"
    "after TIMES.csv was written (the message says so); 2 bad usage.\n";

[[nodiscard]] TimesCommandLine ParseTimesCommandLine(const std::vector<std::string>& arguments);

// The subcommand on its arguments: the exit status.
[[nodiscard]] int RunTimes(const std::vector<std::string>& arguments, ConsoleStreams streams);

} // namespace model
