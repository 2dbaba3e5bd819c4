#pragma once
// The options of a refraction-model subcommand, read the same way for every one: operands (the
// files) in order; "--" ends the options, and "-" is an operand; -h/--help and -V/--version
// end the reading at once; -o/--output FILE and --units m|km, then the subcommand's own
// options, each at most once. Every option takes a value, as NAME VALUE or --NAME=VALUE. The
// usage errors are worded here, but for the values of its own options, by the subcommand.

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/layered_model.h"

namespace model {

struct SubcommandOptions {
  enum class Action { Run, Help, Version, UsageError } Do = Action::UsageError;
  std::vector<std::string> Files;
  std::string Output; // empty when not given (an empty name is refused)
  ModelUnits Units = ModelUnits::Metres;
  std::string Error; // for UsageError
};

// Takes the value of one of the subcommand's own options (each comes once): its usage error,
// or "" when taken.
using OwnOption = std::function<std::string(const std::string& name, const std::string& value)>;

// `own` names the subcommand's own options; any other is unknown.
[[nodiscard]] SubcommandOptions ReadSubcommandOptions(const std::vector<std::string>& arguments,
                                                      std::initializer_list<std::string_view> own,
                                                      const OwnOption& take);

// A number an option gives: the whole text, at most one leading '+', finite; -0 as 0.
[[nodiscard]] std::optional<double> OptionNumber(std::string_view text);

} // namespace model
