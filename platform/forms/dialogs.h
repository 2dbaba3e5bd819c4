// The file-open dialog and the printer set-up dialog, shown through the dialog provider.
#pragma once

#include "platform/forms/component.h"

#include <string>
#include <vector>

class QPrinter;

class TOpenDialog : public TComponent {
public:
  explicit TOpenDialog(TComponent* owner);
  // "All Files (*.*)|*.*|Segy Files (*.Sgy)|*.Sgy": pairs of name and pattern. "*.*" means
  // every file, with or without an extension; patterns match without regard to case.
  void SetFilter(const std::string& filter) { filter_ = filter; }
  const std::string& Filter() const { return filter_; }
  // Counted from 1; after Execute, the filter the user ended with.
  void SetFilterIndex(int index) { filterIndex_ = index; }
  int FilterIndex() const { return filterIndex_; }
  // The chosen path after Execute; also the initial name. A name of a file that does not
  // exist is accepted (no option flags).
  const std::string& FileName() const { return fileName_; }
  void SetFileName(const std::string& name) { fileName_ = name; }
  // The folder the dialog starts in; FileName is then preselected only if it lies there.
  void SetInitialDir(const std::string& dir) { initialDir_ = dir; }
  const std::string& InitialDir() const { return initialDir_; }
  // The caption ("Open" unless set), so that each open says what it opens.
  void SetTitle(const std::string& title) { title_ = title; }
  const std::string& Title() const { return title_; }
  // Several existing files may be chosen at once; Files() holds them, FileName() the first.
  void SetMultiSelect(bool multiSelect) { multiSelect_ = multiSelect; }
  const std::vector<std::string>& Files() const { return files_; }
  // Shows the dialog; true on OK. On Cancel nothing changes.
  bool Execute();

private:
  std::string title_ = "Open";
  bool multiSelect_ = false;
  std::vector<std::string> files_;
  std::string filter_;
  int filterIndex_ = 1;
  std::string fileName_;
  std::string initialDir_;
};

// Sets up Printer(): the printer, paper and orientation the chart prints on.
class TPrinterSetupDialog : public TComponent {
public:
  explicit TPrinterSetupDialog(TComponent* owner);
  // True on OK; on Cancel the printer keeps its earlier set-up.
  bool Execute();
};

// The program's printer, shared by every print. Needs the Qt application to exist; it is
// deleted as that application goes away. Tests point it at a PDF file:
//   Printer().setOutputFormat(QPrinter::PdfFormat); Printer().setOutputFileName(path);
QPrinter& Printer();
