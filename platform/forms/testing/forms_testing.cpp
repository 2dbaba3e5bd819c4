#include "platform/forms/testing/forms_testing.h"

#include "platform/forms/control.h"
#include "platform/forms/form.h"
#include "platform/forms/menus.h"

#include <QAction>
#include <QApplication>
#include <QEnterEvent>
#include <QKeySequence>
#include <QMenu>
#include <QTest>
#include <QWidget>

#include <stdexcept>

namespace forms_testing {

bool Activate(TForm& form) {
  form.Show();
  QApplication::setActiveWindow(form.Widget());
  return QTest::qWaitForWindowActive(form.Widget());
}

void MouseEnter(TControl& control) {
  QPointF p(1, 1);
  QEnterEvent e(p, p, control.Widget()->mapToGlobal(p));
  QApplication::sendEvent(control.Widget(), &e);
}

void MouseLeave(TControl& control) {
  QEvent e(QEvent::Leave);
  QApplication::sendEvent(control.Widget(), &e);
}

void MouseClick(TControl& control) {
  QTest::mouseClick(control.Widget(), Qt::LeftButton);
}

void KeyClick(TControl& control, const std::string& key) {
  QString text = QString::fromStdString(key);
  Qt::KeyboardModifiers extra;
  if (text == QLatin1String("Enter"))
    extra = Qt::KeypadModifier;
  QKeySequence seq = QKeySequence::fromString(text, QKeySequence::PortableText);
  if (seq.isEmpty())
    throw std::invalid_argument("unknown key: " + key);
  QKeyCombination combo = seq[0];
  QTest::keyClick(control.Widget(), combo.key(), combo.keyboardModifiers() | extra);
}

void TypeText(TControl& control, const std::string& text) {
  QTest::keyClicks(control.Widget(), QString::fromStdString(text));
}

void HighlightMenuItem(TMenuItem& item) {
  QAction* action = item.Action();
  const QList<QObject*> owners = action->associatedObjects();
  for (QObject* o : owners)
    if (auto* menu = qobject_cast<QMenu*>(o)) {
      if (!menu->isVisible())
        menu->popup(QPoint(0, 0));
      menu->setActiveAction(action);
      return;
    }
  throw std::invalid_argument("the item is in no menu");
}

void CloseMenus(TMenuItem& item) {
  const QList<QObject*> owners = item.Action()->associatedObjects();
  for (QObject* o : owners)
    if (auto* menu = qobject_cast<QMenu*>(o))
      menu->close();
}

void CloseByTitleBar(TForm& form) {
  form.Widget()->close();
}

std::string Tooltip(const TControl& control) {
  return control.Widget()->toolTip().toStdString();
}

void Pump() {
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
  }
}

} // namespace forms_testing
