#include "platform/forms/dialog_provider.h"

#include "platform/forms/application.h"
#include "platform/forms/modal_owner.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLocale>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QScreen>
#include <QShowEvent>
#include <QSpacerItem>
#include <QTreeView>

#include <algorithm>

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
QString ToQ(const std::string& s) {
  return QString::fromStdString(s);
}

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

// The window manager draws the caption in its own, usually bold, title font, between the
// frame's icon and buttons, and elides it when the box is narrower: leave room for both.
int CaptionWidth(const QString& caption) {
  QFont font = QApplication::font("QMdiSubWindowTitleBar");
  font.setBold(true);
  QFontMetrics fm(font);
  return fm.horizontalAdvance(caption) * 5 / 4 + 8 * fm.height();
}

// Places a dialog about to be shown over the middle of the window it belongs to, on screen.
// The owner's frame stands in for the dialog's, which the window manager adds only later:
// under one manager they are alike, so centring the client areas centres the frames too.
void CentreOverOwner(QWidget& dialog) {
  QWidget* owner = dialog.parentWidget() ? dialog.parentWidget()->window() : nullptr;
  QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
  if (!owner || !screen)
    return;
  QRect client = owner->geometry(), outer = owner->frameGeometry();
  QMargins frame(client.left() - outer.left(), client.top() - outer.top(),
                 outer.right() - client.right(), outer.bottom() - client.bottom());
  QRect r(QPoint(0, 0), dialog.size());
  r.moveCenter(client.center());
  QRect area = screen->availableGeometry() - frame; // fully on screen, frame included
  r.moveLeft(std::max(area.left(), std::min(r.left(), area.right() - r.width() + 1)));
  r.moveTop(std::max(area.top(), std::min(r.top(), area.bottom() - r.height() + 1)));
  // Not yet mapped, the dialog has no frame of its own: Qt takes the position for the client.
  dialog.move(r.topLeft());
}

// A message box as wide as its caption needs, centred over the window it belongs to.
class OwnedMessageBox : public QMessageBox {
public:
  using QMessageBox::QMessageBox;

protected:
  void showEvent(QShowEvent* event) override {
    // The box sizes itself from its layout, now and on every later layout request, so the
    // room for the caption goes into the layout, now that the box has built it for good.
    auto* grid = qobject_cast<QGridLayout*>(layout());
    if (grid && !widened_) {
      widened_ = true;
      grid->addItem(
          new QSpacerItem(CaptionWidth(windowTitle()), 0, QSizePolicy::Fixed, QSizePolicy::Minimum),
          grid->rowCount(), 0, 1, grid->columnCount());
      grid->invalidate();
      grid->activate();
    }
    QMessageBox::showEvent(event);
    CentreOverOwner(*this);
  }

private:
  bool widened_ = false;
};

// The file dialogs name a file's type by its name only. Qt's own provider reads the start of
// every file in view to guess its type, and a FIFO or a device in the folder would then
// freeze the program until something writes to it.
class NameOnlyIconProvider : public QFileIconProvider {
public:
  QString type(const QFileInfo& info) const override {
    if (info.isDir())
      return QStringLiteral("Folder");
    const QString suffix = info.suffix();
    return suffix.isEmpty() ? QStringLiteral("File") : suffix.toUpper() + QStringLiteral(" File");
  }
};

NameOnlyIconProvider& FileIcons() {
  static NameOnlyIconProvider provider;
  return provider;
}

// The file dialog over its window, in the detail view, with its size and date columns as
// wide as their longest texts (Qt's own widths cut "161.2 KiB" and the dates) and room left
// for the names.
class OwnedFileDialog : public QFileDialog {
public:
  OwnedFileDialog(QWidget* owner, const QString& title) : QFileDialog(owner, title) {
    setWindowFlags(kModalBoxFlags);
    setOption(QFileDialog::DontUseNativeDialog);
    setIconProvider(&FileIcons());
    setViewMode(QFileDialog::Detail);
    const QFontMetrics fm(font());
    resize(std::max(width(), fm.averageCharWidth() * 110), std::max(height(), fm.height() * 28));
  }

protected:
  void showEvent(QShowEvent* event) override {
    QFileDialog::showEvent(event);
    if (!placed_) {
      placed_ = true;
      FitColumns();
      CentreOverOwner(*this);
    }
  }

private:
  void FitColumns() {
    auto* view = findChild<QTreeView*>(QStringLiteral("treeView"));
    if (view == nullptr)
      return;
    QHeaderView* header = view->header();
    const QFontMetrics fm(view->font());
    const int pad = fm.averageCharWidth() * 3;
    // The widest texts the columns hold: a size in Qt's units and a date as Qt writes it.
    const QDateTime late(QDate(2028, 12, 28), QTime(23, 58));
    const int size = fm.horizontalAdvance(QLocale().formattedDataSize(qint64{1023} << 30)) + pad;
    const int type = fm.horizontalAdvance(QStringLiteral("Folder")) * 2 + pad;
    const int date = fm.horizontalAdvance(QLocale().toString(late, QLocale::ShortFormat)) + pad;
    const int widths[] = {size, type, date};
    int others = 0;
    for (int column = 1; column <= 3 && column < header->count(); ++column) {
      header->resizeSection(column, std::max(header->sectionSize(column), widths[column - 1]));
      others += header->sectionSize(column);
    }
    // Wider, where the columns and a name of some length would not fit in the view.
    const int name = fm.averageCharWidth() * 32;
    const int lacking = name + others - view->viewport()->width();
    if (lacking > 0) {
      const QRect room = screen() ? screen()->availableGeometry() : QRect();
      resize(room.isEmpty() ? width() + lacking
                            : std::min(width() + lacking, room.width() * 9 / 10),
             height());
      if (layout() != nullptr)
        layout()->activate();
    }
    header->resizeSection(0, std::max(name, view->viewport()->width() - others));
  }

  bool placed_ = false;
};

class QtDialogs : public TDialogProvider {
public:
  int MessageBox(const std::string& text, const std::string& caption, int flags) override {
    KeepActiveWindow keep;
    OwnedMessageBox box(ModalOwner());
    box.setWindowFlags(kModalBoxFlags);
    box.setWindowTitle(ToQ(caption));
    // The text may hold what the user typed ("'<b>' is not a valid ..."): show it as it is.
    box.setTextFormat(Qt::PlainText);
    box.setText(ToQ(text));
    box.setIcon((flags & MB_ICONERROR) ? QMessageBox::Critical : QMessageBox::NoIcon);
    if ((flags & 0xF) == MB_YESNOCANCEL) {
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
      box.setDefaultButton(QMessageBox::Yes);
      box.setEscapeButton(QMessageBox::Cancel);
      const int answer = box.exec();
      return answer == QMessageBox::Yes ? IDYES : answer == QMessageBox::No ? IDNO : IDCANCEL;
    }
    if ((flags & 0xF) == MB_YESNO) {
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
      box.setDefaultButton(QMessageBox::Yes);
      box.setEscapeButton(QMessageBox::No);
      return box.exec() == QMessageBox::Yes ? IDYES : IDNO;
    }
    if ((flags & 0xF) == MB_OKCANCEL)
      box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
    else
      box.setStandardButtons(QMessageBox::Ok);
    return box.exec() == QMessageBox::Cancel ? IDCANCEL : IDOK;
  }

  bool OpenFile(const TOpenRequest& request, std::string& fileName, int& filterIndex) override {
    std::vector<std::string> names;
    if (!RunOpenDialog(request, QFileDialog::AnyFile, names, filterIndex))
      return false;
    fileName = names.front();
    return true;
  }

  bool OpenFiles(const TOpenRequest& request, std::vector<std::string>& fileNames,
                 int& filterIndex) override {
    return RunOpenDialog(request, QFileDialog::ExistingFiles, fileNames, filterIndex);
  }

  bool RunOpenDialog(const TOpenRequest& request, QFileDialog::FileMode mode,
                     std::vector<std::string>& fileNames, int& filterIndex) {
    KeepActiveWindow keep;
    OwnedFileDialog dialog(ModalOwner(), ToQ(request.Title));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(mode);
    QStringList filters;
    for (const TFileFilter& f : ParseFilter(request.Filter))
      filters << ToQ(QtNameFilter(f));
    if (!filters.isEmpty()) {
      dialog.setNameFilters(filters);
      int index = request.FilterIndex;
      if (index >= 1 && index <= filters.size())
        dialog.selectNameFilter(filters[index - 1]);
    }
    const QString dir = ToQ(request.InitialDir);
    if (!dir.isEmpty())
      dialog.setDirectory(dir);
    if (!request.FileName.empty() &&
        (dir.isEmpty() || QFileInfo(ToQ(request.FileName)).absoluteDir() == QDir(dir)))
      dialog.selectFile(ToQ(request.FileName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
      return false;
    fileNames.clear();
    for (const QString& name : dialog.selectedFiles())
      fileNames.push_back(name.toStdString());
    int chosen = static_cast<int>(filters.indexOf(dialog.selectedNameFilter()));
    filterIndex = chosen >= 0 ? chosen + 1 : request.FilterIndex;
    return true;
  }

  bool PrinterSetup(QPrinter& printer) override {
    KeepActiveWindow keep;
    QPrintDialog dialog(&printer, ModalOwner());
    dialog.setWindowFlags(kModalBoxFlags);
    return dialog.exec() == QDialog::Accepted;
  }

  bool SaveFile(const TSaveRequest& request, std::string& fileName) override {
    KeepActiveWindow keep;
    OwnedFileDialog dialog(ModalOwner(), ToQ(request.Title));
    dialog.setAcceptMode(QFileDialog::AcceptSave); // asks before replacing a file
    QStringList filters;
    for (const TFileFilter& f : ParseFilter(request.Filter))
      filters << ToQ(QtNameFilter(f));
    if (!filters.isEmpty()) {
      dialog.setNameFilters(filters);
      if (request.FilterIndex >= 1 && request.FilterIndex <= filters.size())
        dialog.selectNameFilter(filters[request.FilterIndex - 1]);
    }
    if (!request.FileName.empty())
      dialog.selectFile(ToQ(request.FileName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
      return false;
    fileName = dialog.selectedFiles().first().toStdString();
    return true;
  }

  std::unique_ptr<TProgressWindow> ShowProgress(const std::string& text,
                                                const std::string& caption) override {
    return std::make_unique<QtProgress>(text, caption);
  }

private:
  class QtProgress : public TProgressWindow {
  public:
    QtProgress(const std::string& text, const std::string& caption)
        : dialog_(ToQ(text), QStringLiteral("Cancel"), 0, 1000, ModalOwner()) {
      dialog_.setWindowTitle(ToQ(caption));
      dialog_.setWindowModality(Qt::ApplicationModal);
      dialog_.setMinimumDuration(500); // short tasks never show it
      // Wide enough for its caption in the title bar and a long path in the text.
      dialog_.setMinimumWidth(dialog_.fontMetrics().averageCharWidth() * 48);
      dialog_.setAutoClose(false);
      dialog_.setAutoReset(false);
      dialog_.setValue(0);
    }
    bool Step(int permille) override {
      dialog_.setValue(std::clamp(permille, 0, 1000));
      QApplication::processEvents();
      return !dialog_.wasCanceled();
    }

  private:
    KeepActiveWindow keep_;
    QProgressDialog dialog_;
  };
};

QtDialogs& QtProvider() {
  static QtDialogs provider;
  return provider;
}

TDialogProvider* current = nullptr;
} // namespace

TDialogProvider& Dialogs() {
  return current ? *current : QtProvider();
}

TDialogProvider* SetDialogProvider(TDialogProvider* provider) {
  TDialogProvider* previous = current;
  current = provider;
  return previous;
}
