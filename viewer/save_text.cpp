#include "viewer/save_text.h"

#include "files/whole_file.h"
#include "files/write_failure.h"
#include "platform/forms/forms.h"
#include "platform/forms/save_dialog.h"
#include "viewer/load_message.h"

namespace save_text {

std::string WriteFailureMessage(const char* lead, const std::string& path,
                                const files::WriteOutcome& outcome) {
  return lead + path + ": " + files::WriteFailureText(outcome);
}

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
  if (outcome.Status != files::WriteStatus::Written) {
    Application->MessageBox(WriteFailureMessage(WriteFailedText, dialog.FileName(), outcome),
                            MessageBoxCaption, MB_OK | MB_ICONERROR);
    return outcome.Status == files::WriteStatus::FolderSyncFailed;
  }
  return true;
}

} // namespace save_text
