#include "model/subcommand_console.h"

#include <cerrno>
#include <cstring>

namespace model {

void SubcommandConsole::Refuse(const std::string& text) const {
  (void)WriteConsole(streams_.Err, std::string(RefractionModelName) + ": " + text + "\n");
}

int SubcommandConsole::Say(const std::string& text, const std::string& written) const {
  if (WriteConsole(streams_.Out, text))
    return 0;
  const int error = errno;
  Refuse(std::string("standard output cannot be written: ") + std::strerror(error) +
         (written.empty() ? "" : "; " + written + " was written completely"));
  return 1;
}

std::optional<int> SubcommandConsole::Answer(SubcommandOptions::Action what,
                                             const std::string& error, std::string_view subcommand,
                                             std::string_view usage) const {
  const std::string program(RefractionModelName);
  switch (what) {
  case SubcommandOptions::Action::Help:
    return Say(std::string(usage));
  case SubcommandOptions::Action::Version:
    return Say(program + " " + std::string(RefractionModelVersion) + "\n");
  case SubcommandOptions::Action::UsageError:
    (void)WriteConsole(streams_.Err, program + " " + std::string(subcommand) + ": " + error + "\n" +
                                         std::string(usage));
    return 2;
  case SubcommandOptions::Action::Run:
    break;
  }
  return std::nullopt;
}

} // namespace model
