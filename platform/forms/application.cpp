#include "platform/forms/application.h"
#include "platform/forms/ext_controls.h"

#include "platform/forms/dialog_provider.h"
#include "platform/forms/hint_filter.h"
#include "platform/forms/modal_owner.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QIcon>
#include <QMenu>
#include <QPixmap>
#include <QPointer>
#include <QSettings>
#include <QStatusTipEvent>
#include <QTimer>
#include <QWidget>

#include <cerrno>
#include <cstdio>
#include <stdexcept>

TApplication* Application = nullptr;

// While a modal box is up, a window of ours iconified (the box, or the windows the window
// manager iconified with it) comes back at once: all others ignore input until the box
// closes, and without a task bar the user would have no way back.
class ModalGuard : public QObject {
public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::WindowStateChange || !watched->isWidgetType())
      return false;
    auto* w = static_cast<QWidget*>(watched);
    if (!w->isWindow() || !w->isMinimized() || !QApplication::activeModalWidget())
      return false;
    iconified_.emplace_back(w);
    if (!scheduled_) {
      scheduled_ = true;
      QTimer::singleShot(0, this, [this] { Restore(); });
    }
    return false;
  }

private:
  void Restore() {
    scheduled_ = false;
    std::vector<QPointer<QWidget>> windows;
    windows.swap(iconified_);
    for (const QPointer<QWidget>& w : windows)
      if (w && w->isVisible() && w->isMinimized())
        w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
    if (QWidget* box = QApplication::activeModalWidget()) {
      box->raise();
      box->activateWindow();
    }
  }

  std::vector<QPointer<QWidget>> iconified_;
  bool scheduled_ = false;
};

bool HintFilter::eventFilter(QObject* watched, QEvent* event) {
  if (!Application || !watched->isWidgetType())
    return false;
  auto* w = static_cast<QWidget*>(watched);
  if (event->type() == QEvent::StatusTip && qobject_cast<QMenu*>(w)) {
    // A menu tells which item is highlighted by the item's status tip (empty on close).
    TControl* owner = TControl::FromWidget(w->parentWidget());
    if (!(owner && owner->Form() && owner->Form()->Destroying())) {
      const std::string tip = static_cast<QStatusTipEvent*>(event)->tip().toStdString();
      if (!TStatusBar::ShowFormHint(owner ? owner->Form() : nullptr, tip))
        Application->SetHint(tip);
    }
    return false;
  }
  TControl* c = nullptr;
  if (event->type() == QEvent::Enter)
    c = TControl::FromWidget(w);
  else if (event->type() == QEvent::Leave && !w->isWindow())
    // Qt sends no Enter to a parent when the mouse goes back onto it from a child.
    c = TControl::FromWidget(w->parentWidget());
  if (c && c->Form() && !c->Form()->Destroying()) {
    // A window with a status bar of its own shows its hints there.
    const std::string hint = GetLongHint(c->Hint());
    if (!TStatusBar::ShowFormHint(c->Form(), hint))
      Application->SetHint(hint);
  }
  return false;
}

TApplication::TApplication() {
  if (Application)
    throw std::logic_error("only one TApplication may exist");
  Application = this;
}

TApplication::~TApplication() {
  DestroyForms();
  if (hintFilter_ && QCoreApplication::instance())
    QCoreApplication::instance()->removeEventFilter(hintFilter_.get());
  hintFilter_.reset();
  if (modalGuard_ && QCoreApplication::instance())
    QCoreApplication::instance()->removeEventFilter(modalGuard_.get());
  modalGuard_.reset();
  ownQt_.reset();
  Application = nullptr;
}

void TApplication::Initialize() {
  if (!QCoreApplication::instance()) {
    static int argc = 1;
    static char* argv[] = {program_invocation_short_name, nullptr};
    ownQt_ = std::make_unique<QApplication>(argc, argv);
  }
  QApplication::setQuitOnLastWindowClosed(false);
  // Nothing is kept between runs: Qt's own settings (the file dialog's history and sizes)
  // go to a folder that can exist nowhere, so they are neither read nor written.
  for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
    for (QSettings::Scope scope : {QSettings::UserScope, QSettings::SystemScope})
      QSettings::setPath(format, scope, QStringLiteral("/dev/null/no-settings"));
  if (title_.empty())
    title_ = QCoreApplication::applicationName().toStdString();
  if (!hintFilter_) {
    hintFilter_ = std::make_unique<HintFilter>();
    QCoreApplication::instance()->installEventFilter(hintFilter_.get());
  }
  if (!modalGuard_) {
    modalGuard_ = std::make_unique<ModalGuard>();
    QCoreApplication::instance()->installEventFilter(modalGuard_.get());
  }
}

void TApplication::Register(TForm* form, std::function<void()> reset) {
  forms_.push_back({form, std::move(reset)});
  CallHandler(form->OnCreate, form);
}

void TApplication::Run() {
  TForm* main = MainForm();
  if (main && !terminated_) {
    CallHandler([main] { main->Show(); }, main);
    QEventLoop loop;
    loop_ = &loop;
    if (!terminated_)
      loop.exec();
    loop_ = nullptr;
  }
  DestroyForms();
}

void TApplication::Terminate() {
  terminated_ = true;
  if (loop_)
    loop_->exit();
}

void TApplication::ProcessMessages() {
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void TApplication::DestroyForms() {
  while (!forms_.empty()) {
    FormEntry entry = std::move(forms_.back());
    forms_.pop_back();
    delete entry.form;
    entry.reset();
  }
  terminated_ = false;
}

void TApplication::SetIcon(const char* const* xpm) {
  QApplication::setWindowIcon(QIcon(QPixmap(xpm)));
}

void TApplication::SetVersion(const std::string& version) {
  QCoreApplication::setApplicationVersion(QString::fromStdString(version));
}

void PostCall(std::function<void()> call) {
  QTimer::singleShot(0, QCoreApplication::instance(), std::move(call));
}

int TApplication::MessageBox(const std::string& text, const std::string& caption, int flags) {
  return Dialogs().MessageBox(text, caption, flags);
}

void TApplication::SetHint(const std::string& hint) {
  if (hint == hint_)
    return;
  hint_ = hint;
  CallHandler(OnHint);
}

void TApplication::ShowException(const std::string& message) {
  MessageBox(message, title_, MB_OK | MB_ICONERROR);
}

void TApplication::HandleException() {
  std::string message;
  try {
    throw;
  } catch (const std::exception& e) {
    message = e.what();
  } catch (...) {
    message = "Unknown exception";
  }
  try {
    ShowException(message);
  } catch (...) {
    // The report itself failed; the message must not be lost, nor may an exception reach Qt.
    std::fprintf(stderr, "%s\n", message.c_str());
  }
}

namespace {
std::vector<TForm*> handlerForms;

class HandlerFormScope {
public:
  explicit HandlerFormScope(TForm* form) : pushed_(form != nullptr) {
    if (pushed_)
      handlerForms.push_back(form);
  }
  ~HandlerFormScope() {
    if (pushed_)
      handlerForms.pop_back();
  }
  HandlerFormScope(const HandlerFormScope&) = delete;
  HandlerFormScope& operator=(const HandlerFormScope&) = delete;

private:
  bool pushed_;
};
} // namespace

TForm* HandlerForm() {
  return handlerForms.empty() ? nullptr : handlerForms.back();
}

QWidget* ModalOwner() {
  auto usable = [](QWidget* w) { return w && w->isVisible() && !w->isMinimized(); };
  for (auto it = handlerForms.rbegin(); it != handlerForms.rend(); ++it)
    if (!(*it)->Destroying() && usable((*it)->Widget()))
      return (*it)->Widget();
  if (QWidget* w = QApplication::activeModalWidget(); usable(w))
    return w;
  if (QWidget* w = QApplication::activeWindow(); usable(w))
    return w->window();
  if (Application && Application->MainForm() && usable(Application->MainForm()->Widget()))
    return Application->MainForm()->Widget();
  return nullptr;
}

void CallHandler(const std::function<void()>& handler, TForm* form) {
  if (!handler)
    return;
  HandlerFormScope scope(form);
  try {
    handler();
  } catch (...) {
    if (Application) {
      Application->HandleException();
    } else {
      try {
        throw;
      } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
      } catch (...) {
        std::fprintf(stderr, "Unknown exception\n");
      }
    }
  }
}
