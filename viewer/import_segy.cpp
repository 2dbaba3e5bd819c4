#include "viewer/import_segy.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>

#include "files/file_identity.h"
#include "platform/forms/forms.h"
#include "platform/forms/progress_dialog.h"
#include "platform/forms/save_dialog.h"
#include "segy/trace_file.h"
#include "segyconv/convert_file.h"
#include "segyconv/seg2_conversion.h"
#include "viewer/load_message.h"
#include "viewer/wavoview.h"

namespace {

bool Writable(const std::filesystem::path& folder) {
  return !folder.empty() && ::access(folder.c_str(), W_OK | X_OK) == 0;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines)
    text += (text.empty() ? "" : "\n") + line;
  return text;
}

} // namespace

std::string ProposedImportName(const std::string& input) {
  const std::filesystem::path path(input);
  const std::string name = path.stem().string() + "_pc.sgy";
  std::filesystem::path folder = path.parent_path();
  if (folder.empty())
    folder = ".";
  if (!Writable(folder)) {
    const char* home = std::getenv("HOME");
    folder = home != nullptr && Writable(home) ? std::filesystem::path(home)
                                               : std::filesystem::current_path();
  }
  return (folder / name).string();
}

void ImportSegy() {
  TOpenDialog open(nullptr);
  open.SetTitle(ImportCaption);
  open.SetFilter(ImportFilter);
  open.SetFilterIndex(1);
  open.SetMultiSelect(true);
  if (!open.Execute())
    return;
  ImportFiles(open.Files());
}

std::string ReplaceCopiesText(int count, const std::string& folder) {
  return std::to_string(count) + (count == 1 ? " copy exists" : " copies exist") + " in " + folder +
         " already. Replace them?";
}

std::string CopyOnInputText(const std::string& input, const std::string& output,
                            const std::string& other) {
  if (other == input)
    return output + " is the same file as " + input + "; the input is never changed";
  return input + ": its output " + output + " is the same file as the input " + other +
         "; not converted";
}

std::string CopyOfBothText(const std::string& input, const std::string& output,
                           const std::string& earlier) {
  return input + ": its output " + output + " is that of " + earlier + " too; not converted";
}

std::string FolderImportText(int converted, int chosen, const std::string& folder) {
  return std::to_string(converted) + " of " + std::to_string(chosen) + " files converted into " +
         folder + ":";
}

namespace {

using files::FileIdentity;
using files::IdentityOf;

// Why each input may not be converted to its output (empty: it may), decided before anything
// is written: an output that is a file chosen, under any name, or that of an earlier input.
std::vector<std::string> ClashingCopies(const std::vector<std::string>& inputs,
                                        const std::vector<std::string>& outputs) {
  std::vector<std::optional<FileIdentity>> chosen;
  for (const std::string& input : inputs)
    chosen.push_back(IdentityOf(input));
  std::vector<std::string> refusals(inputs.size());
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    const std::optional<FileIdentity> existing = IdentityOf(outputs[i]);
    const auto on = std::find(chosen.begin(), chosen.end(), existing);
    const std::filesystem::path output = std::filesystem::path(outputs[i]).lexically_normal();
    const auto earlier =
        std::find_if(outputs.begin(), outputs.begin() + static_cast<long>(i),
                     [&output](const std::string& other) {
                       return std::filesystem::path(other).lexically_normal() == output;
                     });
    if (existing && on != chosen.end())
      refusals[i] = CopyOnInputText(inputs[i], outputs[i],
                                    inputs[static_cast<std::size_t>(on - chosen.begin())]);
    else if (earlier != outputs.begin() + static_cast<long>(i))
      refusals[i] = CopyOfBothText(inputs[i], outputs[i],
                                   inputs[static_cast<std::size_t>(earlier - outputs.begin())]);
  }
  return refusals;
}

struct Converted {
  bool Done = false;
  bool Cancelled = false;
  std::string Message; // the refusal, or the warnings
};

// One file, of either kind, to output; progress is reported from `from` to `to` permille.
Converted ConvertOne(const std::string& input, const std::string& output, TProgressDialog& progress,
                     int from, int to) {
  Converted result;
  if (segyconv::IsSeg2File(input)) {
    segyconv::Seg2ConvertOptions options;
    options.Replace = true;
    const segyconv::Seg2ConvertOutcome outcome = segyconv::ConvertSeg2File(input, output, options);
    result.Cancelled = !progress.Step(to);
    result.Done = outcome.Status == segyconv::ConvertStatus::Converted;
    result.Message =
        result.Done ? Joined(segyconv::Seg2Warnings(input, outcome.Summary)) : outcome.Message;
    return result;
  }
  segyconv::ConvertOptions options;
  options.Replace = true; // the save dialog has asked before replacing
  options.OnProgress = [&](const segyconv::ConvertProgress& p) {
    const auto permille =
        p.BytesTotal > 0 ? static_cast<int>((to - from) * p.BytesDone / p.BytesTotal) : 0;
    result.Cancelled = !progress.Step(from + permille);
  };
  options.Cancelled = [&result] { return result.Cancelled; };
  const segyconv::ConvertOutcome outcome = segyconv::ConvertFile(input, output, options);
  result.Cancelled = outcome.Status == segyconv::ConvertStatus::Cancelled;
  result.Done = outcome.Status == segyconv::ConvertStatus::Converted;
  result.Message =
      result.Done ? Joined(segyconv::ConversionWarnings(input, outcome.Summary)) : outcome.Message;
  return result;
}

} // namespace

void ImportFiles(const std::vector<std::string>& inputs) {
  if (inputs.empty())
    return;
  const std::string& input = inputs.front();
  TSaveDialog save(nullptr);
  save.SetTitle(ImportCaption);
  save.SetFilter("Segy Files (*.sgy)|*.sgy");
  save.SetFileName(ProposedImportName(input));
  if (!save.Execute())
    return;
  // The first copy takes the name given; the others go beside it.
  std::vector<std::string> outputs = {save.FileName()};
  const std::filesystem::path folder = std::filesystem::path(save.FileName()).parent_path();
  for (std::size_t i = 1; i < inputs.size(); ++i)
    outputs.push_back(
        (folder / (std::filesystem::path(inputs[i]).stem().string() + "_pc.sgy")).string());
  const std::vector<std::string> refusals = ClashingCopies(inputs, outputs);
  int existing = 0;
  for (std::size_t i = 1; i < inputs.size(); ++i)
    existing += refusals[i].empty() && std::filesystem::exists(outputs[i]) ? 1 : 0;
  if (existing != 0 && Application->MessageBox(ReplaceCopiesText(existing, folder.string()),
                                               ImportCaption, MB_OKCANCEL) != IDOK)
    return;

  auto progress = std::make_unique<TProgressDialog>(
      "Converting " + (inputs.size() == 1 ? input : std::to_string(inputs.size()) + " files") +
          " ...",
      ImportCaption);
  std::vector<std::string> messages;
  std::string opened;
  int converted = 0;
  const auto count = static_cast<int>(inputs.size());
  for (int i = 0; i < count; ++i) {
    const auto k = static_cast<std::size_t>(i);
    if (!refusals[k].empty()) {
      messages.push_back(refusals[k]);
      continue;
    }
    const Converted one =
        ConvertOne(inputs[k], outputs[k], *progress, 1000 * i / count, 1000 * (i + 1) / count);
    if (one.Cancelled && !one.Done)
      break;
    if (one.Done) {
      ++converted;
      opened = opened.empty() ? outputs[k] : opened;
    }
    if (!one.Message.empty())
      messages.push_back(one.Message);
    if (one.Cancelled)
      break;
  }
  progress.reset();
  if (count == 1) {
    if (converted == 0) {
      if (!messages.empty()) // a cancelled import says nothing
        Application->MessageBox(messages.front(), ImportCaption, MB_OK | MB_ICONERROR);
      return;
    }
    if (!messages.empty())
      Application->MessageBox(messages.front(), ImportCaption, MB_OK);
  } else if (!messages.empty()) {
    messages.insert(messages.begin(), FolderImportText(converted, count, folder.string()));
    Application->MessageBox(Joined(messages), ImportCaption,
                            converted == count ? MB_OK : MB_OK | MB_ICONERROR);
  }
  if (!opened.empty())
    Wavoview->OpenFile(opened);
}

void ImportSegyFile(const std::string& input) {
  ImportFiles({input});
}

bool RefuseAndOfferImport(const std::string& path) {
  const std::string name = std::filesystem::path(path).filename().string();
  if (segyconv::IsSeg2File(path)) {
    if (Application->MessageBox(name + Seg2ImportOffer, ImportCaption, MB_YESNO) == IDYES)
      ImportFiles({path});
    return true;
  }
  TraceFile file;
  const LoadStatus status = file.Open(path);
  if (status != LoadStatus::BadFormatCode)
    return false;
  ShowLoadFailure(status);
  if (Application->MessageBox(name + ImportOffer, ImportCaption, MB_YESNO) == IDYES)
    ImportSegyFile(path);
  return true;
}
