#pragma once
// refraction-model SUBCOMMAND [options]: the subcommands, their one-line summaries and runs.
//
// Each subcommand parses its own arguments and words its own refusals; this table is the
// only place that knows them all. Exit status of every run: 0 done, 1 an input refused or
// an output not written (nothing written), 2 bad usage.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "files/console.h"

namespace model {

inline constexpr std::string_view RefractionModelName = "refraction-model";
inline constexpr std::string_view RefractionModelVersion = "1.0.0.0";

// Where a run writes its lines (file descriptors; tests pass pipes or files).
struct ConsoleStreams {
  int Out = 1;
  int Err = 2;
};

struct Subcommand {
  std::string_view Name;
  std::string_view Summary;
  std::string_view Usage; // its own --help, shown in the program's too
  int (*Run)(const std::vector<std::string>& arguments, ConsoleStreams streams);
};

[[nodiscard]] std::span<const Subcommand> Subcommands();

// The program's own --help: the usage, every subcommand's summary, then each one's help.
[[nodiscard]] std::string RefractionModelUsage();

// The whole program on its arguments (without the program name): the exit status.
[[nodiscard]] int RunRefractionModel(const std::vector<std::string>& arguments,
                                     ConsoleStreams streams = {});

using files::WriteConsole;

} // namespace model
