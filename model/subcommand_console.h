#pragma once
// Where refraction-model and its subcommands write: refusals on standard error after the
// program's name, the report on standard output. A report that cannot be written is itself
// reported, with the output the run wrote before it, and the run fails with status 1.

#include <optional>
#include <string>
#include <string_view>

#include "model/refraction_model_commands.h"
#include "model/subcommand_options.h"

namespace model {

class SubcommandConsole {
public:
  explicit SubcommandConsole(ConsoleStreams streams) : streams_(streams) {}

  // "refraction-model: TEXT" and a line end on standard error.
  void Refuse(const std::string& text) const;
  // The exit status: 0, or 1 when standard output could not take the text; `written` names
  // the file the run wrote completely before it.
  [[nodiscard]] int Say(const std::string& text, const std::string& written = {}) const;
  // Help and version on standard output, a usage error of `subcommand` with its usage on
  // standard error (status 2): the exit status; nothing for a run.
  [[nodiscard]] std::optional<int> Answer(SubcommandOptions::Action what, const std::string& error,
                                          std::string_view subcommand,
                                          std::string_view usage) const;

private:
  ConsoleStreams streams_;
};

} // namespace model
