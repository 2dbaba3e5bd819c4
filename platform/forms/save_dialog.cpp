#include "platform/forms/save_dialog.h"

#include "platform/forms/dialog_provider.h"

TSaveDialog::TSaveDialog(TComponent* owner) : TComponent(owner) {}

bool TSaveDialog::Execute() {
  TSaveRequest request{title_, filter_, 1, fileName_};
  std::string name;
  if (!Dialogs().SaveFile(request, name))
    return false;
  fileName_ = name;
  return true;
}
