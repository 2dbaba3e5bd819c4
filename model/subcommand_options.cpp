#include "model/subcommand_options.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace model {

SubcommandOptions ReadSubcommandOptions(const std::vector<std::string>& arguments,
                                        std::initializer_list<std::string_view> own,
                                        const OwnOption& take) {
  SubcommandOptions line;
  const auto fail = [&line](std::string message) {
    line.Do = SubcommandOptions::Action::UsageError;
    line.Error = std::move(message);
    return line;
  };
  bool options = true;
  std::vector<std::string> seen; // -o as --output
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& a = arguments[i];
    if (!options || a.empty() || a[0] != '-' || a == "-") {
      line.Files.push_back(a);
      continue;
    }
    if (a == "--") {
      options = false;
      continue;
    }
    if (a == "-h" || a == "--help") {
      line.Do = SubcommandOptions::Action::Help;
      return line;
    }
    if (a == "-V" || a == "--version") {
      line.Do = SubcommandOptions::Action::Version;
      return line;
    }
    std::string name = a, value;
    bool inlineValue = false;
    if (const auto eq = a.find('='); a.starts_with("--") && eq != std::string::npos) {
      name = a.substr(0, eq);
      value = a.substr(eq + 1);
      inlineValue = true;
    }
    const bool output = name == "-o" || name == "--output";
    if (!output && name != "--units" && std::find(own.begin(), own.end(), name) == own.end())
      return fail("unknown option " + a);
    if (!inlineValue) {
      if (i + 1 >= arguments.size())
        return fail(name + " needs a value");
      value = arguments[++i];
    }
    const std::string once = output ? "--output" : name;
    if (std::find(seen.begin(), seen.end(), once) != seen.end())
      return fail(output ? "more than one output file given" : name + " given twice");
    seen.push_back(once);
    if (output) {
      if (value.empty())
        return fail("the output file name is empty");
      line.Output = value;
    } else if (name == "--units") {
      if (value == "m")
        line.Units = ModelUnits::Metres;
      else if (value == "km")
        line.Units = ModelUnits::Kilometres;
      else
        return fail("--units takes m or km, not " + value);
    } else if (std::string error = take(name, value); !error.empty()) {
      return fail(std::move(error));
    }
  }
  line.Do = SubcommandOptions::Action::Run;
  return line;
}

std::optional<double> OptionNumber(std::string_view text) {
  if (!text.empty() && text.front() == '+')
    text.remove_prefix(1);
  if (text.empty() || text.front() == '+')
    return std::nullopt;
  double v = 0.0;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  if (r.ec != std::errc() || r.ptr != text.data() + text.size() || !std::isfinite(v))
    return std::nullopt;
  return v + 0.0; // -0 is 0, and reported as 0
}

} // namespace model
