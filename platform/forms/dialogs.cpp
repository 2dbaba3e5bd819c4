#include "platform/forms/dialogs.h"

#include "platform/forms/dialog_provider.h"

#include <QCoreApplication>
#include <QPrinter>

#include <stdexcept>

TOpenDialog::TOpenDialog(TComponent* owner) : TComponent(owner) {}

bool TOpenDialog::Execute() {
  TOpenRequest request{filter_, filterIndex_, fileName_, initialDir_, title_, multiSelect_};
  int index = filterIndex_;
  std::vector<std::string> names(1);
  if (multiSelect_ ? !Dialogs().OpenFiles(request, names, index) || names.empty()
                   : !Dialogs().OpenFile(request, names.front(), index))
    return false;
  files_ = std::move(names);
  fileName_ = files_.front();
  filterIndex_ = index;
  return true;
}

TPrinterSetupDialog::TPrinterSetupDialog(TComponent* owner) : TComponent(owner) {}

bool TPrinterSetupDialog::Execute() {
  return Dialogs().PrinterSetup(Printer());
}

namespace {
QPrinter* thePrinter = nullptr;
void DeletePrinter() {
  delete thePrinter;
  thePrinter = nullptr;
}
} // namespace

QPrinter& Printer() {
  if (!thePrinter) {
    if (!QCoreApplication::instance())
      throw std::logic_error("Printer() needs the application to exist");
    thePrinter = new QPrinter(QPrinter::HighResolution);
    qAddPostRoutine(DeletePrinter);
  }
  return *thePrinter;
}
