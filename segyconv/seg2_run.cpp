#include "segyconv/seg2_run.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <optional>
#include <vector>

#include "files/console.h"
#include "files/file_identity.h"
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

void RunConsole::Say(const std::string& text) {
  if (outputError_ == 0 && !files::WriteConsole(out_, text)) {
    outputError_ = errno != 0 ? errno : EIO;
  }
}

void RunConsole::Complain(const std::string& text) const {
  (void)files::WriteConsole(err_, "segy-to-pc: " + text + "\n");
}

namespace {

// Prints what became of one shot; 0 when converted.
int Report(const CommandLine& line, const std::string& input, const Seg2ConvertOutcome& outcome,
           RunConsole& console) {
  if (outcome.Status != ConvertStatus::Converted) {
    console.Complain(outcome.Message);
    return 1;
  }
  for (const std::string& warning : Seg2Warnings(input, outcome.Summary)) {
    console.Complain("warning: " + warning);
  }
  if (!line.Quiet) {
    console.Say("segy-to-pc: " + Seg2SummaryLine(input, outcome.Summary) + "\n");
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

using files::FileIdentity;
using files::IdentityOf;

} // namespace

int RunSeg2Conversion(const CommandLine& line, const std::string& input, const std::string& output,
                      RunConsole& console) {
  if (const std::string why = OptionsRefusal(line, true); !why.empty()) {
    console.Complain(input + ": " + why);
    return 1;
  }
  return Report(line, input, ConvertSeg2File(input, output, Seg2Options(line)), console);
}

int RunFolderConversion(const CommandLine& line, RunConsole& console) {
  const std::string& folder = line.OutputFolder;
  struct stat st {};
  bool made = false;
  if (::stat(folder.c_str(), &st) != 0) {
    if (errno != ENOENT || ::mkdir(folder.c_str(), 0777) != 0) {
      console.Complain("cannot make the folder " + folder + ": " + std::strerror(errno) +
                       "; nothing converted");
      return 1;
    }
    made = true;
  } else if (!S_ISDIR(st.st_mode)) {
    console.Complain(folder + " is not a folder; nothing converted");
    return 1;
  }
  int status = 0;
  bool unsynced = false, wrote = false;
  std::vector<std::string> outputs;
  std::deque<InFlight> inFlight;
  const auto land = [&](std::size_t keep) {
    while (inFlight.size() > keep) {
      InFlight& next = inFlight.front();
      const int converted = Report(line, next.Input, FinishSeg2File(next.Started), console);
      unsynced = unsynced || converted == 0;
      if (converted == 0) {
        wrote = true;
        console.NoteWritten();
      }
      status |= converted;
      inFlight.pop_front();
    }
  };
  const files::RemoveTemporaryOnStop stopGuard;
  // Taken before any conversion: an output may be an INPUT named later, under any name.
  std::vector<std::optional<FileIdentity>> identities;
  for (const std::string& input : line.Inputs) {
    identities.push_back(IdentityOf(input));
  }
  for (std::size_t i = 0; i < line.Inputs.size(); ++i) {
    const std::string& input = line.Inputs[i];
    const std::string output = OutputInFolder(folder, input);
    outputs.push_back(output);
    const auto named = [&](const std::optional<FileIdentity>& id, std::size_t end) {
      const auto at =
          std::find(identities.begin(), identities.begin() + static_cast<long>(end), id);
      return id ? static_cast<std::size_t>(at - identities.begin()) : end;
    };
    if (const std::size_t earlier = named(identities[i], i); earlier != i) {
      land(0); // what came before is told first
      console.Complain("warning: " + input + " is the same file as " + line.Inputs[earlier] +
                       ", given before it; not converted again");
      continue;
    }
    const std::optional<FileIdentity> existing = IdentityOf(output);
    if (const std::size_t other = named(existing, identities.size()); other != identities.size()) {
      land(0);
      console.Complain(
          other == i ? output + " is the same file as " + input + "; the input is never changed"
                     : input + ": its output " + output + " is the same file as the input " +
                           line.Inputs[other] + "; not converted");
      status = 1;
      continue;
    }
    if (const std::size_t same = static_cast<std::size_t>(
            std::find(outputs.begin(), outputs.end(), output) - outputs.begin());
        same != i) {
      land(0);
      console.Complain(input + ": its output " + output + " is that of " + line.Inputs[same] +
                       " too; not converted");
      status = 1;
      continue;
    }
    if (IsSeg2File(input)) {
      if (const std::string why = OptionsRefusal(line, true); !why.empty()) {
        land(0);
        console.Complain(input + ": " + why);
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
      console.Complain(input + ": " + why);
      status = 1;
      continue;
    }
    ConvertOptions options;
    options.Replace = line.Force;
    options.Given = line.Given;
    const ConvertOutcome outcome = ConvertFile(input, output, options);
    if (outcome.Status != ConvertStatus::Converted) {
      console.Complain(outcome.Message);
      status = 1;
      continue;
    }
    wrote = true;
    console.NoteWritten();
    for (const std::string& warning : ConversionWarnings(input, outcome.Summary)) {
      console.Complain("warning: " + warning);
    }
    if (!line.Quiet) {
      console.Say("segy-to-pc: " + SummaryLine(input, outcome.Summary) + "\n");
    }
  }
  land(0);
  if (made && !wrote) {
    // Every input refused: the run leaves no trace. rmdir takes only an empty folder, so
    // whatever another program put there meanwhile stays, and the folder with it.
    (void)::rmdir(folder.c_str());
    return status;
  }
  if (unsynced) {
    if (const files::WriteOutcome synced = files::SyncFolder(folder);
        synced.Status != files::WriteStatus::Written) {
      console.Complain("cannot sync the folder " + folder + ": " + std::strerror(synced.Error) +
                       "; its copies are in place, but their names may not survive a power cut");
      return 1;
    }
  }
  return status;
}

} // namespace segyconv
