#include "viewer/import_segy.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "platform/forms/forms.h"
#include "platform/forms/progress_dialog.h"
#include "platform/forms/save_dialog.h"
#include "segy/trace_file.h"
#include "segyconv/convert_file.h"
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
  if (!open.Execute())
    return;
  ImportSegyFile(open.FileName());
}

bool RefuseAndOfferImport(const std::string& path) {
  TraceFile file;
  const LoadStatus status = file.Open(path);
  if (status != LoadStatus::BadFormatCode)
    return false;
  ShowLoadFailure(status);
  const std::string name = std::filesystem::path(path).filename().string();
  if (Application->MessageBox(name + ImportOffer, ImportCaption, MB_YESNO) == IDYES)
    ImportSegyFile(path);
  return true;
}

void ImportSegyFile(const std::string& input) {
  TSaveDialog save(nullptr);
  save.SetTitle(ImportCaption);
  save.SetFilter("Segy Files (*.sgy)|*.sgy");
  save.SetFileName(ProposedImportName(input));
  if (!save.Execute())
    return;
  const std::string output = save.FileName();

  segyconv::ConvertOptions options;
  options.Replace = true; // the save dialog has asked before replacing
  auto progress = std::make_unique<TProgressDialog>("Converting " + input + " ...", ImportCaption);
  bool cancelled = false;
  options.OnProgress = [&](const segyconv::ConvertProgress& p) {
    const auto permille =
        p.BytesTotal > 0 ? static_cast<int>(1000 * p.BytesDone / p.BytesTotal) : 0;
    cancelled = !progress->Step(permille);
  };
  options.Cancelled = [&cancelled] { return cancelled; };
  const segyconv::ConvertOutcome outcome = segyconv::ConvertFile(input, output, options);
  progress.reset();

  switch (outcome.Status) {
  case segyconv::ConvertStatus::Converted:
    break;
  case segyconv::ConvertStatus::Cancelled:
    return;
  case segyconv::ConvertStatus::Refused:
  case segyconv::ConvertStatus::Failed:
    Application->MessageBox(outcome.Message, ImportCaption, MB_OK | MB_ICONERROR);
    return;
  }
  if (const std::vector<std::string> warnings =
          segyconv::ConversionWarnings(input, outcome.Summary);
      !warnings.empty())
    Application->MessageBox(Joined(warnings), ImportCaption, MB_OK);
  Wavoview->OpenFile(output);
}
