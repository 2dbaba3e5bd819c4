#include "picking/first_breaks_command_line.h"

#include <charconv>
#include <cmath>

namespace picking {
namespace {

std::optional<double> Number(std::string_view s) {
  if (!s.empty() && s.front() == '+')
    s.remove_prefix(1);
  double v = 0.0;
  if (s.empty() || s.front() == '+')
    return std::nullopt;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  if (r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(v))
    return std::nullopt;
  return v;
}

bool EndsWithNoCase(std::string_view s, std::string_view end) {
  if (s.size() < end.size())
    return false;
  for (std::size_t i = 0; i < end.size(); ++i) {
    const char c = s[s.size() - end.size() + i];
    if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != end[i])
      return false;
  }
  return true;
}

} // namespace

FirstBreaksCommandLine ParseFirstBreaksCommandLine(const std::vector<std::string>& arguments) {
  FirstBreaksCommandLine line;
  const auto fail = [&line](std::string message) {
    line.Do = FirstBreaksCommandLine::Action::UsageError;
    line.Error = std::move(message);
    return line;
  };
  bool options = true, haveOutput = false, haveWindow = false, haveBand = false, haveAgc = false,
       haveVelocities = false;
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
      line.Do = FirstBreaksCommandLine::Action::Help;
      return line;
    }
    if (a == "-V" || a == "--version") {
      line.Do = FirstBreaksCommandLine::Action::Version;
      return line;
    }
    if (a == "-q" || a == "--quiet") {
      line.Quiet = true;
      continue;
    }
    // Options with a value, as "--name VALUE" or "--name=VALUE" (and "-o VALUE").
    std::string name = a, value;
    bool inlineValue = false;
    if (const auto eq = a.find('='); a.starts_with("--") && eq != std::string::npos) {
      name = a.substr(0, eq);
      value = a.substr(eq + 1);
      inlineValue = true;
    }
    if (name != "-o" && name != "--output" && name != "--window" && name != "--spacing" &&
        name != "--band" && name != "--agc" && name != "--velocities")
      return fail("unknown option " + a);
    if (!inlineValue) {
      if (i + 1 >= arguments.size())
        return fail(name + " needs a value");
      value = arguments[++i];
    }
    if (name == "-o" || name == "--output") {
      if (haveOutput)
        return fail("more than one output file given");
      if (value.empty())
        return fail("the output file name is empty");
      haveOutput = true;
      line.Output = value;
    } else if (name == "--window") {
      if (haveWindow)
        return fail("--window given twice");
      haveWindow = true;
      const auto colon = value.find(':');
      const auto start = colon == std::string::npos
                             ? std::nullopt
                             : Number(std::string_view(value).substr(0, colon));
      const auto end = colon == std::string::npos
                           ? std::nullopt
                           : Number(std::string_view(value).substr(colon + 1));
      if (!start || !end)
        return fail("--window needs START:END in seconds, not " + value);
      if (!(*start < *end))
        return fail("--window START must be before END: " + value);
      line.Settings.WindowStart = *start;
      line.Settings.WindowEnd = *end;
    } else if (name == "--band" || name == "--velocities") {
      const bool band = name == "--band";
      if (band ? haveBand : haveVelocities)
        return fail(name + " given twice");
      (band ? haveBand : haveVelocities) = true;
      const auto colon = value.find(':');
      const auto low = colon == std::string::npos
                           ? std::nullopt
                           : Number(std::string_view(value).substr(0, colon));
      const auto high = colon == std::string::npos
                            ? std::nullopt
                            : Number(std::string_view(value).substr(colon + 1));
      if (band) {
        if (!low || !high || *low < 0.0 || !(*high > *low) ||
            (*low > 0.0 && *low < MinimumBandCorner) || *high < MinimumBandCorner)
          return fail("--band needs LOW:HIGH in Hz, 0 <= LOW < HIGH, each corner 0 (none) or from "
                      "0.01, not " +
                      value);
        line.Settings.Conditioning.BandLow = *low;
        line.Settings.Conditioning.BandHigh = *high;
      } else {
        if (!low || !high || !(*low > 0.0) || !(*high > *low))
          return fail("--velocities needs MIN:MAX in m/s, 0 < MIN < MAX, not " + value);
        line.Settings.MinimumVelocity = *low;
        line.Settings.MaximumVelocity = *high;
      }
    } else if (name == "--agc") {
      if (haveAgc)
        return fail("--agc given twice");
      haveAgc = true;
      const auto window = Number(value);
      if (!window || !(*window > 0.0))
        return fail("--agc needs a window of seconds, not " + value);
      line.Settings.Conditioning.AgcWindow = *window;
    } else {
      if (line.Spacing)
        return fail("--spacing given twice");
      const auto spacing = Number(value);
      if (!spacing || !(*spacing > 0.0))
        return fail("--spacing needs a positive number of metres, not " + value);
      line.Spacing = spacing;
    }
  }
  if (line.Files.empty())
    return fail("no shot file given");
  for (const std::string& f : line.Files)
    if (f.empty())
      return fail("a file name is empty");
  if (!haveOutput)
    return fail("no output file given (-o PICKS.csv or -o PICKS.sgt)");
  if (EndsWithNoCase(line.Output, ".csv")) {
    line.Format = PicksFormat::Csv;
  } else if (EndsWithNoCase(line.Output, ".sgt")) {
    line.Format = PicksFormat::Sgt;
  } else {
    return fail("the output file must end in .csv or .sgt: " + line.Output);
  }
  line.Do = FirstBreaksCommandLine::Action::Pick;
  return line;
}

} // namespace picking
