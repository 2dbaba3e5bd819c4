#include "model/times_run.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>

#include "files/whole_file.h"
#include "model/model_file.h"
#include "model/picks_input.h"
#include "model/survey_shift.h"
#include "model/travel_times.h"
#include "picking/save_file.h"

namespace model {
namespace {

const std::string Program = std::string(RefractionModelName);

std::optional<double> Number(std::string_view s) {
  if (!s.empty() && s.front() == '+')
    s.remove_prefix(1);
  if (s.empty() || s.front() == '+')
    return std::nullopt;
  double v = 0.0;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  if (r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(v))
    return std::nullopt;
  return v;
}

std::string Shortest(double v) {
  char buffer[32];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
  return std::string(buffer, r.ptr);
}

std::string Fixed(double v, int decimals) {
  char buffer[64];
  const auto r =
      std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, decimals);
  return std::string(buffer, r.ptr);
}

std::string SystemText(int error) {
  return std::strerror(error);
}

bool SameFile(const std::string& a, const std::string& b) {
  std::error_code error;
  return std::filesystem::equivalent(a, b, error) && !error;
}

struct PickRow {
  double SourceX = 0.0;
  double ReceiverX = 0.0;
  double Offset = 0.0;
  double Picked = 0.0;
};

} // namespace

TimesCommandLine ParseTimesCommandLine(const std::vector<std::string>& arguments) {
  TimesCommandLine line;
  const auto fail = [&line](std::string message) {
    line.Do = TimesCommandLine::Action::UsageError;
    line.Error = std::move(message);
    return line;
  };
  std::vector<std::string> files;
  bool options = true, haveOutput = false, haveUnits = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& a = arguments[i];
    if (!options || a.empty() || a[0] != '-' || a == "-") {
      files.push_back(a);
      continue;
    }
    if (a == "--") {
      options = false;
      continue;
    }
    if (a == "-h" || a == "--help") {
      line.Do = TimesCommandLine::Action::Help;
      return line;
    }
    if (a == "-V" || a == "--version") {
      line.Do = TimesCommandLine::Action::Version;
      return line;
    }
    std::string name = a, value;
    bool inlineValue = false;
    if (const auto eq = a.find('='); a.starts_with("--") && eq != std::string::npos) {
      name = a.substr(0, eq);
      value = a.substr(eq + 1);
      inlineValue = true;
    }
    if (name != "-o" && name != "--output" && name != "--units" && name != "--shift")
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
    } else if (name == "--units") {
      if (haveUnits)
        return fail("--units given twice");
      haveUnits = true;
      if (value == "m")
        line.Units = ModelUnits::Metres;
      else if (value == "km")
        line.Units = ModelUnits::Kilometres;
      else
        return fail("--units takes m or km, not " + value);
    } else {
      if (line.Shift)
        return fail("--shift given twice");
      line.Shift = Number(value);
      if (!line.Shift)
        return fail("--shift needs a number of metres, not " + value);
    }
  }
  if (files.size() < 2)
    return fail(files.empty() ? "no MODEL and PICKS given" : "no PICKS given");
  if (files.size() > 2)
    return fail("one MODEL and one PICKS file, not " + std::to_string(files.size()) + " files");
  if (files[0].empty() || files[1].empty())
    return fail("a file name is empty");
  if (!haveOutput)
    return fail("no output file given (-o TIMES.csv)");
  line.Model = files[0];
  line.Picks = files[1];
  if (SameFile(line.Output, line.Picks) || SameFile(line.Output, line.Model))
    return fail("the output " + line.Output + " would replace an input; name another file");
  line.Do = TimesCommandLine::Action::Compute;
  return line;
}

int RunTimes(const std::vector<std::string>& arguments, ConsoleStreams streams) {
  const TimesCommandLine line = ParseTimesCommandLine(arguments);
  const auto err = [&streams](const std::string& text) {
    (void)WriteConsole(streams.Err, Program + ": " + text + "\n");
  };
  const auto out = [&](const std::string& text) {
    if (WriteConsole(streams.Out, text))
      return 0;
    err("standard output cannot be written: " + SystemText(errno));
    return 1;
  };
  switch (line.Do) {
  case TimesCommandLine::Action::Help:
    return out(std::string(TimesUsage));
  case TimesCommandLine::Action::Version:
    return out(Program + " " + std::string(RefractionModelVersion) + "\n");
  case TimesCommandLine::Action::UsageError:
    (void)WriteConsole(streams.Err,
                       Program + " times: " + line.Error + "\n" + std::string(TimesUsage));
    return 2;
  case TimesCommandLine::Action::Compute:
    break;
  }

  LayeredModel layered;
  const ModelFileOutcome read = ReadModelFile(line.Model, line.Units, layered);
  if (read.Status != ModelFileStatus::Read) {
    err(line.Model + ": " + ModelRefusalText(read));
    return 1;
  }

  const PicksInput picks = ReadPicksInput(line.Picks);
  if (!picks.Read) {
    err(line.Picks + " " + picks.Why);
    return 1;
  }
  const std::vector<picking::ShotPicks>& shots = picks.Shots;
  std::vector<PickRow> rows;
  for (const auto& shot : shots)
    for (std::size_t t = 0; t < shot.Picks.size() && t < shot.Geometry.size(); ++t)
      if (shot.Picks[t].Picked)
        rows.push_back({shot.Geometry[t].SourceX, shot.Geometry[t].ReceiverX,
                        shot.Geometry[t].Offset, shot.Picks[t].Time});
  if (rows.empty()) {
    err(line.Picks + " holds no picked trace");
    return 1;
  }

  std::vector<double> positions;
  for (const PickRow& r : rows)
    positions.insert(positions.end(), {r.SourceX, r.ReceiverX});
  const double shift = line.Shift.value_or(ChosenShift(positions));

  std::vector<double> sources, receivers;
  for (const PickRow& r : rows) {
    sources.push_back(r.SourceX + shift);
    receivers.push_back(r.ReceiverX + shift);
  }
  const auto unique = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
    return v;
  };
  const std::vector<double> sourceAxis = unique(sources), receiverAxis = unique(receivers);
  TravelTimeTable table;
  if (const TravelTimeStatus s = FirstArrivalTimes(layered, sourceAxis, receiverAxis, table);
      s != TravelTimeStatus::Computed) {
    err(line.Picks + ": no times: " + TravelTimeStatusText(s));
    return 1;
  }
  const auto index = [](const std::vector<double>& axis, double x) {
    return static_cast<std::size_t>(std::lower_bound(axis.begin(), axis.end(), x) - axis.begin());
  };

  std::string csv = "source_x,receiver_x,offset,picked,modelled,residual\n";
  double sumSquares = 0.0;
  std::size_t worst = 0;
  double worstResidual = 0.0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const PickRow& r = rows[i];
    const double modelled =
        table.At(index(sourceAxis, sources[i]), index(receiverAxis, receivers[i]));
    const double residual = r.Picked - modelled;
    sumSquares += residual * residual;
    if (std::fabs(residual) > std::fabs(worstResidual) || i == 0) {
      worst = i;
      worstResidual = residual;
    }
    csv += Shortest(r.SourceX) + "," + Shortest(r.ReceiverX) + "," + Shortest(r.Offset) + "," +
           Shortest(r.Picked) + "," + Shortest(modelled) + "," + Shortest(residual) + "\n";
  }
  const files::WriteOutcome saved =
      files::WriteFileWhole(line.Output, csv, files::ExistingName::Replace);
  if (saved.Status != files::WriteStatus::Written) {
    err(picking::SaveFailureText(line.Output, saved));
    return 1;
  }
  const double rms = std::sqrt(sumSquares / static_cast<double>(rows.size()));
  const std::string shiftWords = ShiftWords(shift, line.Shift.has_value());
  return out(Program + ": wrote " + line.Output + "\n" + Program + ": " +
             std::to_string(rows.size()) + (rows.size() == 1 ? " pick" : " picks") +
             ", RMS misfit " + Fixed(rms * 1000.0, 3) + " ms, largest residual " +
             Fixed(worstResidual * 1000.0, 3) + " ms (source " + Shortest(rows[worst].SourceX) +
             " m, receiver " + Shortest(rows[worst].ReceiverX) + " m)\n" + Program + ": shift " +
             shiftWords + "\n");
}

} // namespace model
