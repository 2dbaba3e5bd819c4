#include "picking/first_breaks_run.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "picking/save_file.h"

namespace picking {
namespace {

std::string SystemText(int error) { return error != 0 ? std::strerror(error) : "unknown error"; }

}  // namespace

std::string SaveFailureText(const std::string& path, const files::WriteOutcome& outcome) {
  switch (outcome.Status) {
  case files::WriteStatus::Written:
    return path + " was written";
  case files::WriteStatus::NameExists:
    return path + " exists";
  case files::WriteStatus::NotRegularFile:
    return path + " is not a regular file; nothing written";
  case files::WriteStatus::ReadOnlyFile:
    return path + " is read-only; nothing written";
  case files::WriteStatus::CreateFailed:
  case files::WriteStatus::WriteFailed:
  case files::WriteStatus::SyncFailed:
  case files::WriteStatus::LinkFailed:
  case files::WriteStatus::ReplaceFailed:
    return path + " cannot be written: " + SystemText(outcome.Error) + "; nothing written";
  case files::WriteStatus::FolderSyncFailed:
    return path + " is written, but its folder could not be synced (" +
           SystemText(outcome.Error) + "), so it may not survive a power cut";
  }
  return path + " cannot be written";
}

bool WriteConsole(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

ShotPickOutcome PickShotFile(const std::string& path, const PickerSettings& settings,
                             std::optional<double> spacing) {
  ShotPickOutcome outcome;
  ShotFile shot;
  outcome.Read = ReadShotFile(path, shot);
  if (outcome.Read.Status != ShotFileStatus::Read) return outcome;
  GeometrySource used{};
  outcome.Picks.Geometry = GatherGeometry(shot.Headers, spacing.value_or(0.0), &used);
  if (used == GeometrySource::Spacing && !spacing) {
    outcome.NoGeometry = true;
    outcome.Picks.Geometry.clear();
    return outcome;
  }
  outcome.Picks.File = path;
  outcome.Picks.ReceiverZ = GatherElevations(shot.Headers);
  outcome.Picks.Picks = PickGather(shot.Gather, settings);
  return outcome;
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

}  // namespace

std::string RefusalText(const std::string& path, const ShotPickOutcome& outcome) {
  std::string why;
  switch (outcome.Read.Status) {
  case ShotFileStatus::Read:
    why = "has no source or receiver positions in its trace headers (give --spacing)";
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
  }
  return path + ": " + why;
}

int RunFirstBreaks(const FirstBreaksCommandLine& line, ConsoleStreams streams) {
  std::vector<ShotPicks> shots;
  std::string summary;
  std::size_t picks = 0;
  bool refused = false;
  for (const std::string& path : line.Files) {
    ShotPickOutcome outcome = PickShotFile(path, line.Settings, line.Spacing);
    if (!outcome.Picked()) {
      refused = true;
      // Every refusal is told, so one run shows all the files to mend.
      if (!WriteConsole(streams.Err, "first-breaks: " + RefusalText(path, outcome) + "\n"))
        return 1;
      continue;
    }
    std::size_t picked = 0;
    for (const Pick& p : outcome.Picks.Picks) picked += p.Picked ? 1u : 0u;
    picks += picked;
    const std::size_t traces = outcome.Picks.Picks.size();
    summary += "first-breaks: " + path + ": " + std::to_string(picked) + " of " +
               std::to_string(traces) + " traces picked\n";
    shots.push_back(std::move(outcome.Picks));
  }
  if (refused) {
    (void)WriteConsole(streams.Err, "first-breaks: nothing written\n");
    return 1;
  }
  const std::string text =
      line.Format == PicksFormat::Csv ? WritePicksCsv(shots) : WritePicksSgt(shots);
  if (const files::WriteOutcome saved = SavePicksFile(line.Output, text);
      saved.Status != files::WriteStatus::Written) {
    (void)WriteConsole(streams.Err, "first-breaks: " + SaveFailureText(line.Output, saved) + "\n");
    return 1;
  }
  if (!line.Quiet) {
    summary += "first-breaks: wrote " + line.Output + " (" + std::to_string(shots.size()) +
               (shots.size() == 1 ? " shot, " : " shots, ") + std::to_string(picks) +
               (picks == 1 ? " pick)\n" : " picks)\n");
    if (!WriteConsole(streams.Out, summary)) {
      (void)WriteConsole(streams.Err, "first-breaks: standard output cannot be written: " +
                                          SystemText(errno) + "\n");
      return 1;
    }
  }
  return 0;
}

}  // namespace picking
