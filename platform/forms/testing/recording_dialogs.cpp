#include "platform/forms/testing/recording_dialogs.h"

int TRecordingDialogs::MessageBox(const std::string& text, const std::string& caption, int flags) {
  Messages.push_back({text, caption, flags});
  if (WhileModal)
    WhileModal();
  if (MessageAnswers.empty())
    return DefaultMessageAnswer;
  int answer = MessageAnswers.front();
  MessageAnswers.pop_front();
  return answer;
}

bool TRecordingDialogs::OpenFile(const TOpenRequest& request, std::string& fileName,
                                 int& filterIndex) {
  Opens.push_back(request);
  if (WhileModal)
    WhileModal();
  if (OpenAnswers.empty())
    return false;
  std::optional<std::string> answer = OpenAnswers.front();
  OpenAnswers.pop_front();
  if (!answer)
    return false;
  fileName = *answer;
  filterIndex = OpenAnswerFilterIndex != 0 ? OpenAnswerFilterIndex : request.FilterIndex;
  return true;
}

bool TRecordingDialogs::OpenFiles(const TOpenRequest& request, std::vector<std::string>& fileNames,
                                  int& filterIndex) {
  if (OpenFilesAnswers.empty())
    return TDialogProvider::OpenFiles(request, fileNames, filterIndex);
  Opens.push_back(request);
  if (WhileModal)
    WhileModal();
  fileNames = OpenFilesAnswers.front();
  OpenFilesAnswers.pop_front();
  filterIndex = OpenAnswerFilterIndex != 0 ? OpenAnswerFilterIndex : request.FilterIndex;
  return !fileNames.empty();
}

bool TRecordingDialogs::PrinterSetup(QPrinter& printer) {
  ++PrinterSetups;
  if (WhileModal)
    WhileModal();
  bool ok = DefaultPrinterSetupAnswer;
  if (!PrinterSetupAnswers.empty()) {
    ok = PrinterSetupAnswers.front();
    PrinterSetupAnswers.pop_front();
  }
  if (ok && ConfigurePrinter)
    ConfigurePrinter(printer);
  return ok;
}

bool TRecordingDialogs::SaveFile(const TSaveRequest& request, std::string& fileName) {
  Saves.push_back(request);
  if (WhileModal)
    WhileModal();
  if (SaveAnswers.empty())
    return false;
  std::optional<std::string> answer = SaveAnswers.front();
  SaveAnswers.pop_front();
  if (!answer)
    return false;
  fileName = *answer;
  return true;
}

namespace {
class RecordingProgress : public TProgressWindow {
public:
  explicit RecordingProgress(TRecordingDialogs& dialogs) : dialogs_(dialogs) {}
  bool Step(int permille) override {
    const int index = static_cast<int>(dialogs_.ProgressSteps.size());
    dialogs_.ProgressSteps.push_back(permille);
    if (dialogs_.WhileProgress)
      dialogs_.WhileProgress();
    return dialogs_.CancelAtStep < 0 || index < dialogs_.CancelAtStep;
  }

private:
  TRecordingDialogs& dialogs_;
};
} // namespace

std::unique_ptr<TProgressWindow> TRecordingDialogs::ShowProgress(const std::string& text,
                                                                 const std::string& caption) {
  ProgressCaptions.push_back(caption);
  (void)text;
  return std::make_unique<RecordingProgress>(*this);
}
