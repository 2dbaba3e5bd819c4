// A modal window showing how far a long task is, with a Cancel button, through the dialog
// provider. It appears only once the task has taken a while and closes when destroyed.
#pragma once

#include <memory>
#include <string>

class TProgressWindow;

class TProgressDialog {
public:
  TProgressDialog(const std::string& text, const std::string& caption);
  ~TProgressDialog();
  TProgressDialog(const TProgressDialog&) = delete;
  TProgressDialog& operator=(const TProgressDialog&) = delete;
  // permille: 0 ... 1000. Keeps the windows answering; false once the user cancelled.
  [[nodiscard]] bool Step(int permille);

private:
  std::unique_ptr<TProgressWindow> window_;
};
