#include "model/refraction_model_commands.h"

#include <array>

#include "model/invert_run.h"
#include "model/subcommand_console.h"
#include "model/times_run.h"

namespace model {
namespace {

constexpr std::array SubcommandTable{
    Subcommand{"times", "first-arrival times of a model at the picks, and the misfit", TimesUsage,
               RunTimes},
    Subcommand{"invert", "a layered model from the picks, written as v.in", InvertUsage, RunInvert},
};

std::string Program() {
  return std::string(RefractionModelName);
}

} // namespace

std::span<const Subcommand> Subcommands() {
  return SubcommandTable;
}

std::string RefractionModelUsage() {
  std::string text = "Usage: " + Program() + " SUBCOMMAND [options]\n       " + Program() +
                     " SUBCOMMAND --help\n       " + Program() +
                     " --help | --version\n\n"
                     "Layered velocity models (\"v.in\" as veltab reads it, or the \"v.bin\" it\n"
                     "writes) against picked first arrivals.\n\nSubcommands:\n";
  for (const Subcommand& s : Subcommands()) {
    std::string name(s.Name);
    name.resize(std::max<std::size_t>(name.size() + 2, 10), ' ');
    text += "  ";
    text += name;
    text += s.Summary;
    text += '\n';
  }
  text += "\nOptions:\n"
          "  -h, --help     show this help and exit\n"
          "  -V, --version  show the version and exit\n"
          "\n"
          "Exit status: 0 done; 1 an input was refused or an output could not be written (each\n"
          "is named with the reason, and nothing is written), or standard output failed after\n"
          "the output was written (the message says so); 2 bad usage.\n";
  // Appended piece by piece: a literal + string here trips g++ 12's -Wrestrict in release.
  for (const Subcommand& s : Subcommands()) {
    text += '\n';
    text += s.Usage;
  }
  return text;
}

int RunRefractionModel(const std::vector<std::string>& arguments, ConsoleStreams streams) {
  if (arguments.empty()) {
    (void)WriteConsole(streams.Err, Program() + ": no subcommand given\n" + RefractionModelUsage());
    return 2;
  }
  const std::string& first = arguments.front();
  if (first == "-h" || first == "--help")
    return SubcommandConsole(streams).Say(RefractionModelUsage());
  if (first == "-V" || first == "--version")
    return SubcommandConsole(streams).Say(Program() + " " + std::string(RefractionModelVersion) +
                                          "\n");
  for (const Subcommand& s : Subcommands())
    if (first == s.Name)
      return s.Run(std::vector<std::string>(arguments.begin() + 1, arguments.end()), streams);
  (void)WriteConsole(streams.Err,
                     Program() + ": unknown subcommand " + first + "\n" + RefractionModelUsage());
  return 2;
}

} // namespace model
