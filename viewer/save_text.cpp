#include "viewer/save_text.h"

#include <cstring>

#include "files/whole_file.h"
#include "platform/forms/forms.h"
#include "platform/forms/save_dialog.h"
#include "viewer/load_message.h"

namespace save_text {

namespace {

// Why the file is not there, in the user's words; nullptr when it is.
const char* Reason(files::WriteStatus status) {
  using files::WriteStatus;
  switch (status) {
  case WriteStatus::Written:
    return nullptr;
  case WriteStatus::NameExists:
    return "a file of that name exists";
  case WriteStatus::NotRegularFile:
    return "the name is a folder or a device, not a file";
  case WriteStatus::ReadOnlyFile:
    return "the file of that name is read-only";
  case WriteStatus::CreateFailed:
    return "the folder does not take a new file";
  case WriteStatus::WriteFailed:
    return "writing failed";
  case WriteStatus::SyncFailed:
    return "the data could not be stored safely";
  case WriteStatus::LinkFailed:
  case WriteStatus::ReplaceFailed:
    return "the file could not be given its name";
  case WriteStatus::FolderSyncFailed:
    return FolderNotSynced;
  }
  return "writing failed";
}

} // namespace

bool SaveAs(const std::string& suggestedName, const std::function<std::string()>& makeText) {
  return SaveAs(suggestedName, [&makeText](std::string& text) {
    text = makeText();
    return true;
  });
}

bool SaveAs(const std::string& suggestedName,
            const std::function<bool(std::string& text)>& makeText) {
  TSaveDialog dialog(nullptr);
  dialog.SetFilter(CsvFilter);
  dialog.SetTitle(SaveTitle);
  dialog.SetFileName(suggestedName);
  if (!dialog.Execute())
    return false;
  std::string text;
  if (!makeText(text))
    return false;
  const files::WriteOutcome outcome =
      files::WriteFileWhole(dialog.FileName(), text, files::ExistingName::Replace);
  if (const char* reason = Reason(outcome.Status); reason != nullptr) {
    std::string message = std::string(WriteFailedText) + dialog.FileName() + ": " + reason;
    if (outcome.Error != 0)
      message += std::string(" (") + std::strerror(outcome.Error) + ")";
    Application->MessageBox(message, MessageBoxCaption, MB_OK | MB_ICONERROR);
    return outcome.Status == files::WriteStatus::FolderSyncFailed;
  }
  return true;
}

} // namespace save_text
