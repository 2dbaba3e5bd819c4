#include "platform/forms/menus.h"

#include "platform/forms/application.h"
#include "platform/forms/form.h"

#include <QAction>
#include <QKeySequence>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QVBoxLayout>

TMainMenu::TMainMenu(TForm* form) : TComponent(form), form_(form) {
  bar_ = new QMenuBar(form->Widget());
  form->layout_->setMenuBar(bar_);
  form->ApplyWindowGeometry();
}

TMenuItem::TMenuItem(TMainMenu* parent) : TComponent(parent) {
  container_ = parent->form_->Widget();
  menu_ = new QMenu(container_);
  action_ = menu_->menuAction();
  parent->bar_->addMenu(menu_);
  Init();
}

TMenuItem::TMenuItem(TMenuItem* parent) : TComponent(parent) {
  container_ = parent->container_;
  action_ = new QAction(parent->SubMenu());
  parent->SubMenu()->addAction(action_);
  Init();
}

void TMenuItem::Init() {
  QObject::connect(action_, &QAction::triggered, action_, [this] { Click(); });
}

void TMenuItem::SetHint(const std::string& hint) {
  hint_ = hint;
  // Qt announces a highlighted item with its status tip; the application's hint filter
  // takes it from there, as it does for controls.
  action_->setStatusTip(QString::fromStdString(GetLongHint(hint)));
}

TMenuItem::~TMenuItem() {
  DestroyComponents();
  bool ownsAction = !menu_ || action_ != menu_->menuAction();
  delete menu_;
  if (ownsAction)
    delete action_;
}

QMenu* TMenuItem::SubMenu() {
  if (!menu_) {
    menu_ = new QMenu(container_);
    action_->setMenu(menu_);
  }
  return menu_;
}

void TMenuItem::SetCaption(const std::string& caption) {
  caption_ = caption;
  if (caption == "-") {
    action_->setSeparator(true);
    return;
  }
  action_->setSeparator(false);
  action_->setText(QString::fromStdString(caption));
  if (menu_ && action_ == menu_->menuAction())
    menu_->setTitle(QString::fromStdString(caption));
}

void TMenuItem::SetShortCut(const std::string& shortcut) {
  action_->setShortcut(
      QKeySequence::fromString(QString::fromStdString(shortcut), QKeySequence::PortableText));
  action_->setShortcutContext(everyWindow_ ? Qt::ApplicationShortcut : Qt::WindowShortcut);
  // Qt only sees the shortcut of a window's action when the window itself carries it.
  if (!shortcut.empty() && !container_->actions().contains(action_))
    container_->addAction(action_);
}

void TMenuItem::SetShortCutInEveryWindow(bool every) {
  everyWindow_ = every;
  action_->setShortcutContext(every ? Qt::ApplicationShortcut : Qt::WindowShortcut);
}

void TMenuItem::SetEnabled(bool enabled) {
  action_->setEnabled(enabled);
}

void TMenuItem::SetVisible(bool visible) {
  action_->setVisible(visible);
}

TForm* TMenuItem::Form() const {
  for (TComponent* c = Owner(); c; c = c->Owner())
    if (auto* menu = dynamic_cast<TMainMenu*>(c))
      return menu->form_;
  return nullptr;
}

void TMenuItem::Click() {
  CallHandler(OnClick, Form());
}
