#include "segyconv/command_line.h"

namespace segyconv {

CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
  CommandLine line;
  std::vector<std::string> operands;
  bool options = true;
  for (const std::string& a : arguments) {
    if (options && a == "--") {
      options = false;
    } else if (options && (a == "-h" || a == "--help")) {
      line.Do = CommandLine::Action::Help;
      return line;
    } else if (options && (a == "-V" || a == "--version")) {
      line.Do = CommandLine::Action::Version;
      return line;
    } else if (options && (a == "-f" || a == "--force")) {
      line.Force = true;
    } else if (options && (a == "-q" || a == "--quiet")) {
      line.Quiet = true;
    } else if (options && a.size() > 1 && a[0] == '-') {
      line.Error = "unknown option " + a;
      return line;
    } else {
      operands.push_back(a);
    }
  }
  if (operands.size() != 2) {
    line.Error = operands.size() < 2 ? "INPUT and OUTPUT are needed" : "too many files given";
    return line;
  }
  if (operands[0].empty() || operands[1].empty()) {
    line.Error = "a file name is empty";
    return line;
  }
  line.Input = operands[0];
  line.Output = operands[1];
  line.Do = CommandLine::Action::Convert;
  return line;
}

} // namespace segyconv
