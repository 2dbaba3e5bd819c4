#include "model/times_run.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <utility>

#include "files/whole_file.h"
#include "model/model_file.h"
#include "model/number_text.h"
#include "model/pair_times.h"
#include "model/picks_input.h"
#include "model/subcommand_console.h"
#include "model/subcommand_options.h"
#include "model/survey_shift.h"
#include "model/travel_times.h"
#include "picking/save_file.h"

namespace model {
namespace {

const std::string Program = std::string(RefractionModelName);

bool SameFile(const std::string& a, const std::string& b) {
  std::error_code error;
  return std::filesystem::equivalent(a, b, error) && !error;
}

// The x range of the model's nodes: [first, last] over every polyline.
std::pair<double, double> NodeRange(const LayeredModel& model) {
  std::pair<double, double> range{model.Boundaries.front().X.front(),
                                  model.Boundaries.front().X.back()};
  const auto take = [&range](const ModelPolyline& line) {
    range.first = std::min(range.first, line.X.front());
    range.second = std::max(range.second, line.X.back());
  };
  for (const ModelPolyline& b : model.Boundaries)
    take(b);
  for (const ModelLayer& l : model.Layers) {
    take(l.Top);
    take(l.Bottom);
  }
  return range;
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
  const auto take = [&line](const std::string&, const std::string& value) {
    line.Shift = OptionNumber(value);
    return line.Shift ? std::string() : "--shift needs a number of metres, not " + value;
  };
  const SubcommandOptions read = ReadSubcommandOptions(arguments, {"--shift"}, take);
  line.Do = read.Do;
  line.Error = read.Error;
  if (read.Do != SubcommandOptions::Action::Run)
    return line;
  const auto fail = [&line](std::string message) {
    line.Do = SubcommandOptions::Action::UsageError;
    line.Error = std::move(message);
    return line;
  };
  const std::vector<std::string>& files = read.Files;
  line.Output = read.Output;
  line.Units = read.Units;
  if (files.size() < 2)
    return fail(files.empty() ? "no MODEL and PICKS given" : "no PICKS given");
  if (files.size() > 2)
    return fail("one MODEL and one PICKS file, not " + std::to_string(files.size()) + " files");
  if (files[0].empty() || files[1].empty())
    return fail("a file name is empty");
  if (line.Output.empty())
    return fail("no output file given (-o TIMES.csv)");
  line.Model = files[0];
  line.Picks = files[1];
  if (SameFile(line.Output, line.Picks) || SameFile(line.Output, line.Model))
    return fail("the output " + line.Output + " would replace an input; name another file");
  return line;
}

int RunTimes(const std::vector<std::string>& arguments, ConsoleStreams streams) {
  const TimesCommandLine line = ParseTimesCommandLine(arguments);
  const SubcommandConsole console(streams);
  if (const std::optional<int> answered = console.Answer(line.Do, line.Error, "times", TimesUsage))
    return *answered;

  LayeredModel layered;
  const ModelFileOutcome read = ReadModelFile(line.Model, line.Units, layered);
  if (read.Status != ModelFileStatus::Read) {
    console.Refuse(line.Model + ": " + ModelRefusalText(read));
    return 1;
  }

  const PicksInput picks = ReadPicksInput(line.Picks);
  if (!picks.Read) {
    console.Refuse(line.Picks + " " + picks.Why);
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
    console.Refuse(line.Picks + " holds no picked trace");
    return 1;
  }

  std::vector<double> positions;
  for (const PickRow& r : rows)
    positions.insert(positions.end(), {r.SourceX, r.ReceiverX});
  const double shift = line.Shift.value_or(ChosenShift(positions));
  if (!ShiftKeepsPositions(positions, shift)) {
    console.Refuse(line.Picks + ": its positions shifted by " + ShortestText(shift) +
                   " m are no longer kept to the millimetre by the precision of numbers" +
                   (line.Shift ? " (is --shift too large?)" : "") + "; nothing written");
    return 1;
  }

  std::vector<double> sources, receivers, modelledTimes;
  for (const PickRow& r : rows) {
    sources.push_back(r.SourceX + shift);
    receivers.push_back(r.ReceiverX + shift);
  }
  // A survey wholly beside a model of some length is timed in the model's end continued:
  // most often survey coordinates against a model's own axis, with no --shift.
  const auto [first, last] = NodeRange(layered);
  const auto [left, right] = std::minmax_element(positions.begin(), positions.end());
  const bool beside = first < last && (*right + shift < first || *left + shift > last);
  if (const TravelTimeStatus s = PairTimes(layered, sources, receivers, modelledTimes);
      s != TravelTimeStatus::Computed) {
    console.Refuse(line.Picks + ": no times: " + TravelTimeStatusText(s));
    return 1;
  }

  std::string csv = "source_x,receiver_x,offset,picked,modelled,residual\n";
  double sumSquares = 0.0;
  std::size_t worst = 0;
  double worstResidual = 0.0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const PickRow& r = rows[i];
    const double modelled = modelledTimes[i];
    const double residual = r.Picked - modelled;
    sumSquares += residual * residual;
    if (std::fabs(residual) > std::fabs(worstResidual) || i == 0) {
      worst = i;
      worstResidual = residual;
    }
    csv += ShortestText(r.SourceX) + "," + ShortestText(r.ReceiverX) + "," +
           ShortestText(r.Offset) + "," + ShortestText(r.Picked) + "," + ShortestText(modelled) +
           "," + ShortestText(residual) + "\n";
  }
  const files::WriteOutcome saved =
      files::WriteFileWhole(line.Output, csv, files::ExistingName::Replace);
  if (saved.Status != files::WriteStatus::Written) {
    console.Refuse(picking::SaveFailureText(line.Output, saved));
    return 1;
  }
  const double rms = std::sqrt(sumSquares / static_cast<double>(rows.size()));
  const std::string shiftWords = ShiftWords(shift, line.Shift.has_value());
  return console.Say(
      Program + ": wrote " + line.Output + "\n" + Program + ": " + std::to_string(rows.size()) +
          (rows.size() == 1 ? " pick" : " picks") + ", RMS misfit " + FixedText(rms * 1000.0, 3) +
          " ms, largest residual " + FixedText(worstResidual * 1000.0, 3) + " ms (source " +
          PlainText(rows[worst].SourceX) + " m, receiver " + PlainText(rows[worst].ReceiverX) +
          " m)\n" + Program + ": shift " + shiftWords + "\n" +
          (beside ? Program +
                        ": warning: every source and receiver lies beyond the model's "
                        "nodes (x = " +
                        PlainText(first) + " to " + PlainText(last) +
                        " m), where the model goes on as its end nodes are: is the shift "
                        "right?\n"
                  : std::string()),
      line.Output);
}

} // namespace model
