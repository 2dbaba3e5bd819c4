#include "platform/forms/dialogs.h"

#include "platform/forms/dialog_provider.h"

#include <QCoreApplication>
#include <QPrinter>

#include <stdexcept>

TOpenDialog::TOpenDialog(TComponent* owner) : TComponent(owner) {}

bool TOpenDialog::Execute() {
  TOpenRequest request{filter_, filterIndex_, fileName_, initialDir_, title_};
  std::string name;
  int index = filterIndex_;
  if (!Dialogs().OpenFile(request, name, index))
    return false;
  fileName_ = name;
  filterIndex_ = index;
  return true;
}

TPrinterSetupDialog::TPrinterSetupDialog(TComponent* owner) : TComponent(owner) {}

bool TPrinterSetupDialog::Execute() { return Dialogs().PrinterSetup(Printer()); }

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
