#include "picking/first_breaks_run.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <optional>
#include <thread>

#include "picking/reciprocity.h"
#include "picking/save_file.h"
#include "picking/survey_picking.h"

namespace picking {
namespace {

std::string SystemText(int error) {
  return error != 0 ? std::strerror(error) : "unknown error";
}

std::string ShortNumber(double v) {
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

std::string Milliseconds(double seconds) {
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, seconds * 1e3, std::chars_format::fixed, 2);
  return std::string(buf, r.ptr);
}

// A file's identity, so that two names of one file are known as one.
struct FileIdentity {
  dev_t Device = 0;
  ino_t Inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

std::optional<FileIdentity> IdentityOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0)
    return std::nullopt;
  return FileIdentity{st.st_dev, st.st_ino};
}

std::string PairText(const std::vector<ShotPicks>& shots, const ReciprocalPair& pair) {
  return shots[pair.First.Shot].File + " trace " + std::to_string(pair.First.Trace) + " and " +
         shots[pair.Second.Shot].File + " trace " + std::to_string(pair.Second.Trace) + ": " +
         Milliseconds(pair.Misfit) + " ms";
}

} // namespace

ShotPickOutcome PickShotFile(const std::string& path, const PickerSettings& settings,
                             std::optional<double> spacing) {
  ShotPickOutcome outcome;
  ShotFile shot;
  outcome.Read = ReadShotFile(path, shot);
  if (outcome.Read.Status != ShotFileStatus::Read)
    return outcome;
  outcome.SampleInterval = shot.Gather.SampleInterval;
  std::vector<TraceGeometry> geometry =
      GatherGeometry(shot.Headers, spacing.value_or(0.0), &outcome.Geometry);
  if (outcome.Geometry == GeometrySource::Spacing && !spacing) {
    outcome.Refusal = ShotRefusal::NoGeometry;
    return outcome;
  }
  if (!FiniteGeometry(geometry)) {
    outcome.Refusal = ShotRefusal::NonFinitePositions;
    return outcome;
  }
  if (CheckConditioning(settings.Conditioning, shot.Gather.SampleInterval) !=
      ConditioningOutcome::Conditioned) {
    outcome.Refusal = ShotRefusal::BadConditioning;
    return outcome;
  }
  shot.Gather.Offset.reserve(geometry.size());
  for (const TraceGeometry& g : geometry)
    shot.Gather.Offset.push_back(g.Offset);
  outcome.Picks.File = path;
  outcome.Picks.Geometry = std::move(geometry);
  outcome.Picks.ReceiverZ = GatherElevations(shot.Headers);
  outcome.Picks.SourceZ = GatherSourceElevations(shot.Headers);
  outcome.Picks.Picks = PickGather(shot.Gather, settings);
  return outcome;
}

std::string GeometryNotice(const std::string& path, const ShotPickOutcome& outcome) {
  switch (outcome.Geometry) {
  case GeometrySource::Coordinates:
  case GeometrySource::Offsets:
    return {};
  case GeometrySource::SourceAndOffsets:
    return path + ": its group X puts every receiver at one place; the receivers are placed "
                  "by the offsets (bytes 37-40) from the source X";
  case GeometrySource::Spacing:
    return path + ": its headers put every receiver at one place or hold no positions; the "
                  "receivers are placed by --spacing";
  }
  return {};
}

namespace {

std::string ReadRefusalText(const ShotFileOutcome& read) {
  switch (read.Load) {
  case LoadStatus::Loaded:
    break;
  case LoadStatus::NoFile:
  case LoadStatus::OpenFailed:
    return "cannot be opened: " + SystemText(read.Error);
  case LoadStatus::HeaderReadFailed:
    return "is shorter than the 3600 bytes of a SEG-Y file's headers";
  case LoadStatus::ReadFailed:
  case LoadStatus::BadTraceNumber:
  case LoadStatus::PastEndOfFile:
  case LoadStatus::DeadTrace:
    return "cannot be read: " + SystemText(read.Error);
  case LoadStatus::BadFormatCode:
    return "is not in the PC format (its sample format code is not 0 to 4); convert it with "
           "segy-to-pc first";
  case LoadStatus::BadSampleCount:
    return "has no samples per trace in its binary header";
  case LoadStatus::BadSampleInterval:
    return "has no sample interval in its binary header";
  }
  return "cannot be read: " + SystemText(read.Error);
}

} // namespace

std::string RefusalText(const std::string& path, const ShotPickOutcome& outcome) {
  std::string why;
  switch (outcome.Read.Status) {
  case ShotFileStatus::Read:
    switch (outcome.Refusal) {
    case ShotRefusal::None:
    case ShotRefusal::NoGeometry:
      why = "has no source or receiver positions in its trace headers that tell the receivers "
            "apart (give --spacing)";
      break;
    case ShotRefusal::NonFinitePositions:
      why = "has positions beyond the range of numbers (is --spacing too large?)";
      break;
    case ShotRefusal::BadConditioning:
      why = "cannot be filtered by --band: its Nyquist frequency is " +
            ShortNumber(0.5 / outcome.SampleInterval) + " Hz";
      break;
    }
    break;
  case ShotFileStatus::Refused:
    why = ReadRefusalText(outcome.Read);
    break;
  case ShotFileStatus::NoTraces:
    why = "holds no whole trace";
    break;
  case ShotFileStatus::TooLarge:
    why = "is too large to be picked in memory";
    break;
  case ShotFileStatus::Seg2Refused:
    why = outcome.Read.Why;
    break;
  }
  return path + ": " + why;
}

int RunFirstBreaks(const FirstBreaksCommandLine& line, ConsoleStreams streams) {
  const auto warn = [&](const std::string& text) {
    return WriteConsole(streams.Err, "first-breaks: " + text + "\n");
  };
  // The picks must not replace a shot file, under any of its names.
  const std::optional<FileIdentity> output = IdentityOf(line.Output);
  std::vector<std::string> files;
  std::vector<std::optional<FileIdentity>> identities;
  for (const std::string& path : line.Files) {
    const std::optional<FileIdentity> id = IdentityOf(path);
    if (id && output && *id == *output) {
      (void)warn(line.Output + " is the shot file " + path + "; nothing written");
      return 1;
    }
    const auto earlier =
        id ? std::find(identities.begin(), identities.end(), id) : identities.end();
    if (earlier != identities.end()) {
      if (!warn("warning: " + path + " is the same file as " +
                files[static_cast<std::size_t>(earlier - identities.begin())] + "; picked once"))
        return 1;
      continue;
    }
    files.push_back(path);
    identities.push_back(id);
  }

  std::vector<ShotPicks> shots;
  std::string summary;
  std::size_t picks = 0;
  bool refused = false;
  // The shots are picked on every core, a file at a time each, and told in their order.
  std::vector<ShotPickOutcome> outcomes(files.size());
  {
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
      for (std::size_t i; (i = next++) < files.size();)
        outcomes[i] = PickShotFile(files[i], line.Settings, line.Spacing);
    };
    const std::size_t workers =
        std::min<std::size_t>(files.size(), std::max(1u, std::thread::hardware_concurrency()));
    std::vector<std::thread> threads;
    for (std::size_t w = 1; w < workers; ++w)
      threads.emplace_back(work);
    work();
    for (std::thread& t : threads)
      t.join();
  }
  for (std::size_t f = 0; f < files.size(); ++f) {
    const std::string& path = files[f];
    ShotPickOutcome& outcome = outcomes[f];
    if (!outcome.Picked()) {
      refused = true;
      // Every refusal is told, so one run shows all the files to mend.
      if (!warn(RefusalText(path, outcome)))
        return 1;
      continue;
    }
    if (const std::string notice = GeometryNotice(path, outcome); !notice.empty())
      if (!warn("warning: " + notice))
        return 1;
    shots.push_back(std::move(outcome.Picks));
  }
  if (refused) {
    (void)warn("nothing written");
    return 1;
  }
  // The survey together (survey_picking.h): far picks off the refractor line of the
  // neighbouring shots, then weak picks that their reciprocal partners contradict, are sought
  // again, each shot read once more where it needs to be.
  SurveyReconciliation reconciled;
  if (shots.size() > 1) {
    ShotFile again;
    reconciled = ReconcileSurvey(shots, [&](std::size_t s) -> const GatherData* {
      if (ReadShotFile(shots[s].File, again).Status != ShotFileStatus::Read ||
          again.Gather.TraceCount != shots[s].Picks.size())
        return nullptr;
      again.Gather.Offset.clear();
      for (const TraceGeometry& g : shots[s].Geometry)
        again.Gather.Offset.push_back(g.Offset);
      return &again.Gather;
    });
  }
  // The counts are of the picks as written.
  for (const ShotPicks& shot : shots) {
    std::size_t picked = 0;
    for (const Pick& p : shot.Picks)
      picked += p.Picked ? 1u : 0u;
    picks += picked;
    summary += "first-breaks: " + shot.File + ": " + std::to_string(picked) + " of " +
               std::to_string(shot.Picks.size()) + " traces picked\n";
  }
  const std::string text =
      line.Format == PicksFormat::Csv ? WritePicksCsv(shots) : WritePicksSgt(shots);
  if (const files::WriteOutcome saved = SavePicksFile(line.Output, text);
      saved.Status != files::WriteStatus::Written) {
    (void)warn(SaveFailureText(line.Output, saved));
    return 1;
  }
  if (!line.Quiet) {
    if (shots.size() > 1) {
      summary += RefractorText(reconciled.Refractors);
      if (reconciled.Reciprocal > 0)
        summary += "first-breaks: reciprocity: " + std::to_string(reconciled.Reciprocal) +
                   (reconciled.Reciprocal == 1 ? " weak pick" : " weak picks") +
                   " moved to an onset near the partner's time\n";
      summary += ReciprocityText(shots, ReciprocitySettings{});
    }
    summary += "first-breaks: wrote " + line.Output + " (" + std::to_string(shots.size()) +
               (shots.size() == 1 ? " shot, " : " shots, ") + std::to_string(picks) +
               (picks == 1 ? " pick)\n" : " picks)\n");
    if (!WriteConsole(streams.Out, summary)) {
      const int error = errno;
      (void)warn("standard output cannot be written: " + SystemText(error) + "; " + line.Output +
                 " was written completely");
      return 1;
    }
  }
  return 0;
}

std::string RefractorText(const RefractorMoves& moves) {
  if (moves.Onsets + moves.Lines == 0)
    return {};
  const auto picks = [](std::size_t n) {
    return std::to_string(n) + (n == 1 ? " far pick" : " far picks");
  };
  std::string text = "first-breaks: refractors: ";
  if (moves.Onsets > 0)
    text += picks(moves.Onsets) + " moved to an onset near the line of the neighbouring shots";
  if (moves.Onsets > 0 && moves.Lines > 0)
    text += ", ";
  if (moves.Lines > 0)
    text += picks(moves.Lines) + " read off that line where no onset shows";
  return text + "\n";
}

std::string ReciprocityText(const std::vector<ShotPicks>& shots,
                            const ReciprocitySettings& settings) {
  const std::vector<TravelTime> times = PickedTravelTimes(shots);
  const ReciprocityReport report = FindReciprocalPairs(times, settings);
  const ReciprocitySummary& s = report.Summary;
  if (s.Pairs == 0)
    return "first-breaks: reciprocity: no reciprocal pairs\n";
  std::string text = "first-breaks: reciprocity: " + std::to_string(s.Pairs) +
                     (s.Pairs == 1 ? " pair" : " pairs") + ", mean |misfit| " +
                     Milliseconds(s.MeanAbsoluteMisfit) + " ms, RMS " + Milliseconds(s.RmsMisfit) +
                     " ms, " + std::to_string(s.Disagreeing) + " beyond " +
                     Milliseconds(settings.TimeTolerance) + " ms\n";
  for (const ReciprocalPair& pair : report.Pairs)
    if (!pair.Agrees)
      text += "first-breaks: reciprocity: " + PairText(shots, pair) + "\n";
  return text;
}

} // namespace picking
