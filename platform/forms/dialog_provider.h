// The one seam through which the layer shows modal dialogs: message boxes, the file-open
// dialog and the printer set-up dialog. The default provider shows real Qt dialogs, centred
// over the window they belong to, the file dialogs listing name, size, type and date wide
// enough to be read; tests install a recorder (testing/recording_dialogs.h), so no test
// waits on a real modal dialog.
#pragma once

#include <memory>
#include <string>
#include <vector>

class QPrinter;

// One entry of a file filter: "Segy Files (*.Sgy)" with the pattern "*.Sgy".
struct TFileFilter {
  std::string Name;
  std::string Pattern; // one or more patterns separated by ';'
};

// Splits a filter string "Name|Pattern|Name|Pattern"; a trailing odd name is dropped.
std::vector<TFileFilter> ParseFilter(const std::string& filter);

// The entry as the Qt file dialog's name filter: "Segy Files (*.Sgy)". In a filter string
// "*.*" means every file, with an extension or not; for Qt that is "*".
std::string QtNameFilter(const TFileFilter& filter);

struct TOpenRequest {
  std::string Filter;         // as given to TOpenDialog
  int FilterIndex = 1;        // counted from 1
  std::string FileName;       // initial name, may be empty
  std::string InitialDir;     // the folder to start in; empty: where FileName is, or Qt's choice
  std::string Title = "Open"; // the dialog's caption, which tells one open from another
  bool MultiSelect = false;   // several existing files may be chosen at once (OpenFiles)
};

struct TSaveRequest {
  std::string Title;
  std::string Filter;   // as for TOpenRequest
  int FilterIndex = 1;  // counted from 1
  std::string FileName; // the name proposed, with its folder
};

// A modal window that shows how far a long task is and lets the user cancel it. It appears
// only when the task takes a while, and closes when destroyed.
class TProgressWindow {
public:
  virtual ~TProgressWindow() = default;
  // permille: 0 ... 1000. Keeps the windows answering; false once the user cancelled.
  [[nodiscard]] virtual bool Step(int permille) = 0;
};

class TDialogProvider {
public:
  virtual ~TDialogProvider() = default;
  // flags as for TApplication::MessageBox; returns IDOK or IDCANCEL.
  virtual int MessageBox(const std::string& text, const std::string& caption, int flags) = 0;
  // On OK: true, with the chosen name in fileName and the filter in use in filterIndex.
  virtual bool OpenFile(const TOpenRequest& request, std::string& fileName, int& filterIndex) = 0;
  // As OpenFile, with every name chosen (at least one); by default the one OpenFile gives.
  virtual bool OpenFiles(const TOpenRequest& request, std::vector<std::string>& fileNames,
                         int& filterIndex) {
    std::string name;
    if (!OpenFile(request, name, filterIndex))
      return false;
    fileNames = {name};
    return true;
  }
  // On OK: true, with printer set up as the user chose.
  virtual bool PrinterSetup(QPrinter& printer) = 0;
  // On OK: true, with the chosen name; a name that exists has been confirmed for replacing.
  virtual bool SaveFile(const TSaveRequest& request, std::string& fileName) = 0;
  virtual std::unique_ptr<TProgressWindow> ShowProgress(const std::string& text,
                                                        const std::string& caption) = 0;
};

// The provider in use: the one installed last, or the Qt one.
TDialogProvider& Dialogs();
// Installs provider (not owned; nullptr restores the Qt one) and returns the one before.
TDialogProvider* SetDialogProvider(TDialogProvider* provider);

// Installs a provider for the lifetime of the scope.
class TDialogProviderScope {
public:
  explicit TDialogProviderScope(TDialogProvider& provider)
      : previous_(SetDialogProvider(&provider)) {}
  ~TDialogProviderScope() { SetDialogProvider(previous_); }
  TDialogProviderScope(const TDialogProviderScope&) = delete;
  TDialogProviderScope& operator=(const TDialogProviderScope&) = delete;

private:
  TDialogProvider* previous_;
};
