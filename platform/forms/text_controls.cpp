#include "platform/forms/text_controls.h"

#include "platform/forms/application.h"
#include "platform/forms/fixed_font.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QTabBar>

TMemo::TMemo(TControl* parent) : TControl(parent) {
  auto* w = new QPlainTextEdit(ParentWidget());
  w->setReadOnly(true);
  w->setLineWrapMode(QPlainTextEdit::NoWrap);
  w->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  AttachWidget(w);
}

std::string TMemo::Text() const {
  return static_cast<QPlainTextEdit*>(Widget())->toPlainText().toStdString();
}

void TMemo::SetText(const std::string& text) {
  static_cast<QPlainTextEdit*>(Widget())->setPlainText(QString::fromStdString(text));
}

void TMemo::SetFixedFont(bool fixed) {
  Widget()->setFont(fixed ? FixedPitchFont() : QFont());
}

TTabControl::TTabControl(TControl* parent) : TControl(parent) {
  auto* w = new QTabBar(ParentWidget());
  w->setDrawBase(true);
  w->setExpanding(false);
  QObject::connect(w, &QTabBar::currentChanged, w, [this](int) {
    if (!setting_ && OnChange)
      CallHandler([this] { OnChange(); });
  });
  SetBounds(0, 0, 100, 24);
  AttachWidget(w);
}

void TTabControl::SetTabs(const std::vector<std::string>& tabs) {
  auto* w = static_cast<QTabBar*>(Widget());
  setting_ = true;
  while (w->count() > 0)
    w->removeTab(0);
  for (const std::string& tab : tabs)
    w->addTab(QString::fromStdString(tab));
  setting_ = false;
}

int TTabControl::TabIndex() const {
  return static_cast<QTabBar*>(Widget())->currentIndex();
}

void TTabControl::SetTabIndex(int index) {
  setting_ = true;
  static_cast<QTabBar*>(Widget())->setCurrentIndex(index);
  setting_ = false;
}

TComboBox::TComboBox(TControl* parent) : TControl(parent) {
  auto* w = new QComboBox(ParentWidget());
  w->setMaxVisibleItems(24);
  QObject::connect(w, &QComboBox::currentIndexChanged, w, [this](int) {
    if (!setting_ && OnChange)
      CallHandler([this] { OnChange(); });
  });
  AttachWidget(w);
}

void TComboBox::SetItems(const std::vector<std::string>& items) {
  auto* w = static_cast<QComboBox*>(Widget());
  setting_ = true;
  w->clear();
  for (const std::string& item : items)
    w->addItem(QString::fromStdString(item));
  setting_ = false;
}

int TComboBox::ItemIndex() const {
  return static_cast<QComboBox*>(Widget())->currentIndex();
}

void TComboBox::SetItemIndex(int index) {
  setting_ = true;
  static_cast<QComboBox*>(Widget())->setCurrentIndex(index);
  setting_ = false;
}

std::string TComboBox::Text() const {
  return static_cast<QComboBox*>(Widget())->currentText().toStdString();
}
