// A dialog provider for tests: records every dialog and answers as told, at once.
//
//   TRecordingDialogs dialogs;
//   TDialogProviderScope scope(dialogs);
//   dialogs.OpenAnswers.push_back("line4.sgy");      // the next open dialog picks this
//   ...
//   EXPECT_EQ(dialogs.Messages.at(0).Text, "Reached end-of-file");
//
// A real modal dialog runs a nested event loop; WhileModal, if set, runs inside every
// recorded dialog to stand in for it (for example Application->ProcessMessages()).
#pragma once

#include "platform/forms/dialog_provider.h"

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct TRecordedMessage {
  std::string Text;
  std::string Caption;
  int Flags = 0;
};

class TRecordingDialogs : public TDialogProvider {
public:
  std::vector<TRecordedMessage> Messages;
  std::vector<TOpenRequest> Opens;
  int PrinterSetups = 0;

  // Answers, used first to last; when a queue is empty the default applies.
  std::deque<int> MessageAnswers;
  int DefaultMessageAnswer = 1;                       // IDOK
  std::deque<std::optional<std::string>> OpenAnswers; // a name means OK, nullopt Cancel
  int OpenAnswerFilterIndex = 0;                      // 0 keeps the request's index
  // For a dialog that allows several files: these first, then OpenAnswers one at a time.
  std::deque<std::vector<std::string>> OpenFilesAnswers;
  std::deque<bool> PrinterSetupAnswers;
  bool DefaultPrinterSetupAnswer = false;
  // Runs on the printer the set-up dialog was given, when it answers OK.
  std::function<void(QPrinter&)> ConfigurePrinter;
  std::function<void()> WhileModal;
  std::vector<TSaveRequest> Saves;
  std::deque<std::optional<std::string>> SaveAnswers; // a name means OK, nullopt Cancel
  // Every Step of every progress window, and the caption of each window.
  std::vector<int> ProgressSteps;
  std::vector<std::string> ProgressCaptions;
  int CancelAtStep = -1; // this Step (from 0, over all windows) and later ones answer Cancel
  std::function<void()> WhileProgress; // runs inside every Step

  int MessageBox(const std::string& text, const std::string& caption, int flags) override;
  bool OpenFile(const TOpenRequest& request, std::string& fileName, int& filterIndex) override;
  bool OpenFiles(const TOpenRequest& request, std::vector<std::string>& fileNames,
                 int& filterIndex) override;
  bool PrinterSetup(QPrinter& printer) override;
  bool SaveFile(const TSaveRequest& request, std::string& fileName) override;
  std::unique_ptr<TProgressWindow> ShowProgress(const std::string& text,
                                                const std::string& caption) override;
};
