// The file-save dialog, shown through the dialog provider: it proposes a name and asks
// before an existing file is replaced.
#pragma once

#include "platform/forms/component.h"

#include <string>

class TSaveDialog : public TComponent {
public:
  explicit TSaveDialog(TComponent* owner);
  void SetTitle(const std::string& title) { title_ = title; }
  // As TOpenDialog's: pairs of name and pattern.
  void SetFilter(const std::string& filter) { filter_ = filter; }
  // The name proposed, with its folder; after Execute, the chosen one.
  const std::string& FileName() const { return fileName_; }
  void SetFileName(const std::string& name) { fileName_ = name; }
  // Shows the dialog; true on OK. On Cancel nothing changes.
  bool Execute();

private:
  std::string title_;
  std::string filter_;
  std::string fileName_;
};
