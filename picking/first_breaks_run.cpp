#include "picking/first_breaks_run.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>
#include <thread>

#include "files/file_identity.h"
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

// The options that narrow what the picker sees, as given: when a file comes out without a
// single pick under them, they are the likely cause and the user is told so.
std::string NarrowingOptions(const PickerSettings& s) {
  std::string text;
  const auto add = [&](const std::string& option) { text += (text.empty() ? "" : " ") + option; };
  if (std::isfinite(s.WindowStart) || std::isfinite(s.WindowEnd))
    add("--window " + ShortNumber(s.WindowStart) + ":" + ShortNumber(s.WindowEnd));
  if (s.Conditioning.BandLow > 0.0 || s.Conditioning.BandHigh > 0.0)
    add("--band " + ShortNumber(s.Conditioning.BandLow) + ":" +
        ShortNumber(s.Conditioning.BandHigh));
  if (s.Conditioning.AgcWindow > 0.0)
    add("--agc " + ShortNumber(s.Conditioning.AgcWindow));
  return text;
}

using files::FileIdentity;
using files::IdentityOf;

std::string PairText(const std::vector<ShotPicks>& shots, std::span<const std::int64_t> firstTraces,
                     const ReciprocalPair& pair) {
  const auto trace = [&](const TravelTime& t) {
    const std::int64_t first = t.Shot < firstTraces.size() ? firstTraces[t.Shot] : 0;
    return std::to_string(first + static_cast<std::int64_t>(t.Trace));
  };
  return shots[pair.First.Shot].File + " trace " + trace(pair.First) + " and " +
         shots[pair.Second.Shot].File + " trace " + trace(pair.Second) + ": " +
         Milliseconds(pair.Misfit) + " ms";
}

// Runs work(0) .. work(count - 1) on up to threads threads (this one among them).
template <typename Work> void SideBySide(std::size_t count, std::size_t threads, Work work) {
  std::atomic<std::size_t> next{0};
  const auto run = [&] {
    for (std::size_t i; (i = next++) < count;)
      work(i);
  };
  std::vector<std::thread> others;
  for (std::size_t w = 1; w < std::min(count, threads); ++w)
    others.emplace_back(run);
  run();
  for (std::thread& t : others)
    t.join();
}

std::span<const TraceHeaderGeometryFields> ShotHeaders(const ShotFile& file, const ShotRange& r) {
  return std::span(file.Headers)
      .subspan(static_cast<std::size_t>(r.First), static_cast<std::size_t>(r.Count));
}

bool WholeFile(const ShotRange& r, std::size_t traces) {
  return r.First == 0 && static_cast<std::size_t>(r.Count) == traces;
}

} // namespace

ShotPickOutcome PickShotFile(const std::string& path, const PickerSettings& settings,
                             std::optional<double> spacing, std::size_t threads) {
  ShotPickOutcome outcome;
  ShotFile file;
  outcome.Read = ReadShotFile(path, file);
  if (outcome.Read.Status != ShotFileStatus::Read)
    return outcome;
  outcome.SampleInterval = file.Gather.SampleInterval;
  // Each shot placed on its own: a trace's position is its shot's business.
  std::vector<TraceGeometry> geometry;
  geometry.reserve(file.Gather.TraceCount);
  for (const ShotRange& range : file.Shots) {
    FileShot shot{range};
    std::vector<TraceGeometry> g =
        GatherGeometry(ShotHeaders(file, range), spacing.value_or(0.0), &shot.Geometry);
    if (shot.Geometry == GeometrySource::Spacing && !spacing)
      shot.Refusal = ShotRefusal::NoGeometry;
    else if (!FiniteGeometry(g))
      shot.Refusal = ShotRefusal::NonFinitePositions;
    if (outcome.Refusal == ShotRefusal::None)
      outcome.Refusal = shot.Refusal;
    geometry.insert(geometry.end(), g.begin(), g.end());
    outcome.Shots.push_back(shot);
  }
  if (outcome.Refusal != ShotRefusal::None)
    return outcome;
  if (CheckConditioning(settings.Conditioning, file.Gather.SampleInterval) !=
      ConditioningOutcome::Conditioned) {
    outcome.Refusal = ShotRefusal::BadConditioning;
    return outcome;
  }
  outcome.Picks.File = path;
  outcome.Picks.ReceiverZ = GatherElevations(file.Headers);
  outcome.Picks.SourceZ = GatherSourceElevations(file.Headers);
  outcome.Picks.Picks.resize(file.Gather.TraceCount);
  const auto offsets = [&](GatherData& g, const ShotRange& range) {
    g.Offset.reserve(static_cast<std::size_t>(range.Count));
    for (std::int64_t k = 0; k < range.Count; ++k)
      g.Offset.push_back(geometry[static_cast<std::size_t>(range.First + k)].Offset);
  };
  if (file.Shots.size() == 1) {
    // One shot is the file's own gather: no copy of its samples.
    offsets(file.Gather, file.Shots[0]);
    outcome.Picks.Picks = PickGather(file.Gather, settings);
  } else {
    SideBySide(file.Shots.size(), threads, [&](std::size_t k) {
      const ShotRange& range = file.Shots[k];
      GatherData g = ShotGather(file.Gather, range);
      offsets(g, range);
      const std::vector<Pick> picks = PickGather(g, settings);
      std::copy(picks.begin(), picks.end(),
                outcome.Picks.Picks.begin() + static_cast<std::ptrdiff_t>(range.First));
    });
  }
  outcome.Picks.Geometry = std::move(geometry);
  return outcome;
}

std::string ShotName(const std::string& path, const ShotPickOutcome& outcome, std::size_t k) {
  if (k >= outcome.Shots.size())
    return path;
  return path + " shot " + std::to_string(k + 1) + " (record " +
         std::to_string(outcome.Shots[k].Range.Record) + ")";
}

namespace {

std::string NoticeText(GeometrySource source) {
  switch (source) {
  case GeometrySource::Coordinates:
  case GeometrySource::Offsets:
    return {};
  case GeometrySource::SourceAndOffsets:
    return "its group X puts every receiver at one place; the receivers are placed by the "
           "offsets (bytes 37-40) from the source X";
  case GeometrySource::Spacing:
    return "its headers put every receiver at one place or hold no positions; the receivers "
           "are placed by --spacing";
  }
  return {};
}

// One line for the file when every shot has the same to say (or the file is one shot), else
// one a shot that has something to say.
template <typename Say>
std::string ByShot(const std::string& path, const ShotPickOutcome& outcome, Say say) {
  std::vector<std::string> said;
  for (std::size_t k = 0; k < outcome.Shots.size(); ++k)
    said.push_back(say(k));
  if (said.empty())
    return {};
  if (std::all_of(said.begin(), said.end(), [&](const std::string& s) { return s == said[0]; }))
    return said[0].empty() ? std::string() : path + ": " + said[0];
  std::string text;
  for (std::size_t k = 0; k < said.size(); ++k)
    if (!said[k].empty())
      text += (text.empty() ? "" : "\n") + ShotName(path, outcome, k) + ": " + said[k];
  return text;
}

} // namespace

std::string GeometryNotice(const std::string& path, const ShotPickOutcome& outcome) {
  return ByShot(path, outcome,
                [&](std::size_t k) { return NoticeText(outcome.Shots[k].Geometry); });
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
  const auto shotWhy = [&](ShotRefusal refusal) -> std::string {
    switch (refusal) {
    case ShotRefusal::None:
      return {};
    case ShotRefusal::NoGeometry:
      return "has no source or receiver positions in its trace headers that tell the receivers "
             "apart (give --spacing)";
    case ShotRefusal::NonFinitePositions:
      return "has positions beyond the range of numbers (is --spacing too large?)";
    case ShotRefusal::BadConditioning:
      return "cannot be filtered by --band: its Nyquist frequency is " +
             ShortNumber(0.5 / outcome.SampleInterval) + " Hz";
    }
    return {};
  };
  std::string why;
  switch (outcome.Read.Status) {
  case ShotFileStatus::Read:
    if (outcome.Refusal == ShotRefusal::NoGeometry ||
        outcome.Refusal == ShotRefusal::NonFinitePositions) {
      if (std::string text = ByShot(
              path, outcome, [&](std::size_t k) { return shotWhy(outcome.Shots[k].Refusal); });
          !text.empty())
        return text;
    }
    why = shotWhy(outcome.Refusal == ShotRefusal::None ? ShotRefusal::NoGeometry : outcome.Refusal);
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

  // Each line of a text, its own message.
  const auto warnLines = [&](const std::string& prefix, const std::string& text) {
    std::size_t from = 0;
    for (;;) {
      const std::size_t end = text.find('\n', from);
      if (!warn(prefix + text.substr(from, end - from)))
        return false;
      if (end == std::string::npos)
        return true;
      from = end + 1;
    }
  };

  bool refused = false;
  // The files are picked on every core, a file at a time each, the shots of a file side by
  // side on the cores the files leave, and told in their order.
  std::vector<ShotPickOutcome> outcomes(files.size());
  {
    const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t workers = std::max<std::size_t>(1, std::min(files.size(), cores));
    SideBySide(files.size(), workers, [&](std::size_t i) {
      outcomes[i] = PickShotFile(files[i], line.Settings, line.Spacing, cores / workers);
    });
  }
  // Every shot of every file, in order, for the survey; where each lies in its file.
  struct SurveyShot {
    std::size_t File = 0;
    ShotRange Range;
  };
  std::vector<ShotPicks> shots;
  std::vector<SurveyShot> where;
  std::vector<std::int64_t> firstTraces;
  for (std::size_t f = 0; f < files.size(); ++f) {
    const std::string& path = files[f];
    const ShotPickOutcome& outcome = outcomes[f];
    if (!outcome.Picked()) {
      refused = true;
      // Every refusal is told, so one run shows all the files to mend.
      if (!warnLines("", RefusalText(path, outcome)))
        return 1;
      continue;
    }
    if (const std::string notice = GeometryNotice(path, outcome); !notice.empty())
      if (!warnLines("warning: ", notice))
        return 1;
    for (const FileShot& shot : outcome.Shots) {
      const auto from = static_cast<std::ptrdiff_t>(shot.Range.First), to = from + shot.Range.Count;
      ShotPicks s;
      s.File = path;
      s.Geometry.assign(outcome.Picks.Geometry.begin() + from, outcome.Picks.Geometry.begin() + to);
      s.Picks.assign(outcome.Picks.Picks.begin() + from, outcome.Picks.Picks.begin() + to);
      shots.push_back(std::move(s));
      where.push_back({f, shot.Range});
      firstTraces.push_back(shot.Range.First);
    }
  }
  if (refused) {
    (void)warn("nothing written");
    return 1;
  }
  // The survey together (survey_picking.h): far picks off the refractor line of the
  // neighbouring shots, then weak picks that their reciprocal partners contradict, are sought
  // again, each file read once more where one of its shots needs it (the shots of a file are
  // asked for one after the other).
  SurveyReconciliation reconciled;
  if (shots.size() > 1) {
    std::size_t readFile = SIZE_MAX;
    bool readOk = false;
    ShotFile again;
    GatherData part;
    reconciled = ReconcileSurvey(shots, [&](std::size_t s) -> const GatherData* {
      const SurveyShot& at = where[s];
      if (at.File != readFile) {
        readFile = at.File;
        const ShotPickOutcome& first = outcomes[at.File];
        readOk = ReadShotFile(files[at.File], again).Status == ShotFileStatus::Read &&
                 again.Gather.TraceCount == first.Picks.Picks.size() &&
                 again.Shots.size() == first.Shots.size();
        for (std::size_t k = 0; readOk && k < again.Shots.size(); ++k)
          readOk = again.Shots[k] == first.Shots[k].Range;
      }
      if (!readOk)
        return nullptr;
      GatherData* g = &part;
      if (WholeFile(at.Range, again.Gather.TraceCount))
        g = &again.Gather;
      else
        part = ShotGather(again.Gather, at.Range);
      g->Offset.clear();
      for (const TraceGeometry& t : shots[s].Geometry)
        g->Offset.push_back(t.Offset);
      return g;
    });
  }
  // The files' picks as written, each shot's in its place; the counts are of these.
  std::vector<ShotPicks> written;
  std::string summary;
  std::size_t picks = 0;
  const auto count = [](std::span<const Pick> p) {
    return static_cast<std::size_t>(
        std::count_if(p.begin(), p.end(), [](const Pick& k) { return k.Picked; }));
  };
  for (std::size_t s = 0; s < shots.size();) {
    const std::size_t f = where[s].File;
    ShotPickOutcome& outcome = outcomes[f];
    std::string shotLines;
    for (std::size_t k = 0; k < outcome.Shots.size(); ++k, ++s) {
      std::copy(shots[s].Picks.begin(), shots[s].Picks.end(),
                outcome.Picks.Picks.begin() + static_cast<std::ptrdiff_t>(where[s].Range.First));
      if (outcome.Shots.size() > 1)
        shotLines += "first-breaks: " + ShotName(files[f], outcome, k) + ": " +
                     std::to_string(count(shots[s].Picks)) + " of " +
                     std::to_string(shots[s].Picks.size()) + " traces picked\n";
    }
    const std::size_t picked = count(outcome.Picks.Picks);
    picks += picked;
    if (const std::string narrowing = NarrowingOptions(line.Settings);
        picked == 0 && !outcome.Picks.Picks.empty() && !narrowing.empty())
      if (!warn("warning: " + files[f] + ": no trace picked under " + narrowing +
                ", which may hide every arrival (a window that misses them, a band away from "
                "their frequencies, a gain window shorter than their period)"))
        return 1;
    summary += "first-breaks: " + files[f] + ": ";
    if (outcome.Shots.size() > 1)
      summary += std::to_string(outcome.Shots.size()) + " shots, ";
    summary += std::to_string(picked) + " of " + std::to_string(outcome.Picks.Picks.size()) +
               " traces picked\n" + shotLines;
    written.push_back(std::move(outcome.Picks));
  }
  const std::string text =
      line.Format == PicksFormat::Csv ? WritePicksCsv(written) : WritePicksSgt(written);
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
      summary += ReciprocityText(shots, ReciprocitySettings{}, firstTraces);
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
                            const ReciprocitySettings& settings,
                            std::span<const std::int64_t> firstTraces) {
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
      text += "first-breaks: reciprocity: " + PairText(shots, firstTraces, pair) + "\n";
  return text;
}

} // namespace picking
