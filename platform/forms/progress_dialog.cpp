#include "platform/forms/progress_dialog.h"

#include "platform/forms/dialog_provider.h"

TProgressDialog::TProgressDialog(const std::string& text, const std::string& caption)
    : window_(Dialogs().ShowProgress(text, caption)) {}

TProgressDialog::~TProgressDialog() = default;

bool TProgressDialog::Step(int permille) {
  return window_->Step(permille);
}
