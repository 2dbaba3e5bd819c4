#include "platform/forms/dialog_provider.h"

#include "platform/forms/application.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPointer>
#include <QPrinter>
#include <QRegularExpression>

std::string QtNameFilter(const TFileFilter& f) {
  QStringList patterns;
  for (const QString& p :
       QString::fromStdString(f.Pattern).split(QLatin1Char(';'), Qt::SkipEmptyParts))
    patterns << (p.trimmed() == QLatin1String("*.*") ? QStringLiteral("*") : p.trimmed());
  QString name = QString::fromStdString(f.Name);
  // The name usually repeats the pattern in brackets; Qt reads the last brackets as the
  // pattern, so they are replaced by the real one.
  name.remove(QRegularExpression(QStringLiteral("\\s*\\([^()]*\\)\\s*$")));
  return (name + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')'))
      .toStdString();
}

std::vector<TFileFilter> ParseFilter(const std::string& filter) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= filter.size() && !filter.empty()) {
    size_t bar = filter.find('|', start);
    if (bar == std::string::npos) {
      parts.push_back(filter.substr(start));
      break;
    }
    parts.push_back(filter.substr(start, bar - start));
    start = bar + 1;
  }
  std::vector<TFileFilter> result;
  for (size_t i = 0; i + 1 < parts.size(); i += 2)
    result.push_back({parts[i], parts[i + 1]});
  return result;
}

namespace {
QString ToQ(const std::string& s) { return QString::fromStdString(s); }

// The window that was active gets the keyboard back when a dialog closes, as an owner window
// does; without it, shortcuts such as Alt+X would wait for a click.
class KeepActiveWindow {
public:
  KeepActiveWindow() : window_(QApplication::activeWindow()) {}
  ~KeepActiveWindow() {
    if (window_ && window_->isVisible())
      window_->activateWindow();
  }
  KeepActiveWindow(const KeepActiveWindow&) = delete;
  KeepActiveWindow& operator=(const KeepActiveWindow&) = delete;

private:
  QPointer<QWidget> window_;
};

class QtDialogs : public TDialogProvider {
public:
  int MessageBox(const std::string& text, const std::string& caption, int flags) override {
    KeepActiveWindow keep;
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(ToQ(caption));
    // The text may hold what the user typed ("'<b>' is not a valid ..."): show it as it is.
    box.setTextFormat(Qt::PlainText);
    box.setText(ToQ(text));
    box.setIcon((flags & MB_ICONERROR) ? QMessageBox::Critical : QMessageBox::NoIcon);
    if ((flags & 0xF) == MB_OKCANCEL)
      box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
    else
      box.setStandardButtons(QMessageBox::Ok);
    return box.exec() == QMessageBox::Cancel ? IDCANCEL : IDOK;
  }

  bool OpenFile(const TOpenRequest& request, std::string& fileName, int& filterIndex) override {
    KeepActiveWindow keep;
    QFileDialog dialog(QApplication::activeWindow());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);
    QStringList filters;
    for (const TFileFilter& f : ParseFilter(request.Filter))
      filters << ToQ(QtNameFilter(f));
    if (!filters.isEmpty()) {
      dialog.setNameFilters(filters);
      int index = request.FilterIndex;
      if (index >= 1 && index <= filters.size())
        dialog.selectNameFilter(filters[index - 1]);
    }
    if (!request.FileName.empty())
      dialog.selectFile(ToQ(request.FileName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
      return false;
    fileName = dialog.selectedFiles().first().toStdString();
    int chosen = static_cast<int>(filters.indexOf(dialog.selectedNameFilter()));
    filterIndex = chosen >= 0 ? chosen + 1 : request.FilterIndex;
    return true;
  }

  bool PrinterSetup(QPrinter& printer) override {
    KeepActiveWindow keep;
    QPrintDialog dialog(&printer, QApplication::activeWindow());
    return dialog.exec() == QDialog::Accepted;
  }
};

QtDialogs& QtProvider() {
  static QtDialogs provider;
  return provider;
}

TDialogProvider* current = nullptr;
} // namespace

TDialogProvider& Dialogs() { return current ? *current : QtProvider(); }

TDialogProvider* SetDialogProvider(TDialogProvider* provider) {
  TDialogProvider* previous = current;
  current = provider;
  return previous;
}
