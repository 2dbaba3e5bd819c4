#include "segyconv/seg2_run.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <vector>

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

int RunSeg2Conversion(const CommandLine& line, const std::string& input,
                      const std::string& output, std::FILE* out, std::FILE* err) {
  if (const std::string why = OptionsRefusal(line, true); !why.empty()) {
    std::fprintf(err, "segy-to-pc: %s: %s\n", input.c_str(), why.c_str());
    return 1;
  }
  Seg2ConvertOptions options;
  options.Replace = line.Force;
  options.Descale = line.Descale;
  const Seg2ConvertOutcome outcome = ConvertSeg2File(input, output, options);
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
  std::vector<std::string> outputs;
  for (const std::string& input : line.Inputs) {
    const std::string output = OutputInFolder(folder, input);
    bool taken = false;
    for (std::size_t i = 0; i < outputs.size() && !taken; ++i) {
      if (outputs[i] == output) {
        std::fprintf(err, "segy-to-pc: %s: its output %s is that of %s too; not converted\n",
                     input.c_str(), output.c_str(), line.Inputs[i].c_str());
        taken = true;
      }
    }
    outputs.push_back(output);
    if (taken) {
      status = 1;
      continue;
    }
    if (IsSeg2File(input)) {
      status |= RunSeg2Conversion(line, input, output, out, err);
      continue;
    }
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
  return status;
}

} // namespace segyconv
