#include "segyconv/seg2_run.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <algorithm>
#include <deque>
#include <vector>

#include "files/stop_signals.h"
#include "files/whole_file.h"
#include "segyconv/convert_file.h"
#include "segyconv/seg2_conversion.h"

namespace segyconv {

std::string OptionsRefusal(const CommandLine& line, bool seg2) {
  const Overrides& g = line.Given;
  if (seg2 && (g.Order || g.FormatCode || g.SampleCount || g.SampleInterval || g.Pad)) {
    return "--byte-order, --format, --samples, --interval and --pad do not apply to a SEG-2 "
           "file, whose blocks say what they would";
  }
  if (!seg2 && line.Descale) {
    return "--descale applies to SEG-2 files only";
  }
  return {};
}

namespace {

// Prints what became of one shot; 0 when converted.
int Report(const CommandLine& line, const std::string& input, const Seg2ConvertOutcome& outcome,
           std::FILE* out, std::FILE* err) {
  if (outcome.Status != ConvertStatus::Converted) {
    std::fprintf(err, "segy-to-pc: %s\n", outcome.Message.c_str());
    return 1;
  }
  for (const std::string& warning : Seg2Warnings(input, outcome.Summary)) {
    std::fprintf(err, "segy-to-pc: warning: %s\n", warning.c_str());
  }
  if (!line.Quiet) {
    std::fprintf(out, "segy-to-pc: %s\n", Seg2SummaryLine(input, outcome.Summary).c_str());
  }
  return 0;
}

Seg2ConvertOptions Seg2Options(const CommandLine& line) {
  Seg2ConvertOptions options;
  options.Replace = line.Force;
  options.Descale = line.Descale;
  return options;
}

// Shots whose data is on its way to the disk while the next ones convert; at most this many.
constexpr std::size_t ShotsInFlight = 8;

struct InFlight {
  std::string Input;
  Seg2Started Started;
};

} // namespace

int RunSeg2Conversion(const CommandLine& line, const std::string& input,
                      const std::string& output, std::FILE* out, std::FILE* err) {
  if (const std::string why = OptionsRefusal(line, true); !why.empty()) {
    std::fprintf(err, "segy-to-pc: %s: %s\n", input.c_str(), why.c_str());
    return 1;
  }
  return Report(line, input, ConvertSeg2File(input, output, Seg2Options(line)), out, err);
}

int RunFolderConversion(const CommandLine& line, std::FILE* out, std::FILE* err) {
  const std::string& folder = line.OutputFolder;
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0) {
    if (errno != ENOENT || ::mkdir(folder.c_str(), 0777) != 0) {
      std::fprintf(err, "segy-to-pc: cannot make the folder %s: %s; nothing converted\n",
                   folder.c_str(), std::strerror(errno));
      return 1;
    }
  } else if (!S_ISDIR(st.st_mode)) {
    std::fprintf(err, "segy-to-pc: %s is not a folder; nothing converted\n", folder.c_str());
    return 1;
  }
  int status = 0;
  bool unsynced = false;
  std::vector<std::string> outputs;
  std::deque<InFlight> inFlight;
  const auto land = [&](std::size_t keep) {
    while (inFlight.size() > keep) {
      InFlight& next = inFlight.front();
      const int converted = Report(line, next.Input, FinishSeg2File(next.Started), out, err);
      unsynced = unsynced || converted == 0;
      status |= converted;
      inFlight.pop_front();
    }
  };
  const files::RemoveTemporaryOnStop stopGuard;
  for (const std::string& input : line.Inputs) {
    const std::string output = OutputInFolder(folder, input);
    const auto same =
        static_cast<std::size_t>(std::find(outputs.begin(), outputs.end(), output) - outputs.begin());
    outputs.push_back(output);
    if (same + 1 != outputs.size()) {
      land(0); // what came before is told first
      std::fprintf(err, "segy-to-pc: %s: its output %s is that of %s too; not converted\n",
                   input.c_str(), output.c_str(), line.Inputs[same].c_str());
      status = 1;
      continue;
    }
    if (IsSeg2File(input)) {
      if (const std::string why = OptionsRefusal(line, true); !why.empty()) {
        land(0);
        std::fprintf(err, "segy-to-pc: %s: %s\n", input.c_str(), why.c_str());
        status = 1;
        continue;
      }
      // The folder is synced once, after the last shot: one journal commit, not one a shot.
      Seg2ConvertOptions options = Seg2Options(line);
      options.SyncFolder = false;
      inFlight.push_back({input, StartSeg2File(input, output, options)});
      land(inFlight.back().Started.MayWait() ? ShotsInFlight - 1 : 0);
      continue;
    }
    land(0); // in order, and no named temporary beside another
    if (const std::string why = OptionsRefusal(line, false); !why.empty()) {
      std::fprintf(err, "segy-to-pc: %s: %s\n", input.c_str(), why.c_str());
      status = 1;
      continue;
    }
    ConvertOptions options;
    options.Replace = line.Force;
    options.Given = line.Given;
    const ConvertOutcome outcome = ConvertFile(input, output, options);
    if (outcome.Status != ConvertStatus::Converted) {
      std::fprintf(err, "segy-to-pc: %s\n", outcome.Message.c_str());
      status = 1;
      continue;
    }
    for (const std::string& warning : ConversionWarnings(input, outcome.Summary)) {
      std::fprintf(err, "segy-to-pc: warning: %s\n", warning.c_str());
    }
    if (!line.Quiet) {
      std::fprintf(out, "segy-to-pc: %s\n", SummaryLine(input, outcome.Summary).c_str());
    }
  }
  land(0);
  if (unsynced) {
    if (const files::WriteOutcome synced = files::SyncFolder(folder);
        synced.Status != files::WriteStatus::Written) {
      std::fprintf(err,
                   "segy-to-pc: cannot sync the folder %s: %s; its copies are in place, but "
                   "their names may not survive a power cut\n",
                   folder.c_str(), std::strerror(synced.Error));
      return 1;
    }
  }
  return status;
}

} // namespace segyconv
